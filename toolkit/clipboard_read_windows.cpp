// The Windows clipboard read on a thread of its own: GetClipboardData waits for an owner
// that renders its text only when asked (and under Wine for the X program that owns the
// selection), and the window's thread must not wait with it.
#include <windows.h>

#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "toolkit/clipboard_read_platform.h"

namespace toolkit {
namespace {

// What the clipboard holds as it is: its Unicode text, up to the first code 0.
struct ClipboardData {
  std::wstring unicodeText;
};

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
  CloseClipboard();
  return data;
}

// On the window's thread.
QString TextOfClipboardData(const ClipboardData& data) {
  return QString::fromWCharArray(data.unicodeText.data(),
                                 static_cast<qsizetype>(data.unicodeText.size()));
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
    std::exchange(done_, {})(TextOfClipboardData(data));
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
