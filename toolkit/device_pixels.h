#pragma once
// Logical pixels on the device. Qt scales logical pixels by the window's device pixel
// ratio; at ratios such as 1.25 or 1.5 a logical edge can fall inside a device pixel. What
// must come out whole there (a border, an edge snapped onto the screen's, a rolled-up
// height) is mapped here, in one way for drawings and windows alike.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>

namespace toolkit {

qreal PixelRatio(const QWidget& widget);

// The device pixel on which a logical edge falls. Halves go up, as Qt rounds the edges of
// the widgets it paints and the sizes of the windows it makes, so that drawings meet them.
int DeviceEdge(double logical, qreal ratio);

// The size of `widget` in device pixels: for a window, the size the window system gave it.
QSize DeviceSize(const QWidget& widget);

// A window's place and size on its screen, and the primary screen's, in device pixels.
QRect WindowDeviceGeometry(const QWidget& window);
QRect ScreenDeviceGeometry();

enum class Axis { Horizontal, Vertical };

// Moves a window along one axis to a logical place on the primary screen; its place along
// the other axis stays, to the device pixel. A window nearer to the screen's right or
// bottom edge than to the left or top keeps its distance from that edge in device pixels,
// so a window put flush on any edge ends exactly on it.
void MoveWindowAlong(QWidget& window, Axis axis, int logical);
// Gives a window a logical size, keeping its top left corner; its device size is the
// logical size rounded half up. The window takes no other size from the window system.
void ResizeWindow(QWidget& window, QSize logical);

// Puts a window with its centre on its owner's, in device pixels (where the sizes differ by
// an odd number of pixels, the extra one falls right of and below it), but not off the
// primary screen. Qt's own placing of a dialog leaves room for a frame, which a window
// without one does not have.
void CentreWindowOn(QWidget& window, const QWidget& owner);

// Places and sizes of controls and windows alike, in logical pixels.
void MoveWidget(QWidget& widget, QPoint logical);
void ResizeWidget(QWidget& widget, QSize logical);

// The device place of a window along one axis: `logical` from the screen's near edge,
// with `logicalRoom` and `deviceRoom` the screen's length less the window's.
int DevicePlace(int logical, int logicalRoom, int deviceRoom, qreal ratio);

}  // namespace toolkit
