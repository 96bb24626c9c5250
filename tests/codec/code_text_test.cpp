// The translation of text at the boundary with other programs, and of codes to what a
// text widget shows.
#include "codec/code_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codec/code_pages.h"
#include "tests/support/codes.h"

namespace {

constexpr auto Codes = &test_support::Codes<std::u16string>;

std::vector<codec::StandIn> Records(std::initializer_list<codec::StandIn> records) { return records; }

TEST(CodeText, ComingIn) {
  struct Case {
    const char* what;
    std::u16string foreign;
    std::u16string codes;
  };
  const std::vector<Case> cases = {
      {"latin-1 keeps its code", u"A\u00B7\u00E9\u00FF", Codes({65, 183, 233, 255})},
      {"euro sign", u"\u20AC", Codes({128})},
      {"windows-1252 quotes and dashes", u"\u201C\u2013\u2014\u0178",
       Codes({147, 150, 151, 159})},
      {"unassigned five are their own code", Codes({0x81, 0x8D, 0x8F, 0x90, 0x9D}),
       Codes({0x81, 0x8D, 0x8F, 0x90, 0x9D})},
      {"crlf is a line break", u"a\r\nb", Codes({97, 13, 10, 98})},
      {"lone lf is a line break", u"a\nb", Codes({97, 13, 10, 98})},
      {"lone cr stays 13", u"a\rb", Codes({97, 13, 98})},
      {"cr cr lf", u"\r\r\n", Codes({13, 13, 10})},
      {"nul kept", Codes({0, 65, 0}), Codes({0, 65, 0})},
      {"no code: kept as it is", u"x\u4E2D\U0001F600",
       u"x\u4E2D\U0001F600"},
  };
  for (const Case& c : cases) EXPECT_EQ(codec::CodesFromForeignText(c.foreign, 1252), c.codes) << c.what;
}

TEST(CodeText, GoingOut) {
  struct Case {
    const char* what;
    std::u16string codes;
    std::u16string foreign;
  };
  const std::vector<Case> cases = {
      {"0x80-0x9f as windows-1252", Codes({0x80, 0x85, 0x99, 0x9F}),
       u"\u20AC\u2026\u2122\u0178"},
      {"unassigned five stay", Codes({0x81, 0x8D, 0x8F, 0x90, 0x9D}),
       Codes({0x81, 0x8D, 0x8F, 0x90, 0x9D})},
      {"others as themselves", Codes({0, 65, 0xA0, 0xB7, 0xFF}), Codes({0, 65, 0xA0, 0xB7, 0xFF})},
      {"line break as crlf", Codes({65, 13, 10}), u"A\r\n"},
      {"no code: as it is", u"\u4E2D", u"\u4E2D"},
  };
  for (const Case& c : cases) EXPECT_EQ(codec::ForeignTextFromCodes(c.codes, 1252), c.foreign) << c.what;
}

// Bytes that these code pages leave undefined go out as the private-use characters that
// Windows reads them as (and Wine, as its MultiByteToWideChar shows), not as U+00kk, which
// Windows has no byte for there and turns into "?" or a look-alike letter.
TEST(CodeText, UndefinedBytesGoOutAsWindowsReadsThem) {
  struct Case {
    int codePage;
    int code;
    char16_t character;
  };
  const std::vector<Case> cases = {
      {1255, 0xD9, 0xF88D}, {1255, 0xDF, 0xF893}, {1255, 0xFB, 0xF894}, {1255, 0xFF, 0xF896},
      {874, 0xDB, 0xF8C1},  {874, 0xDE, 0xF8C4},  {874, 0xFC, 0xF8C5},  {874, 0xFF, 0xF8C8},
      {1257, 0xA1, 0xF8FC}, {1257, 0xA5, 0xF8FD},
      {1253, 0xAA, 0xF8F9}, {1253, 0xD2, 0xF8FA}, {1253, 0xFF, 0xF8FB},
      // Undefined bytes without a private-use character stay their C1 control.
      {1255, 0x81, 0x81},   {874, 0x99, 0x99},    {1257, 0x83, 0x83},   {1253, 0x88, 0x88},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.codePage << " code " << c.code);
    EXPECT_EQ(codec::ForeignTextFromCodes(Codes({'A', c.code, 'B'}), c.codePage),
              Codes({'A', c.character, 'B'}));
    EXPECT_EQ(codec::CodesFromForeignText(Codes({c.character}), c.codePage), Codes({c.code}));
    // From a program that has the character, not the byte: its own number all the same.
    EXPECT_EQ(codec::CodesFromForeignText(Codes({c.code}), c.codePage), Codes({c.code}));
    if (c.character != c.code) {
      EXPECT_FALSE(codec::CodeOfChar(c.codePage, static_cast<char16_t>(c.code)));
    }
  }
}

