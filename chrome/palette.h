#pragma once
// The colours both windows are drawn in.

#include "toolkit/colors.h"

namespace Apis {

inline constexpr toolkit::ColorValue kWindowBackground = 0xA1C9A1;
inline constexpr toolkit::ColorValue kTitleStripBackground = 0xC00000;
inline constexpr toolkit::ColorValue kTitleText = 0xFFFFFF;
// The frame of a focused button: plainly visible in the windows' colours.
inline constexpr toolkit::ColorValue kFocusFrame = kTitleStripBackground;

}  // namespace Apis
