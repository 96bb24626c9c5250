// The translation of text at the boundary with other programs, and of codes to what a
// text widget shows.
#include "toolkit/code_text.h"

#include "tests/support/scoped_code_page.h"
#include "toolkit/ansi_text.h"
#include "toolkit/code_pages.h"

#include <gtest/gtest.h>

#include <QMimeData>
#include <QString>
#include <vector>

namespace {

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

TEST(CodeText, EveryCodeSurvivesGoingOutAndComingBackInEveryCodePage) {
  QString all;
  for (int k = 0; k < 256; ++k) {
    if (k != 10 && k != 13) all += QChar(k);  // a lone 10 comes back as a line break
  }
  all += Codes({13, 10, 13});
  for (const int codePage : toolkit::TableCodePages()) {
    const QString foreign = toolkit::ForeignTextFromCodes(all, codePage);
    for (qsizetype i = 0; i < all.size(); ++i) {
      const auto code = static_cast<unsigned char>(all[i].unicode());
      ASSERT_EQ(foreign[i], QChar(toolkit::CharOfCode(codePage, code))) << codePage << " code " << int{code};
    }
    EXPECT_EQ(toolkit::CodesFromForeignText(foreign, codePage), all) << codePage;
  }
}

TEST(CodeText, OtherCodePages) {
  struct Case {
    const char* what;
    int codePage;
    QString foreign;
    QString codes;
  };
  const std::vector<Case> cases = {
      {"central european letters", 1250, QString::fromUtf8("\u0104\u015A\u0161\u00E9"),
       Codes({0xA5, 0x8C, 0x9A, 0xE9})},
      {"cyrillic letters and the euro sign", 1251, QString::fromUtf8("\u0410\u0402\u044F\u20AC"),
       Codes({0xC0, 0x80, 0xFF, 0x88})},
      {"an undefined byte's own character", 1251, Codes({0x98}), Codes({0x98})},
      {"windows' private use for an undefined byte", 1253, Codes({0xF8F9, 0xF8FB}),
       Codes({0xAA, 0xFF})},
      // The pane holds code k as U+00kk: a character that the code page lacks cannot stay
      // itself there and gives its own number.
      {"latin-1 without a byte gives its number", 1250, QString::fromUtf8("\u00A5\u00C8"),
       Codes({0xA5, 0xC8})},
      {"without a code: kept, line breaks as ever", 1251, QString::fromUtf8("\u4E2D\n\r\u0391"),
       QString::fromUtf8("\u4E2D\r\n\r\u0391")},
      {"thai", 874, QString::fromUtf8("\u0E01\u0E5B\u20AC"), Codes({0xA1, 0xFB, 0x80})},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(toolkit::CodesFromForeignText(c.foreign, c.codePage), c.codes) << c.what;
  }
}

TEST(CodeText, TheCodePageInUseIsTheDefaultOne) {
  // The tests' main chose 1252.
  EXPECT_EQ(toolkit::CodePageInUse(), 1252);
  EXPECT_EQ(toolkit::CodesFromForeignText(QString::fromUtf8("\u20AC\u0104")), QString::fromUtf8("\u0080\u0104"));
  const ScopedCodePage centralEuropean(1250);
  EXPECT_EQ(toolkit::CodesFromForeignText(QString::fromUtf8("\u20AC\u0104")), Codes({0x80, 0xA5}));
  EXPECT_EQ(toolkit::ForeignTextFromCodes(Codes({0xA5, 0x8C})), QString::fromUtf8("\u0104\u015A"));
  EXPECT_EQ(toolkit::CodePageInUseCaption(), QStringLiteral("codes as Windows code page 1250"));
}

TEST(CodeText, ShownTextRoundTrip) {
  const std::vector<QString> samples = {
      Codes({13, 10}),         Codes({13}),         Codes({10}),          Codes({10, 13}),
      Codes({13, 13, 10, 10}), Codes({0, 160, 0}), Codes({13, 10, 13, 10}), QString(),
      // Characters from elsewhere that look like stand-ins, or that a text widget would
      // take for its separators, next to the codes those stand in for.
      Codes({0x240D, 13, 0x240A, 10, 0x2029, 13, 10, 0xFDD0, 0xFDD1, 0x204B, 0xFFFD}),
  };
  for (const QString& codes : samples) {
    EXPECT_EQ(toolkit::CodesFromShown(toolkit::ShownFromCodes(codes)), codes);
  }
}

TEST(CodeText, WhatAWidgetShows) {
  const toolkit::ShownText lone = toolkit::ShownFromCodes(Codes({65, 13, 10, 13, 66, 10}));
  EXPECT_EQ(lone.text, QString::fromUtf8("A\u2029\u240DB\u240A"));
  ASSERT_EQ(lone.standIns.size(), 2U);
  EXPECT_EQ(lone.standIns[0].position, 2);
  EXPECT_EQ(lone.standIns[0].standsFor, 13);
  EXPECT_EQ(lone.standIns[1].position, 4);
  EXPECT_EQ(lone.standIns[1].standsFor, 10);

  // From elsewhere: the control pictures show as themselves and are no stand-ins; the
  // separators a widget keeps for itself show as stand-ins for themselves.
  const toolkit::ShownText foreign =
      toolkit::ShownFromCodes(Codes({0x240D, 0x240A, 0x2029, 0xFDD0, 0xFDD1}));
  EXPECT_EQ(foreign.text, QString::fromUtf8("\u240D\u240A\u204B\uFFFD\uFFFD"));
  ASSERT_EQ(foreign.standIns.size(), 3U);
  EXPECT_EQ(foreign.standIns[0].standsFor, 0x2029);
  EXPECT_EQ(foreign.standIns[1].standsFor, 0xFDD0);
  EXPECT_EQ(foreign.standIns[2].standsFor, 0xFDD1);
  EXPECT_EQ(foreign.standIns[2].position, 4);
}

TEST(CodeText, OnlyARecordMakesAStandIn) {
  // The same shown characters, once with the record and once without it.
  const QString shown = QString::fromUtf8("\u240D\u240A\u2029");
  EXPECT_EQ(toolkit::CodesFromShown({shown, {}}), Codes({0x240D, 0x240A, 13, 10}));
  EXPECT_EQ(toolkit::CodesFromShown({shown, {{0, 13}, {1, 10}}}), Codes({13, 10, 13, 10}));
  // A record on a character that is not that stand-in (text typed next to one took its
  // format) changes nothing; a block separator is always a line break.
  EXPECT_EQ(toolkit::CodesFromShown({QStringLiteral("A\u2029"), {{0, 13}, {1, 0x2029}}}),
            Codes({65, 13, 10}));
  EXPECT_EQ(toolkit::CodeOfShownChar(QChar(0x240D), std::nullopt), QChar(0x240D));
  EXPECT_EQ(toolkit::CodeOfShownChar(QChar(0x240D), 13), QChar(13));
  EXPECT_EQ(toolkit::CodeOfShownChar(QChar(0x240D), 10), QChar(0x240D));
}

}  // namespace

