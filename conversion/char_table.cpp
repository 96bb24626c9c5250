#include "conversion/char_table.h"

namespace Apis {

// In ascending .cat order; 137-137 is listed although it is the identity.
constexpr std::array<CodePair, kPairCount> kCodePairs{{
    {94, 168},  {128, 200}, {129, 201}, {130, 153}, {131, 171}, {132, 188}, {134, 156}, {135, 222},
    {136, 172}, {137, 137}, {138, 234}, {139, 235}, {140, 152}, {141, 237}, {142, 238}, {143, 239},
    {147, 196}, {148, 223}, {150, 206}, {152, 143}, {154, 208}, {155, 141}, {157, 135}, {159, 136},
    {160, 181}, {161, 187}, {162, 140}, {163, 169}, {164, 185}, {165, 134}, {166, 161}, {167, 162},
    {168, 163}, {172, 225}, {174, 224}, {175, 226}, {176, 184}, {178, 194}, {179, 195}, {180, 203},
    {181, 204}, {184, 191}, {187, 221}, {192, 210}, {193, 211}, {194, 212}, {195, 213}, {196, 214},
    {197, 215}, {198, 216}, {199, 217}, {200, 218}, {201, 219}, {202, 220}, {204, 160}, {208, 205},
    {210, 180}, {213, 164}, {215, 165}, {217, 175}, {218, 148}, {219, 202}, {220, 245}, {222, 244},
    {223, 132}, {226, 139}, {227, 150}, {238, 227}, {241, 228}, {242, 229}, {243, 230}, {244, 231},
    {245, 232}, {246, 233}, {252, 155}, {253, 197},
}};

namespace {

// The table as the compiler works it out: every code itself, then the pairs in both
// columns.
consteval std::array<CharTableRow, 256> BuiltCharTable() {
  constexpr auto catToFxi = static_cast<std::size_t>(ConversionDirection::CatToFxi);
  constexpr auto fxiToCat = static_cast<std::size_t>(ConversionDirection::FxiToCat);
  std::array<CharTableRow, 256> table{};
  for (std::size_t k = 0; k < table.size(); ++k) {
    table[k] = {static_cast<std::int16_t>(k), static_cast<std::int16_t>(k)};
  }
  for (const CodePair& pair : kCodePairs) {
    table[pair.cat][catToFxi] = pair.fxi;
    table[pair.fxi][fxiToCat] = pair.cat;
  }
  // Dropped towards .fxi; the way back re-inserts it in front of each carriage return.
  table[kCatReturnMark][catToFxi] = 0;
  return table;
}

constexpr std::array<CharTableRow, 256> kBuiltCharTable = BuiltCharTable();

}  // namespace

// Filled before the program runs a line, so that no conversion can meet it empty.
constinit std::array<CharTableRow, 256> CharTable = kBuiltCharTable;

void BuildCharTable() { CharTable = kBuiltCharTable; }

}  // namespace Apis
