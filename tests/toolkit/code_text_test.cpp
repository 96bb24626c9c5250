// The translation of text at the boundary with other programs, and of codes to what a
// text widget shows.
#include "toolkit/code_text.h"

#include <gtest/gtest.h>

#include <QString>
#include <vector>

namespace {

// Each number becomes one UTF-16 unit, so a 0 is a character like the rest and does not end the
// text. Numbers above 0xFFFF do not fit.
QString Codes(std::initializer_list<int> codes) {
  QString text;
  for (const int c : codes) text += QChar(c);
  return text;
}

TEST(CodeText, ComingIn) {
  struct Case {
    const char* what;
    QString foreign;
    QString codes;
  };
  // In "\r\r\n" only the second 13 pairs with the 10, so the result is 13, 13, 10; putting a 13
  // before every 10 would give one 13 too many. U+1F600 is two units in a QString, and both must
  // stay.
  const std::vector<Case> cases = {
      {"latin-1 keeps its code", QString::fromUtf8("A\u00B7\u00E9\u00FF"), Codes({65, 183, 233, 255})},
      {"euro sign", QString::fromUtf8("\u20AC"), Codes({128})},
      {"windows-1252 quotes and dashes", QString::fromUtf8("\u201C\u2013\u2014\u0178"),
       Codes({147, 150, 151, 159})},
      {"unassigned five are their own code", Codes({0x81, 0x8D, 0x8F, 0x90, 0x9D}),
       Codes({0x81, 0x8D, 0x8F, 0x90, 0x9D})},
      {"crlf is a line break", QStringLiteral("a\r\nb"), Codes({97, 13, 10, 98})},
      {"lone lf is a line break", QStringLiteral("a\nb"), Codes({97, 13, 10, 98})},
      {"lone cr stays 13", QStringLiteral("a\rb"), Codes({97, 13, 98})},
      {"cr cr lf", QStringLiteral("\r\r\n"), Codes({13, 13, 10})},
      {"nul kept", Codes({0, 65, 0}), Codes({0, 65, 0})},
      {"no code: kept as it is", QString::fromUtf8("x\u4E2D\U0001F600"),
       QString::fromUtf8("x\u4E2D\U0001F600")},
  };
  for (const Case& c : cases) EXPECT_EQ(toolkit::CodesFromForeignText(c.foreign), c.codes) << c.what;
}

TEST(CodeText, GoingOut) {
  struct Case {
    const char* what;
    QString codes;
    QString foreign;
  };
  // The five codes that windows-1252 leaves unassigned map to the characters of the same number,
  // so they must pass unchanged between neighbours that do not.
  const std::vector<Case> cases = {
      {"0x80-0x9f as windows-1252", Codes({0x80, 0x85, 0x99, 0x9F}),
       QString::fromUtf8("\u20AC\u2026\u2122\u0178")},
      {"unassigned five stay", Codes({0x81, 0x8D, 0x8F, 0x90, 0x9D}),
       Codes({0x81, 0x8D, 0x8F, 0x90, 0x9D})},
      {"others as themselves", Codes({0, 65, 0xA0, 0xB7, 0xFF}), Codes({0, 65, 0xA0, 0xB7, 0xFF})},
      {"line break as crlf", Codes({65, 13, 10}), QStringLiteral("A\r\n")},
      {"no code: as it is", QString::fromUtf8("\u4E2D"), QString::fromUtf8("\u4E2D")},
  };
  for (const Case& c : cases) EXPECT_EQ(toolkit::ForeignTextFromCodes(c.codes), c.foreign) << c.what;
}

TEST(CodeText, EveryCodeSurvivesGoingOutAndComingBack) {
  QString all;
  for (int k = 0; k < 256; ++k) {
    if (k != 10 && k != 13) all += QChar(k);  // a lone 10 comes back as a line break
  }
  // The final 13 has no 10 after it, so it tests a lone 13 right behind a line break.
  all += Codes({13, 10, 13});
  EXPECT_EQ(toolkit::CodesFromForeignText(toolkit::ForeignTextFromCodes(all)), all);
}

TEST(CodeText, DisplayRoundTrip) {
  // The order decides: 10, 13 is two lone codes, while 13, 13, 10, 10 is a lone 13, a line break
  // and a lone 10.
  const std::vector<QString> samples = {
      Codes({13, 10}),         Codes({13}),         Codes({10}),          Codes({10, 13}),
      Codes({13, 13, 10, 10}), Codes({0, 160, 0}), Codes({13, 10, 13, 10}), QString(),
  };
  for (const QString& codes : samples) {
    EXPECT_EQ(toolkit::CodesFromDisplay(toolkit::DisplayFromCodes(codes)), codes);
  }
  // The round trip would also hold if neither function changed anything, so this pins the shown
  // form: six codes become five characters, as the pair 13, 10 turns into one U+2029.
  EXPECT_EQ(toolkit::DisplayFromCodes(Codes({65, 13, 10, 13, 66, 10})),
            QString::fromUtf8("A\u2029\u240DB\u240A"));
}

}  // namespace
