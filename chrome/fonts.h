#pragma once
// The fonts both windows ask for by family name (matched without regard to case); Qt
// substitutes a family that is not installed.

#include <QLatin1StringView>

namespace Apis {

// The calculator fonts, whose glyphs show each format's codes as its symbols.
inline constexpr QLatin1StringView kCatFont{"Fa122Doc"};
inline constexpr QLatin1StringView kFxiFont{"Casio FX"};
// The title labels' font.
inline constexpr QLatin1StringView kTitleFont{"MS Sans Serif"};

}  // namespace Apis
