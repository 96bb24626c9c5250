#pragma once
// Helpers for the tests of the window chrome: a pointer held where the test wants it,
// mouse events with modifiers and fractional positions, and pixels as colour values.

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPoint>
#include <QWidget>
#include <string>

#include "toolkit/colors.h"
#include "toolkit/screen.h"

// While it lives, GetCursorPos reports the screen pixel given to MoveTo.
class HeldCursor {
 public:
  HeldCursor() {
    toolkit::SetCursorSource([this] { return at_; });
  }
  ~HeldCursor() { toolkit::SetCursorSource({}); }
  HeldCursor(const HeldCursor&) = delete;
  HeldCursor& operator=(const HeldCursor&) = delete;

  void MoveTo(QPoint screenPixel) { at_ = screenPixel; }

 private:
  QPoint at_;
};

// While it lives, the toolkit takes the window system for one that cannot place windows
// or keep them on top, as a Wayland compositor.
class NoWindowPlacement {
 public:
  NoWindowPlacement() { toolkit::SetCanPlaceWindows(false); }
  ~NoWindowPlacement() { toolkit::SetCanPlaceWindows(std::nullopt); }
  NoWindowPlacement(const NoWindowPlacement&) = delete;
  NoWindowPlacement& operator=(const NoWindowPlacement&) = delete;
};

// A mouse event as the window system delivers it to the control that holds the mouse:
// `local` is relative to `control`, `held` the buttons down after the event.
inline void SendMouse(QWidget& control, QEvent::Type type, QPointF local, Qt::MouseButton button,
                      Qt::MouseButtons held, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QMouseEvent event(type, local, control.mapToGlobal(local), button, held, modifiers);
  QApplication::sendEvent(&control, &event);
}

inline toolkit::ColorValue PixelAt(const QImage& image, int x, int y) {
  return toolkit::FromQColor(image.pixelColor(x, y));
}

using toolkit::Rgb;

// The windows' colours as their layout gives them, written here apart from the program's.
inline constexpr toolkit::ColorValue kBlack = 0;
inline constexpr toolkit::ColorValue kWhite = 0xFFFFFF;
inline constexpr toolkit::ColorValue kTitleStrip = 0xC00000;  // R 0, G 0, B 192
inline constexpr toolkit::ColorValue kBackground = 0xA1C9A1;  // R 161, G 201, B 161

// How many pixels of each outermost row and column of `image` (cut to `width` x `height`)
// are not `color`, as "top 0, bottom 0, left 0, right 0".
inline std::string EdgePixelsNotOfColor(const QImage& image, int width, int height,
                                        toolkit::ColorValue color) {
  int top = 0, bottom = 0, left = 0, right = 0;
  for (int x = 0; x < width; ++x) {
    top += PixelAt(image, x, 0) != color;
    bottom += PixelAt(image, x, height - 1) != color;
  }
  for (int y = 0; y < height; ++y) {
    left += PixelAt(image, 0, y) != color;
    right += PixelAt(image, width - 1, y) != color;
  }
  return "top " + std::to_string(top) + ", bottom " + std::to_string(bottom) + ", left " +
         std::to_string(left) + ", right " + std::to_string(right);
}

inline constexpr const char* kNoEdgePixelsOff = "top 0, bottom 0, left 0, right 0";
