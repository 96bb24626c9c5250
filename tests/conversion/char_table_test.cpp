/*
 * Checks the code lookup against this file's own copy of the pair list, so that a wrong, missing
 * or extra entry shows up as a difference. The fixture turns the list into one map for each
 * direction, and the tests compare LookUp with them: first the paired codes, then the codes
 * outside the pairs, then a few special ones. The table itself is global and shared by the tests;
 * the last one spoils an entry and relies on a rebuild to put it back.
 */
#include "conversion/char_table.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

namespace {

using Apis::ConversionDirection;
using Apis::LookUp;

// The pair list as it is printed for users: four (.cat, .fxi) pairs to a row.
const std::vector<int> kPrintedPairs = {
    94,  168, 128, 200, 129, 201, 130, 153, 131, 171, 132, 188, 134, 156, 135, 222,
    136, 172, 137, 137, 138, 234, 139, 235, 140, 152, 141, 237, 142, 238, 143, 239,
    147, 196, 148, 223, 150, 206, 152, 143, 154, 208, 155, 141, 157, 135, 159, 136,
    160, 181, 161, 187, 162, 140, 163, 169, 164, 185, 165, 134, 166, 161, 167, 162,
    168, 163, 172, 225, 174, 224, 175, 226, 176, 184, 178, 194, 179, 195, 180, 203,
    181, 204, 184, 191, 187, 221, 192, 210, 193, 211, 194, 212, 195, 213, 196, 214,
    197, 215, 198, 216, 199, 217, 200, 218, 201, 219, 202, 220, 204, 160, 208, 205,
    210, 180, 213, 164, 215, 165, 217, 175, 218, 148, 219, 202, 220, 245, 222, 244,
    223, 132, 226, 139, 227, 150, 238, 227, 241, 228, 242, 229, 243, 230, 244, 231,
    245, 232, 246, 233, 252, 155, 253, 197,
};

class CharTableTest : public ::testing::Test {
 protected:
  // The table as the program starts with it: nothing builds it first.
  void SetUp() override {
    for (std::size_t i = 0; i < kPrintedPairs.size(); i += 2) {
      catToFxi[kPrintedPairs[i]] = kPrintedPairs[i + 1];
      fxiToCat[kPrintedPairs[i + 1]] = kPrintedPairs[i];
    }
  }
  std::map<int, int> catToFxi;
  std::map<int, int> fxiToCat;
};

// A repeated code would overwrite its earlier entry in the fixture's map and leave that map
// smaller than 76, so the two sizes prove that neither column has duplicates.
TEST_F(CharTableTest, PrintedListHasSeventySixPairsWithNoCodeTwice) {
  ASSERT_EQ(kPrintedPairs.size(), 2 * Apis::kPairCount);
  EXPECT_EQ(catToFxi.size(), 76U);
  EXPECT_EQ(fxiToCat.size(), 76U);
}

TEST_F(CharTableTest, EveryPairIsInBothColumns) {
  for (const auto& [cat, fxi] : catToFxi) {
    if (cat == 183) continue;
    EXPECT_EQ(LookUp(static_cast<unsigned char>(cat), ConversionDirection::CatToFxi), fxi)
        << ".cat " << cat;
  }
  for (const auto& [fxi, cat] : fxiToCat) {
    EXPECT_EQ(LookUp(static_cast<unsigned char>(fxi), ConversionDirection::FxiToCat), cat)
        << ".fxi " << fxi;
  }
}

// Being paired is judged separately for each direction: 188 is the .fxi partner of 132 but heads
// no pair as a .cat code, so towards .fxi it must stay 188.
TEST_F(CharTableTest, CodesOutsideThePairsMapToThemselves) {
  for (int k = 0; k < 256; ++k) {
    const auto code = static_cast<unsigned char>(k);
    // 183 has no pair either, yet gives 0 towards .fxi instead of itself; SpecialRows covers it.
    if (!catToFxi.contains(k) && k != 183) {
      EXPECT_EQ(LookUp(code, ConversionDirection::CatToFxi), k) << ".cat " << k;
    }
    if (!fxiToCat.contains(k)) {
      EXPECT_EQ(LookUp(code, ConversionDirection::FxiToCat), k) << ".fxi " << k;
    }
  }
}

TEST_F(CharTableTest, SpecialRows) {
  struct Row {
    int code;
    int catToFxi;
    int fxiToCat;
  };
  // 168 stands in both columns with different partners: as a .cat code it gives 163, as a .fxi
  // code 94.
  for (const Row row : {Row{0, 0, 0}, Row{10, 10, 10}, Row{13, 13, 13}, Row{183, 0, 183},
                        Row{94, 168, 94}, Row{168, 163, 94}}) {
    const auto code = static_cast<unsigned char>(row.code);
    EXPECT_EQ(LookUp(code, ConversionDirection::CatToFxi), row.catToFxi) << row.code;
    EXPECT_EQ(LookUp(code, ConversionDirection::FxiToCat), row.fxiToCat) << row.code;
  }
}

// An unpaired code keeps its value even where a pair already leads there: 132 is paired with 188
// and 188 stays 188, so both end at 188.
TEST_F(CharTableTest, SomeCodesShareOneTarget) {
  struct ManyToOne {
    ConversionDirection direction;
    std::set<int> inputs;
    int output;
  };
  for (const auto& [direction, inputs, output] :
       {ManyToOne{ConversionDirection::CatToFxi, {132, 188}, 188},
        ManyToOne{ConversionDirection::CatToFxi, {205, 208}, 205},
        ManyToOne{ConversionDirection::FxiToCat, {94, 168}, 94}}) {
    for (const int input : inputs) {
      EXPECT_EQ(LookUp(static_cast<unsigned char>(input), direction), output) << input;
    }
  }
  // The way back can name one source only, and the pair wins over the unpaired code.
  EXPECT_EQ(LookUp(188, ConversionDirection::FxiToCat), 132);
}

TEST_F(CharTableTest, BuildingGivesTheTableTheProgramStartsWith) {
  const auto atStart = Apis::CharTable;
  // Without a spoilt entry, a build that did nothing would pass.
  Apis::CharTable[65] = {0, 0};
  Apis::BuildCharTable();
  EXPECT_EQ(Apis::CharTable, atStart);
  // Building over a finished table must change nothing.
  Apis::BuildCharTable();
  EXPECT_EQ(Apis::CharTable, atStart);
}

}  // namespace
