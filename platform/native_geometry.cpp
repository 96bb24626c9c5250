// What Qt's own platform layer tells of windows and screens in device pixels: the same on
// every system.
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <qpa/qplatformscreen.h>
#include <qpa/qplatformwindow.h>

#include "platform/platform.h"

namespace platform {
namespace {

// A hidden window's place and size reach the window system only when it is shown.
QPlatformWindow* NativeWindow(const QWidget& window) {
  if (!window.isWindow() || !window.isVisible() || window.windowHandle() == nullptr) {
    return nullptr;
  }
  return window.windowHandle()->handle();
}

}  // namespace

std::optional<QRect> NativeWindowGeometry(const QWidget& window) {
  if (const QPlatformWindow* native = NativeWindow(window)) return native->geometry();
  return std::nullopt;
}

void SetNativeWindowGeometry(QWidget& window, const QRect& device) {
  if (QPlatformWindow* native = NativeWindow(window)) native->setGeometry(device);
}

std::optional<QRect> NativeScreenGeometry(const QScreen& screen) {
  if (const QPlatformScreen* native = screen.handle()) return native->geometry();
  return std::nullopt;
}

}  // namespace platform