TEST(CodeText, EveryCodeSurvivesGoingOutAndComingBackInEveryCodePage) {
  std::u16string all;
  for (int k = 0; k < 256; ++k) {
    if (k != 10 && k != 13) all += static_cast<char16_t>(k);  // a lone 10 comes back as a line break
  }
  all += Codes({13, 10, 13});
  for (const int codePage : codec::TableCodePages()) {
    const std::u16string foreign = codec::ForeignTextFromCodes(all, codePage);
    for (std::size_t i = 0; i < all.size(); ++i) {
      const auto code = static_cast<unsigned char>(all[i]);
      ASSERT_EQ(foreign[i], codec::CharOfCode(codePage, code)) << codePage << " code " << int{code};
    }
    EXPECT_EQ(codec::CodesFromForeignText(foreign, codePage), all) << codePage;
  }
}

TEST(CodeText, OtherCodePages) {
  struct Case {
    const char* what;
    int codePage;
    std::u16string foreign;
    std::u16string codes;
  };
  const std::vector<Case> cases = {
      {"central european letters", 1250, u"\u0104\u015A\u0161\u00E9",
       Codes({0xA5, 0x8C, 0x9A, 0xE9})},
      {"cyrillic letters and the euro sign", 1251, u"\u0410\u0402\u044F\u20AC",
       Codes({0xC0, 0x80, 0xFF, 0x88})},
      {"an undefined byte's own character", 1251, Codes({0x98}), Codes({0x98})},
      {"windows' private use for an undefined byte", 1253, Codes({0xF8F9, 0xF8FB}),
       Codes({0xAA, 0xFF})},
      // The pane holds code k as U+00kk: a character that the code page lacks cannot stay
      // itself there and gives its own number.
      {"latin-1 without a byte gives its number", 1250, u"\u00A5\u00C8",
       Codes({0xA5, 0xC8})},
      {"without a code: kept, line breaks as ever", 1251, u"\u4E2D\n\r\u0391",
       u"\u4E2D\r\n\r\u0391"},
      {"thai", 874, u"\u0E01\u0E5B\u20AC", Codes({0xA1, 0xFB, 0x80})},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(codec::CodesFromForeignText(c.foreign, c.codePage), c.codes) << c.what;
  }
}

TEST(CodeText, ShownTextRoundTrip) {
  const std::vector<std::u16string> samples = {
      Codes({13, 10}),         Codes({13}),         Codes({10}),          Codes({10, 13}),
      Codes({13, 13, 10, 10}), Codes({0, 160, 0}), Codes({13, 10, 13, 10}), std::u16string(),
      // Characters from elsewhere that look like stand-ins, or that a text widget would
      // take for its separators, next to the codes those stand in for.
      Codes({0x240D, 13, 0x240A, 10, 0x2029, 13, 10, 0xFDD0, 0xFDD1, 0x204B, 0xFFFD}),
  };
  for (const std::u16string& codes : samples) {
    const codec::ShownText shown = codec::ShownFromCodes(codes);
    EXPECT_EQ(codec::CodesFromShown(shown.text, shown.standIns), codes);
  }
}

