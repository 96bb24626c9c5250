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

// X11 and Windows give the places and sizes of windows and screens in device pixels; Qt's
// Wayland plugin gives them in the compositor's logical pixels, which the buffer scale (the
// platform window's or screen's own ratio, 1 elsewhere) turns into device pixels.
QRect Scaled(const QRect& rect, qreal scale) {
  if (scale == 1) return rect;
  const auto scaled = [scale](int value) { return qRound(value * scale); };
  return {QPoint(scaled(rect.x()), scaled(rect.y())),
          QSize(scaled(rect.width()), scaled(rect.height()))};
}

}  // namespace

std::optional<QRect> NativeWindowGeometry(const QWidget& window) {
  if (const QPlatformWindow* native = NativeWindow(window)) {
    return Scaled(native->geometry(), native->devicePixelRatio());
  }
  return std::nullopt;
}

void SetNativeWindowGeometry(QWidget& window, const QRect& device) {
  if (QPlatformWindow* native = NativeWindow(window)) {
    native->setGeometry(Scaled(device, 1 / native->devicePixelRatio()));
  }
}

void MapWindowAnew(QWidget& window) {
  QPlatformWindow* native = NativeWindow(window);
  if (native == nullptr) return;
  native->setVisible(false);
  native->setVisible(true);
  // Its new surface has no picture yet.
  window.update();
}

std::optional<QRect> NativeScreenGeometry(const QScreen& screen) {
  if (const QPlatformScreen* native = screen.handle()) {
    return Scaled(native->geometry(), native->devicePixelRatio());
  }
  return std::nullopt;
}

}  // namespace platform
