// Linux: what the program asks of the system (platform.h), on X11 and on Wayland. Linux has
// no ANSI text of its own: every code page in use has a table.
#include "platform/platform.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QObject>
#include <QTimer>
#include <QtGlobal>
#include <utility>

#include "platform/clipboard_reads.h"
#include "platform/wayland_globals.h"

namespace platform {
namespace {

bool IsWayland() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

// A Wayland compositor offers the clipboard only to the client whose window has the
// keyboard focus, just before the focus arrives (Qt then says the clipboard changed).
// Until then the clipboard looks empty, so the read waits for that offer or the focus.
class OfferedClipboardRead final : public ClipboardRead {
 public:
  OfferedClipboardRead(ClipboardReadDone done, std::function<QString()> readQtClipboard)
      : done_(std::move(done)), read_(std::move(readQtClipboard)) {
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
    QTimer::singleShot(0, &context_, [this] { std::exchange(done_, {})(read_()); });
  }

  ClipboardReadDone done_;
  std::function<QString()> read_;
  bool scheduled_ = false;
  QObject context_;  // last: its connections end before the rest goes
};

}  // namespace

void ChooseWindowSystem() {
  if (qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    return;
  }
  const auto socket = WaylandSocketPath();
  if (!socket) return;
  // A compositor answers at once, but one that has just started on a busy machine may take
  // seconds; one that does not answer is left to Qt, which tries Wayland first.
  constexpr int kProbeTimeoutMs = 5000;
  const auto globals = OfferedWaylandGlobals(*socket, kProbeTimeoutMs);
  if (globals && X11WindowsCanPlaceThemselves(*globals)) qputenv("QT_QPA_PLATFORM", "xcb");
}

void ChooseFontEngineForDisplayScale() {}

// Qt's X11 and Wayland platforms tell repeats by the system's own events.
void MendLostKeyReleases(QCoreApplication& /*application*/) {}

bool CanPlaceWindows() { return !IsWayland(); }

int SystemAnsiCodePage() { return 0; }

QString SystemTextOfBytes(int /*codePage*/, QByteArrayView bytes) { return QString::fromLatin1(bytes); }

std::optional<QByteArray> SystemBytesOfText(int /*codePage*/, QStringView /*text*/) {
  return std::nullopt;
}

QString AnsiTextMimeType() { return QString(); }

std::unique_ptr<ClipboardRead> StartClipboardRead(ClipboardReadDone done,
                                                  std::function<QString()> readQtClipboard) {
  if (QGuiApplication::platformName() == QStringLiteral("xcb")) return StartX11ClipboardRead(std::move(done));
  if (IsWayland()) return std::make_unique<OfferedClipboardRead>(std::move(done), std::move(readQtClipboard));
  return nullptr;
}

}  // namespace platform
