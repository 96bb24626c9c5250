/*
 * Reads turn a widget's whole pixels into twips, and writes round twips to whole pixels before
 * moving or resizing. A value read back can therefore differ from the one set: 100 twips rounds to
 * 7 pixels, which is 105 twips.
 */
#pragma once
// Places and sizes in twips: 15 twips to one logical pixel.

#include <QWidget>
#include <cmath>

#include "toolkit/device_pixels.h"

namespace toolkit {

inline constexpr int kTwipsPerPixel = 15;

// Halves go to the even neighbour (the default rounding mode), not away from zero.
inline int RoundToPixels(double twips) {
  // 22.5 twips is 1.5 pixels and gives 2; 37.5 twips is 2.5 pixels and also gives 2.
  return static_cast<int>(std::lrint(twips / kTwipsPerPixel));
}

inline double Left(const QWidget& w) { return w.x() * kTwipsPerPixel; }
inline double Top(const QWidget& w) { return w.y() * kTwipsPerPixel; }
inline double Width(const QWidget& w) { return w.width() * kTwipsPerPixel; }
inline double Height(const QWidget& w) { return w.height() * kTwipsPerPixel; }

inline void SetLeft(QWidget& w, double twips) {
  if (w.isWindow()) {
    MoveWindowAlong(w, Axis::Horizontal, RoundToPixels(twips));
  } else {
    w.move(RoundToPixels(twips), w.y());
  }
}
inline void SetTop(QWidget& w, double twips) {
  if (w.isWindow()) {
    MoveWindowAlong(w, Axis::Vertical, RoundToPixels(twips));
  } else {
    w.move(w.x(), RoundToPixels(twips));
  }
}
inline void SetWidth(QWidget& w, double twips) {
  // The height is passed on in pixels, so it is not rounded again.
  ResizeWidget(w, QSize(RoundToPixels(twips), w.height()));
}
inline void SetHeight(QWidget& w, double twips) {
  ResizeWidget(w, QSize(w.width(), RoundToPixels(twips)));
}

inline void Place(QWidget& w, double left, double top, double width, double height) {
  // Each value is rounded on its own, so edges can shift: left 22 and width 22 give 1 + 1 = 2
  // pixels, though 44 twips rounds to 3.
  ResizeWidget(w, QSize(RoundToPixels(width), RoundToPixels(height)));
  MoveWidget(w, QPoint(RoundToPixels(left), RoundToPixels(top)));
}

}  // namespace toolkit