TEST(CodeText, WhatAWidgetShows) {
  const codec::ShownText lone = codec::ShownFromCodes(Codes({65, 13, 10, 13, 66, 10}));
  EXPECT_EQ(lone.text, u"A\u2029\u240DB\u240A");
  ASSERT_EQ(lone.standIns.size(), 2U);
  EXPECT_EQ(lone.standIns[0].position, 2);
  EXPECT_EQ(lone.standIns[0].standsFor, 13);
  EXPECT_EQ(lone.standIns[1].position, 4);
  EXPECT_EQ(lone.standIns[1].standsFor, 10);

  // From elsewhere: the control pictures show as themselves and are no stand-ins; the
  // separators a widget keeps for itself show as stand-ins for themselves.
  const codec::ShownText foreign =
      codec::ShownFromCodes(Codes({0x240D, 0x240A, 0x2029, 0xFDD0, 0xFDD1}));
  EXPECT_EQ(foreign.text, u"\u240D\u240A\u204B\uFFFD\uFFFD");
  ASSERT_EQ(foreign.standIns.size(), 3U);
  EXPECT_EQ(foreign.standIns[0].standsFor, 0x2029);
  EXPECT_EQ(foreign.standIns[1].standsFor, 0xFDD0);
  EXPECT_EQ(foreign.standIns[2].standsFor, 0xFDD1);
  EXPECT_EQ(foreign.standIns[2].position, 4);
}

TEST(CodeText, OnlyARecordMakesAStandIn) {
  // The same shown characters, once with the record and once without it.
  const std::u16string shown = u"\u240D\u240A\u2029";
  EXPECT_EQ(codec::CodesFromShown(shown, {}), Codes({0x240D, 0x240A, 13, 10}));
  EXPECT_EQ(codec::CodesFromShown(shown, Records({{0, 13}, {1, 10}})), Codes({13, 10, 13, 10}));
  // A record on a character that is not that stand-in (text typed next to one took its
  // format) changes nothing; a block separator is always a line break.
  EXPECT_EQ(codec::CodesFromShown(u"A\u2029", Records({{0, 13}, {1, 0x2029}})),
            Codes({65, 13, 10}));
  EXPECT_EQ(codec::CodeOfShownChar(0x240D, std::nullopt), 0x240D);
  EXPECT_EQ(codec::CodeOfShownChar(0x240D, 13), 13);
  EXPECT_EQ(codec::CodeOfShownChar(0x240D, 10), 0x240D);
}

// The quick test of a shown character, which lets the widget skip the record for all others,
// must take in every stand-in and the shown text of every character must not change with it.
TEST(CodeText, EveryStandInIsTakenForOne) {
  int standIns = 0;
  for (char32_t c = 0; c <= 0xFFFF; ++c) {
    const auto character = static_cast<char16_t>(c);
    if (const auto standIn = codec::StandInFor(character)) {
      EXPECT_TRUE(codec::MayBeStandIn(*standIn)) << "U+" << std::hex << static_cast<unsigned>(*standIn);
      ++standIns;
    }
    const codec::ShownText shown = codec::ShownFromCodes(std::u16string(1, character));
    const std::u16string expected(1, codec::StandInFor(character).value_or(character));
    EXPECT_EQ(shown.text, expected) << "U+" << std::hex << static_cast<unsigned>(c);
    EXPECT_EQ(shown.standIns.size(), codec::StandInFor(character) ? 1U : 0U);
  }
  EXPECT_EQ(standIns, 5);
  int taken = 0;
  for (char32_t c = 0; c <= 0xFFFF; ++c) taken += codec::MayBeStandIn(static_cast<char16_t>(c)) ? 1 : 0;
  EXPECT_EQ(taken, 4);  // 0xFFFD stands in for two characters
}

}  // namespace

