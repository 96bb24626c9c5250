// The codec for Qt's strings: the code page in use, and the clipboard's and drops' data.
#include "toolkit/qt_codec.h"

#include <gtest/gtest.h>

#include <QMimeData>
#include <QString>
#include <vector>

#include "codec/convert_code_text.h"
#include "platform/platform.h"
#include "tests/support/codes.h"
#include "tests/support/scoped_code_page.h"

namespace {

constexpr auto Codes = &test_support::Codes<QString>;

TEST(QtCodec, TheCodePageInUseIsTheDefaultOne) {
  // The tests' main chose 1252.
  EXPECT_EQ(toolkit::CodePageInUse(), 1252);
  EXPECT_EQ(toolkit::CodesFromForeignText(QString::fromUtf8("\u20AC\u0104")), QString::fromUtf8("\u0080\u0104"));
  const ScopedCodePage centralEuropean(1250);
  EXPECT_EQ(toolkit::CodesFromForeignText(QString::fromUtf8("\u20AC\u0104")), Codes({0x80, 0xA5}));
  EXPECT_EQ(toolkit::ForeignTextFromCodes(Codes({0xA5, 0x8C})), QString::fromUtf8("\u0104\u015A"));
  EXPECT_EQ(toolkit::CodePageInUseCaption(), QStringLiteral("codes as Windows code page 1250"));
}

TEST(QtCodec, ConvertsAroundCharactersWithoutACode) {
  // The same as the codec's conversion, in and out of Qt's strings.
  const QString codes = QString::fromUtf8("\u00B7\r\n\u4E2D") + Codes({0xFF, 0x80});
  const std::u16string expected =
      codec::ConvertCodeText(toolkit::View(codes), Apis::ConversionDirection::FxiToCat);
  EXPECT_EQ(toolkit::ConvertCodeText(codes, Apis::ConversionDirection::FxiToCat),
            toolkit::ToQString(expected));
}

}  // namespace

namespace {

bool HasAnsiText() {
  return !platform::AnsiTextMimeType().isEmpty() &&
         toolkit::CodePageInUse() == platform::SystemAnsiCodePage();
}

TEST(CodeTextMimeData, CarriesTheCodesOut) {
  const QString codes = Codes({0x80, 0xA5, 13, 10, 0xFF});
  QMimeData data;
  toolkit::PutCodesInMimeData(data, codes);
  EXPECT_EQ(data.text(), toolkit::ForeignTextFromCodes(codes));
  if (HasAnsiText()) {
    // Windows: the ANSI text's bytes are the codes.
    EXPECT_EQ(data.data(platform::AnsiTextMimeType()), QByteArray("\x80\xA5\r\n\xFF"));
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
      // Windows reads the byte 217 of 1255 as U+F88D, so a U+00D9 has no byte there: the
      // "?" is Windows' own stand-in, and the Unicode text gives the code.
      {"a U+00kk whose byte is private-use: the Unicode text", 1255, QByteArray("A?B"),
       QString::fromUtf8("A\u00D9B"), Codes({'A', 217, 'B'})},
      {"the private-use characters: the bytes", 1255, QByteArray("\xD9\xFF"),
       QString::fromUtf8("\uF88D\uF896"), Codes({0xD9, 0xFF})},
      {"a real question mark stays 63", 1253, QByteArray("?\xAA"),
       QString::fromUtf8("?\uF8F9"), Codes({63, 0xAA})},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(toolkit::CodesFromAnsiText(c.bytes, c.unicode, c.codePage), c.codes) << c.what;
  }
}

}  // namespace
