#include "toolkit/clipboard_read.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QObject>
#include <QTimer>
#include <utility>

#include "toolkit/clipboard.h"
#include "toolkit/clipboard_read_platform.h"

namespace toolkit {
namespace {

ScopedClipboardReads::Start& StandIn() {
  static ScopedClipboardReads::Start start;
  return start;
}

// Qt's own read, on the next turn of the event loop: for window systems whose clipboard
// answers from within the program (Qt's offscreen platform, macOS).
class QtClipboardRead final : public ClipboardRead {
 public:
  explicit QtClipboardRead(ClipboardReadDone done) {
    QTimer::singleShot(0, &context_, [done = std::move(done)] { done(ClipboardText()); });
  }

 private:
  QObject context_;  // ends the queued read with the object
};

// A Wayland compositor offers the clipboard only to the client whose window has the
// keyboard focus, just before the focus arrives (Qt then says the clipboard changed).
// Until then the clipboard looks empty, so the read waits for that offer or the focus.
class OfferedClipboardRead final : public ClipboardRead {
 public:
  explicit OfferedClipboardRead(ClipboardReadDone done) : done_(std::move(done)) {
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::changed, &context_,
                     [this](QClipboard::Mode mode) {
                       if (mode == QClipboard::Clipboard) ReadSoon();
                     });
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, &context_,
                     [this](Qt::ApplicationState state) {
                       if (state == Qt::ApplicationActive) ReadSoon();
                     });
    if (QGuiApplication::applicationState() == Qt::ApplicationActive) ReadSoon();
  }

 private:
  // Queued, so that an offer that came with the focus has been taken in first.
  void ReadSoon() {
    if (std::exchange(scheduled_, true)) return;
    QTimer::singleShot(0, &context_, [this] { std::exchange(done_, {})(ClipboardText()); });
  }

  ClipboardReadDone done_;
  bool scheduled_ = false;
  QObject context_;  // last: its connections end before the rest goes
};

std::unique_ptr<ClipboardRead> PlatformClipboardRead(ClipboardReadDone done) {
  const QString platform = QGuiApplication::platformName();
  std::unique_ptr<ClipboardRead> read;
#if MORVANE_HAVE_XCB
  if (platform == QStringLiteral("xcb")) read = StartX11ClipboardRead(done);
#endif
#ifdef _WIN32
  if (platform == QStringLiteral("windows")) read = StartWindowsClipboardRead(done);
#endif
  if (platform.startsWith(QStringLiteral("wayland"))) {
    read = std::make_unique<OfferedClipboardRead>(done);
  }
  if (!read) read = std::make_unique<QtClipboardRead>(std::move(done));
  return read;
}

}  // namespace

std::unique_ptr<ClipboardRead> StartClipboardRead(ClipboardReadDone done) {
  if (const auto& start = StandIn()) return start(std::move(done));
  return PlatformClipboardRead(std::move(done));
}

ScopedClipboardReads::ScopedClipboardReads(Start start)
    : previous_(std::exchange(StandIn(), std::move(start))) {}

ScopedClipboardReads::~ScopedClipboardReads() { StandIn() = std::move(previous_); }

}  // namespace toolkit
