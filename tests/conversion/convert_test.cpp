/*
 * Checks the conversion of whole strings: each code goes through the table, a result of 0 emits
 * nothing, and towards .cat the mark 183 is put in front of each 13. Literal cases pin these rules
 * down first; the later tests take expected values from LookUp, so they show that the conversion
 * agrees with the table, not that the table is right.
 */
#include "conversion/convert.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/codes.h"

namespace {

using Apis::ConversionDirection;
using test_support::Codes;

// Goes through unsigned char because plain char may be signed, which would turn 183 into -73.
// Comparing numbers also keeps failure messages readable for codes that don't print.
std::vector<int> AsInts(const std::string& text) {
  std::vector<int> ints;
  for (const char c : text) ints.push_back(static_cast<unsigned char>(c));
  return ints;
}

TEST(ConvertTest, Cases) {
  struct Case {
    const char* what;
    ConversionDirection direction;
    std::string input;
    std::string expected;
  };
  const auto toFxi = ConversionDirection::CatToFxi;
  const auto toCat = ConversionDirection::FxiToCat;
  // The "not one-to-one" row makes its input with a first conversion: 188 stays 188 towards .fxi,
  // and 188 comes back as 132.
  const std::vector<Case> cases = {
      {"mark inserted before a return", toCat, Codes({65, 13, 10, 66}),
       Codes({65, 183, 13, 10, 66})},
      {"mark dropped before a return", toFxi, Codes({65, 183, 13, 10, 66}),
       Codes({65, 13, 10, 66})},
      {"mark dropped anywhere", toFxi, Codes({183, 65, 183}), Codes({65})},
      {"mark inserted whatever precedes", toCat, Codes({183, 13}), Codes({183, 183, 13})},
      {"lone return gets the mark", toCat, Codes({13}), Codes({183, 13})},
      {"line feed alone gets no mark", toCat, Codes({10, 65}), Codes({10, 65})},
      {"caret to fxi", toFxi, Codes({94}), Codes({168})},
      {"168 to cat", toCat, Codes({168}), Codes({94})},
      {"not one-to-one", toCat, Apis::ConvertCodes(Codes({188}), toFxi), Codes({132})},
      {"code 0 towards fxi", toFxi, Codes({65, 0, 66}), Codes({65, 66})},
      {"code 0 towards cat", toCat, Codes({0, 0, 65}), Codes({65})},
      {"empty towards fxi", toFxi, "", ""},
      {"empty towards cat", toCat, "", ""},
      {"ascii unchanged", toFxi, "Lbl 1:Goto 1", "Lbl 1:Goto 1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AsInts(Apis::ConvertCodes(c.input, c.direction)), AsInts(c.expected)) << c.what;
  }
}

TEST(ConvertTest, AllCodesInBothDirectionsFollowTheTable) {
  std::string all;
  for (int k = 0; k < 256; ++k) all.push_back(static_cast<char>(k));
  for (const auto direction : {ConversionDirection::CatToFxi, ConversionDirection::FxiToCat}) {
    std::string expected;
    for (int k = 0; k < 256; ++k) {
      // The mark comes from the conversion, not from the table, which maps 13 to plain 13; so it
      // is added here before the lookup.
      if (direction == ConversionDirection::FxiToCat && k == 13) expected.push_back('\xB7');
      const int m = Apis::LookUp(static_cast<unsigned char>(k), direction);
      if (m > 0) expected.push_back(static_cast<char>(m));
    }
    const std::string forwards = Apis::ConvertCodes(all, direction);
    EXPECT_EQ(AsInts(forwards), AsInts(expected));
    // Towards .fxi, 0 and 183 emit nothing: 256 - 2 = 254. Towards .cat only 0 is dropped, and the
    // mark before 13 makes up for it: 256 - 1 + 1 = 256.
    EXPECT_EQ(forwards.size(), direction == ConversionDirection::CatToFxi ? 254U : 256U);
    // The step keeps no state from one code to the next.
    std::string codeByCode;
    for (const char c : all) codeByCode += Apis::ConvertCodes(std::string(1, c), direction);
    EXPECT_EQ(codeByCode, forwards);
  }
}

TEST(ConvertTest, RoundTripKeepsCodesThatArePairedOneToOne) {
  // .cat -> .fxi -> .cat gives every .cat code back except 0 and 183 (dropped) and the
  // codes whose .fxi target belongs to another pair.
  for (int k = 1; k < 256; ++k) {
    // 183 would leave fxi empty, and 13 would come back as two codes with the mark first, so
    // neither fits the one-code checks below.
    if (k == 13 || k == 183) continue;
    const std::string cat(1, static_cast<char>(k));
    const std::string fxi = Apis::ConvertCodes(cat, ConversionDirection::CatToFxi);
    ASSERT_EQ(fxi.size(), 1U) << k;
    const std::string back = Apis::ConvertCodes(fxi, ConversionDirection::FxiToCat);
    const int fxiCode = static_cast<unsigned char>(fxi[0]);
    // Compared with the table's answer for the .fxi code, not with k, since codes with a shared
    // target don't return to themselves: 188 comes back as 132.
    EXPECT_EQ(static_cast<unsigned char>(back[0]),
              Apis::LookUp(static_cast<unsigned char>(fxiCode), ConversionDirection::FxiToCat));
  }
  // The mark is lost on the way to .fxi, giving 65 13 10, and put back before 13 on the return, so
  // a line ending in 183 13 10 survives.
  const std::string line = Codes({65, 183, 13, 10});
  EXPECT_EQ(Apis::ConvertCodes(Apis::ConvertCodes(line, ConversionDirection::CatToFxi),
                               ConversionDirection::FxiToCat),
            line);
}

// The overload with an output argument must keep the "x" already there and add 168 13 after it.
TEST(ConvertTest, AppendsToWhatTheOutputHolds) {
  std::string out = "x";
  Apis::ConvertCodes(Codes({94, 13}), ConversionDirection::CatToFxi, out);
  EXPECT_EQ(AsInts(out), AsInts(Codes({'x', 168, 13})));
}

}  // namespace
