// The Windows clipboard read on a thread of its own: GetClipboardData waits for an owner
// that renders its text only when asked (and under Wine for the X program that owns the
// selection), and the window's thread must not wait with it.
#include <windows.h>

#include <QObject>
#include <QString>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "platform/clipboard_reads.h"
#include "platform/global_memory_windows.h"
#include "platform/timed_clipboard_read.h"

namespace platform {
namespace {

// What the clipboard holds as it is: its Unicode text and its ANSI text, each up to its
// first code 0.
struct ClipboardData {
  std::wstring unicodeText;
  std::optional<std::string> ansiText;
};

// The ANSI text (CF_TEXT), whose bytes are the codes where the program uses the system's
// code page; Windows makes it of the Unicode text where a program put only that.
std::optional<std::string> AnsiTextOfClipboard() {
  HANDLE handle = GetClipboardData(CF_TEXT);
  if (handle == nullptr) return std::nullopt;
  return TextOfGlobalMemory<char>(handle);
}

// Another program may hold the clipboard open for a moment.
bool OpenClipboardSoon() {
  for (int attempt = 0; attempt < 10; ++attempt) {
    if (OpenClipboard(nullptr)) return true;
    Sleep(20);
  }
  return false;
}

// On the reading thread: only the system's calls, no Qt.
ClipboardData ReadClipboardData() {
  ClipboardData data;
  if (!OpenClipboardSoon()) return data;
  if (HANDLE handle = GetClipboardData(CF_UNICODETEXT)) {
    data.unicodeText = TextOfGlobalMemory<wchar_t>(handle).value_or(std::wstring());
  }
  data.ansiText = AnsiTextOfClipboard();
  CloseClipboard();
  return data;
}

// On the window's thread.
ClipboardContent ContentOfClipboardData(const ClipboardData& data) {
  ClipboardContent content(QString::fromWCharArray(data.unicodeText.data(),
                                                   static_cast<qsizetype>(data.unicodeText.size())));
  if (data.ansiText) content.ansiText = QByteArray::fromStdString(*data.ansiText);
  return content;
}

class WindowsClipboardRead final : public TimedClipboardRead {
 public:
  explicit WindowsClipboardRead(ClipboardReadDone done)
      : TimedClipboardRead(std::move(done)), shared_(std::make_shared<Shared>()) {
    // An owner that never renders keeps the thread, not the window, waiting; the thread
    // is left to end with the program.
    WaitForOwner();
    std::thread([shared = shared_, self = this] {
      ClipboardData data = ReadClipboardData();
      const std::lock_guard lock(shared->mutex);
      if (shared->abandoned) return;
      QMetaObject::invokeMethod(
          self, [self, data = std::move(data)] { self->Finish(ContentOfClipboardData(data)); },
          Qt::QueuedConnection);
    }).detach();
  }

  ~WindowsClipboardRead() override { Abandon(); }

 private:
  // What the reading thread and the window share: whether anyone still waits.
  struct Shared {
    std::mutex mutex;
    bool abandoned = false;
  };

  void Abandon() {
    const std::lock_guard lock(shared_->mutex);
    shared_->abandoned = true;
  }

  void Ended() override { Abandon(); }

  std::shared_ptr<Shared> shared_;
};

}  // namespace

std::unique_ptr<ClipboardRead> StartWindowsClipboardRead(ClipboardReadDone done) {
  return std::make_unique<WindowsClipboardRead>(std::move(done));
}

}  // namespace platform