namespace {

bool HasAnsiText() {
  return !toolkit::AnsiTextMimeType().isEmpty() &&
         toolkit::CodePageInUse() == toolkit::SystemAnsiCodePage();
}

TEST(CodeTextMimeData, CarriesTheCodesOut) {
  const QString codes = Codes({0x80, 0xA5, 13, 10, 0xFF});
  QMimeData data;
  toolkit::PutCodesInMimeData(data, codes);
  EXPECT_EQ(data.text(), toolkit::ForeignTextFromCodes(codes));
  if (HasAnsiText()) {
    // Windows: the ANSI text's bytes are the codes.
    EXPECT_EQ(data.data(toolkit::AnsiTextMimeType()), QByteArray("\x80\xA5\r\n\xFF"));
  } else {
    EXPECT_EQ(data.formats(), QStringList{QStringLiteral("text/plain")});
  }
  EXPECT_EQ(toolkit::CodesFromMimeData(data), codes);
}

TEST(CodeTextMimeData, TakesTheAnsiBytesUnlessTheUnicodeTextHasMore) {
  struct Case {
    const char* what;
    int codePage;
    QByteArray bytes;
    QString unicode;
    QString codes;
  };
  const std::vector<Case> cases = {
      {"the bytes, not what they make", 1252, QByteArray("\xE9\n"), QStringLiteral("x\n"),
       Codes({0xE9, 13, 10})},
      {"the bytes with the line breaks coming in", 1251, QByteArray("\x98\r\r\n\n"),
       QString::fromUtf8("\u0098\r\r\n\n"), Codes({0x98, 13, 13, 10, 13, 10})},
      {"a character without a byte: the Unicode text", 1252, QByteArray("\x80?"),
       QString::fromUtf8("\u20AC\u4E2D"), QString::fromUtf8("\u0080\u4E2D")},
      {"a letter of another code page: the Unicode text", 1251, QByteArray("\xC0?"),
       QString::fromUtf8("\u0410\u0104"), Codes({0xC0, 0x0104})},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(toolkit::CodesFromAnsiText(c.bytes, c.unicode, c.codePage), c.codes) << c.what;
  }
}

}  // namespace
