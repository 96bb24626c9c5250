/*
 * Measures the screen in twips, reads the pointer and passes window requests to Qt's window
 * handles. The pointer's source and the answer of CanPlaceWindows each have an override shared by
 * the whole program. It is looked up at every call, so setting or clearing one takes effect at
 * once.
 */
#include "toolkit/screen.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include "platform/platform.h"
#include "toolkit/twips.h"

namespace toolkit {

double ScreenWidth() { return QGuiApplication::primaryScreen()->geometry().width() * kTwipsPerPixel; }
double ScreenHeight() {
  return QGuiApplication::primaryScreen()->geometry().height() * kTwipsPerPixel;
}

namespace {
// Constructed on first use, so it is ready whatever the order in which other statics are
// initialised.
CursorSource& CurrentCursorSource() {
  static CursorSource source;
  return source;
}
}  // namespace

void SetCursorSource(CursorSource source) { CurrentCursorSource() = std::move(source); }

void GetCursorPos(POINTAPI& point) {
  const CursorSource& source = CurrentCursorSource();
  const QPoint pos = source ? source() : QCursor::pos();
  point.x = pos.x();
  point.y = pos.y();
}

void SetWindowPos(QWidget& window, InsertAfter insertAfter, long /*x*/, long /*y*/, long /*cx*/,
                  long /*cy*/, unsigned /*flags*/) {
  // QWidget::setWindowFlags would hide the window; the QWindow flag changes stacking only.
  window.winId();
  // The winId call above makes Qt create the native window; before that, windowHandle could be
  // null.
  window.windowHandle()->setFlag(Qt::WindowStaysOnTopHint,
                                 insertAfter == InsertAfter::HWND_TOPMOST);
}

namespace {
std::optional<bool>& CanPlaceWindowsOverride() {
  static std::optional<bool> canPlace;
  return canPlace;
}
}  // namespace

bool CanPlaceWindows() {
  if (CanPlaceWindowsOverride()) return *CanPlaceWindowsOverride();
  return platform::CanPlaceWindows();
}

bool CanKeepOnTop() { return CanPlaceWindows(); }

void SetCanPlaceWindows(std::optional<bool> canPlace) { CanPlaceWindowsOverride() = canPlace; }

bool StartSystemMove(QWidget& window) {
  // A child widget may be passed, as its top-level window is the one moved; a window not yet
  // created gives false.
  QWindow* handle = window.window()->windowHandle();
  return handle != nullptr && handle->startSystemMove();
}

}  // namespace toolkit
