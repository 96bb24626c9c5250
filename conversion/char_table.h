#pragma once
// The correspondence between the 8-bit codes of ".cat" and ".fxi" program text.

#include <array>
#include <cstdint>

namespace Apis {

// The selected index of the direction list: 0 ".cat to .fxi", 1 ".fxi to .cat".
enum class ConversionDirection : std::int16_t { CatToFxi = 0, FxiToCat = 1 };

// .cat text carries this code in front of every carriage return; .fxi text has none.
inline constexpr unsigned char kCatReturnMark = 183;
inline constexpr unsigned char kCarriageReturn = 13;

// Row k holds, per direction, the code to emit for input code k; 0 emits nothing. Filled
// when the program starts, before any of its code runs.
using CharTableRow = std::array<std::int16_t, 2>;
extern std::array<CharTableRow, 256> CharTable;

// A .cat code and the .fxi code for the same symbol.
struct CodePair {
  unsigned char cat;
  unsigned char fxi;
};
inline constexpr std::size_t kPairCount = 76;
extern const std::array<CodePair, kPairCount> kCodePairs;

// Fills CharTable with the pairs again, as it was at start.
void BuildCharTable();

inline std::int16_t LookUp(unsigned char code, ConversionDirection direction) {
  return CharTable[code][static_cast<std::size_t>(direction)];
}

}  // namespace Apis
