/*
 * Packs red, green and blue into one integer and converts it to and from QColor, losing any alpha.
 */
#pragma once
// Colour values are R + 256*G + 65536*B, written 0xBBGGRR.

#include <QColor>

namespace toolkit {

using ColorValue = long;

// Components are not clamped: Rgb(256, 0, 0) equals Rgb(0, 1, 0).
inline constexpr ColorValue Rgb(long red, long green, long blue) {
  return red + 256 * green + 65536 * blue;
}

inline constexpr ColorValue kBlack = Rgb(0, 0, 0);

inline QColor ToQColor(ColorValue value) {
  return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                static_cast<int>((value >> 16) & 0xFF));
}

inline ColorValue FromQColor(const QColor& color) {
  return Rgb(color.red(), color.green(), color.blue());
}

}  // namespace toolkit
