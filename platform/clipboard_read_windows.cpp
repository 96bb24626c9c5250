// The Windows clipboard read on a thread of its own: GetClipboardData waits for an owner
// that renders its text only when asked (and under Wine for the X program that owns the
// selection), and the window's thread must not wait with it.
#include <windows.h>

#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "toolkit/clipboard_read_platform.h"

namespace toolkit {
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
  const auto* text = handle == nullptr ? nullptr : static_cast<const char*>(GlobalLock(handle));
  if (text == nullptr) return std::nullopt;
  const std::size_t capacity = GlobalSize(handle);
  std::size_t length = 0;
  while (length < capacity && text[length] != '\0') ++length;
  std::string bytes(text, length);
  GlobalUnlock(handle);
  return bytes;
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
    if (const auto* text = static_cast<const wchar_t*>(GlobalLock(handle))) {
      const std::size_t capacity = GlobalSize(handle) / sizeof(wchar_t);
      std::size_t length = 0;
      while (length < capacity && text[length] != L'\0') ++length;
      data.unicodeText.assign(text, length);
      GlobalUnlock(handle);
    }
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

class WindowsClipboardRead final : public QObject, public ClipboardRead {
 public:
  explicit WindowsClipboardRead(ClipboardReadDone done)
      : done_(std::move(done)), shared_(std::make_shared<Shared>()) {
    // An owner that never renders keeps the thread, not the window, waiting; the thread
    // is left to end with the program.
    silence_.setSingleShot(true);
    connect(&silence_, &QTimer::timeout, this, [this] { Finish({}); });
    silence_.start(kClipboardReadTimeoutMs);
    std::thread([shared = shared_, self = this] {
      ClipboardData data = ReadClipboardData();
      const std::lock_guard lock(shared->mutex);
      if (shared->abandoned) return;
      QMetaObject::invokeMethod(
          self, [self, data = std::move(data)] { self->Finish(data); }, Qt::QueuedConnection);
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

  void Finish(const ClipboardData& data) {
    if (std::exchange(finished_, true)) return;
    silence_.stop();
    Abandon();
    // The last thing done here: the caller may end this read from within.
    std::exchange(done_, {})(ContentOfClipboardData(data));
  }

  ClipboardReadDone done_;
  std::shared_ptr<Shared> shared_;
  QTimer silence_;
  bool finished_ = false;
};

}  // namespace

std::unique_ptr<ClipboardRead> StartWindowsClipboardRead(ClipboardReadDone done) {
  return std::make_unique<WindowsClipboardRead>(std::move(done));
}

}  // namespace toolkit
