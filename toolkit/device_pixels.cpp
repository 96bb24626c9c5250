#include "toolkit/device_pixels.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/platform.h"
#include "toolkit/screen.h"

namespace toolkit {
namespace {

// A shown window's place and size, where the program may change them.
std::optional<QRect> PlaceableGeometry(const QWidget& window) {
  if (!CanPlaceWindows()) return std::nullopt;
  return platform::NativeWindowGeometry(window);
}

QSize RoundedUp(QSize logical, qreal ratio) {
  return {DeviceEdge(logical.width(), ratio), DeviceEdge(logical.height(), ratio)};
}

}  // namespace

qreal PixelRatio(const QWidget& widget) { return widget.devicePixelRatioF(); }

int DeviceEdge(double logical, qreal ratio) {
  return static_cast<int>(std::floor(logical * ratio + 0.5));
}

QSize DeviceSize(const QWidget& widget) {
  if (const auto native = platform::NativeWindowGeometry(widget)) return native->size();
  return RoundedUp(widget.size(), PixelRatio(widget));
}

QRect WindowDeviceGeometry(const QWidget& window) {
  if (const auto native = platform::NativeWindowGeometry(window)) return *native;
  const qreal ratio = PixelRatio(window);
  return {QPoint(DeviceEdge(window.x(), ratio), DeviceEdge(window.y(), ratio)),
          RoundedUp(window.size(), ratio)};
}

QRect ScreenDeviceGeometry() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (const auto native = platform::NativeScreenGeometry(*screen)) return *native;
  const QRect logical = screen->geometry();
  const qreal ratio = screen->devicePixelRatio();
  return {QPoint(DeviceEdge(logical.x(), ratio), DeviceEdge(logical.y(), ratio)),
          RoundedUp(logical.size(), ratio)};
}

int DevicePlace(int logical, int logicalRoom, int deviceRoom, qreal ratio) {
  const int fromFarEdge = logicalRoom - logical;
  if (logical <= fromFarEdge) return DeviceEdge(logical, ratio);
  return deviceRoom - DeviceEdge(fromFarEdge, ratio);
}

namespace {

// Where the window was last put, in logical and in device pixels. The window system reports
// a new place late (and an X11 window manager at first not at all), so the place is kept.
constexpr const char* kLogicalPlace = "morvaneLogicalPlace";
constexpr const char* kDevicePlace = "morvaneDevicePlace";

// Qt's own mapping of a window's logical place onto the device.
QPoint QtDevicePlace(QPoint logical, qreal ratio) { return logical * ratio; }

// The window's place in device pixels: the one it was put at, unless it has been moved
// since by another way (the window manager, or before it was shown).
QPoint CurrentDevicePlace(const QWidget& window) {
  const qreal ratio = PixelRatio(window);
  const QVariant logical = window.property(kLogicalPlace);
  const QVariant device = window.property(kDevicePlace);
  if (logical.isValid() && device.isValid()) {
    // Told the device place, Qt sets the logical one to it divided by the ratio.
    const QPoint reported = QtDevicePlace(device.toPoint(), 1 / ratio);
    if (window.pos() == logical.toPoint() || window.pos() == reported) return device.toPoint();
  }
  return QtDevicePlace(window.pos(), ratio);
}

QPoint CurrentLogicalPlace(const QWidget& window) {
  const QVariant logical = window.property(kLogicalPlace);
  if (logical.isValid() && CurrentDevicePlace(window) == window.property(kDevicePlace).toPoint()) {
    return logical.toPoint();
  }
  return window.pos();
}

void KeepPlace(QWidget& window, QPoint logical, QPoint device) {
  window.setProperty(kLogicalPlace, logical);
  window.setProperty(kDevicePlace, device);
}

}  // namespace

void MoveWindowAlong(QWidget& window, Axis axis, int logical) {
  const bool horizontal = axis == Axis::Horizontal;
  QPoint place = CurrentLogicalPlace(window);
  QPoint device = CurrentDevicePlace(window);
  (horizontal ? place.rx() : place.ry()) = logical;
  window.move(place);
  const auto native = PlaceableGeometry(window);
  if (!native) return;
  // Qt puts a window at its logical place times the ratio, rounded: near the right or
  // bottom edge that can leave a device pixel between window and edge, or put the window
  // a pixel over the edge.
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  const QRect screenDevice = ScreenDeviceGeometry();
  const QSize size = native->size();
  const qreal ratio = PixelRatio(window);
  if (horizontal) {
    device.setX(screenDevice.x() + DevicePlace(logical - screen.x(),
                                               screen.width() - window.width(),
                                               screenDevice.width() - size.width(), ratio));
  } else {
    device.setY(screenDevice.y() + DevicePlace(logical - screen.y(),
                                               screen.height() - window.height(),
                                               screenDevice.height() - size.height(), ratio));
  }
  if (device != native->topLeft()) platform::SetNativeWindowGeometry(window, QRect(device, size));
  KeepPlace(window, place, device);
}

void ResizeWindow(QWidget& window, QSize logical) {
  const QPoint place = CurrentLogicalPlace(window);
  const QPoint device = CurrentDevicePlace(window);
  // At a ratio of 1.5 or 1.75 Qt asks the window manager to size the window in steps of
  // two device pixels from a base size, and an X11 window manager that keeps to the steps
  // cuts an odd height, and the border with it. With the window's own size as the base,
  // the size asked for is always a whole number of steps.
  // (Qt hands it to the window system only once the window exists: see FormBase.)
  window.setBaseSize(logical);
  // The window has only the sizes the program gives it: tiling window managers (sway)
  // float a window of one size at that size instead of stretching it over a tile.
  window.setFixedSize(logical);
  const auto moved = PlaceableGeometry(window);
  if (!moved) return;
  // Qt puts the window back at the place it last heard of, times the ratio.
  if (moved->topLeft() != device) platform::SetNativeWindowGeometry(window, QRect(device, moved->size()));
  KeepPlace(window, place, device);
}

void CentreWindowOn(QWidget& window, const QWidget& owner) {
  const QRect around = WindowDeviceGeometry(owner);
  const QSize size = DeviceSize(window);
  const auto half = [](int room) { return room >= 0 ? room / 2 : (room - 1) / 2; };
  QPoint device = around.topLeft() + QPoint(half(around.width() - size.width()),
                                            half(around.height() - size.height()));
  // An owner partly off the screen (or rolled up at its top) would take the window's
  // title strip, by which it is moved, with it: the window stays on the screen.
  const QRect screen = ScreenDeviceGeometry();
  device.setX(std::max(screen.left(), std::min(device.x(), screen.right() + 1 - size.width())));
  device.setY(std::max(screen.top(), std::min(device.y(), screen.bottom() + 1 - size.height())));
  // The logical place that Qt reports for that device place.
  const QPoint logical = QtDevicePlace(device, 1 / PixelRatio(window));
  window.move(logical);
  const auto native = PlaceableGeometry(window);
  if (!native) return;
  if (*native != QRect(device, size)) platform::SetNativeWindowGeometry(window, QRect(device, size));
  KeepPlace(window, logical, device);
}

void MoveWidget(QWidget& widget, QPoint logical) {
  if (!widget.isWindow()) {
    widget.move(logical);
    return;
  }
  MoveWindowAlong(widget, Axis::Horizontal, logical.x());
  MoveWindowAlong(widget, Axis::Vertical, logical.y());
}

void ResizeWidget(QWidget& widget, QSize logical) {
  if (widget.isWindow()) {
    ResizeWindow(widget, logical);
  } else {
    widget.resize(logical);
  }
}

}  // namespace toolkit
