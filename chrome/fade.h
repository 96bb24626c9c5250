#pragma once
// The gradient painter, its colour helpers, and the frame border of a borderless window.

#include <QWidget>
#include <cstdint>
#include <utility>

#include "toolkit/colors.h"
#include "toolkit/controls.h"
#include "toolkit/surface.h"

namespace Apis {

using toolkit::ColorValue;

// The channels of a colour value R + 256*G + 65536*B in 0-0xFFFFFF.
inline std::int16_t RedOf(ColorValue value) { return static_cast<std::int16_t>(value % 256); }
inline std::int16_t GreenOf(ColorValue value) {
  return static_cast<std::int16_t>((value / 256) % 256);
}
inline std::int16_t BlueOf(ColorValue value) { return static_cast<std::int16_t>(value / 65536); }

template <class T>
void SwapValues(T& a, T& b) {
  std::swap(a, b);
}

// Paints the whole surface with 256 bands from colour1 to colour2. Direction 0 runs from
// top to bottom, 1 from bottom to top, any other even one from left to right and any other
// odd one from right to left; the remainder keeps the sign, so a negative odd direction
// paints like an even one.
void FadePicture(toolkit::Surface& surface, ColorValue colour1, ColorValue colour2,
                 int direction = 0);

// The title label on the strip: the window's caption in white bold.
void SetUpTitleLabel(toolkit::Label& LblMove, const QString& caption);

// The one-pixel black outline along the outermost pixels of `window`, drawn on its surface.
void DrawFrameBorder(const QWidget& window, toolkit::Surface& surface);

}  // namespace Apis
