#pragma once
// Colour values are R + 256*G + 65536*B, written 0xBBGGRR.

#include <QColor>

namespace toolkit {

using ColorValue = long;

inline QColor ToQColor(ColorValue value) {
  return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                static_cast<int>((value >> 16) & 0xFF));
}

inline ColorValue FromQColor(const QColor& color) {
  return color.red() + 256L * color.green() + 65536L * color.blue();
}

}  // namespace toolkit
