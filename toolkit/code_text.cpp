#include "toolkit/code_text.h"

#include <array>

namespace toolkit {
namespace {

constexpr char16_t kParagraphSeparator = 0x2029;
constexpr char16_t kLoneReturnStandIn = 0x240D;
constexpr char16_t kLoneLineFeedStandIn = 0x240A;
// Qt's text documents keep these for themselves.
constexpr char16_t kBeginningOfFrame = 0xFDD0;
constexpr char16_t kEndOfFrame = 0xFDD1;
constexpr char16_t kReversedPilcrow = 0x204B;
constexpr char16_t kReplacementCharacter = 0xFFFD;
constexpr char16_t kReturn = 13;
constexpr char16_t kLineFeed = 10;

// Windows-1252 for 0x80-0x9F; the unassigned five keep their own code point.
constexpr std::array<char16_t, 32> kWindows1252High{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

// Codes up to 0xFF return before the table is searched, so U+0081 stays 0x81. Above that, the
// index found gives the code: U+201C is entry 19, hence 0x80 + 19 = 0x93.
std::optional<unsigned char> CodeOfForeignChar(QChar c) {
  const char16_t u = c.unicode();
  if (u <= 0xFF) return static_cast<unsigned char>(u);
  for (std::size_t i = 0; i < kWindows1252High.size(); ++i) {
    if (kWindows1252High[i] == u) return static_cast<unsigned char>(0x80 + i);
  }
  return std::nullopt;
}

QString CodesFromForeignText(QStringView text) {
  QString codes;
  // The extra sixteenth is room for lone line feeds, each of which grows into two codes; with more
  // of them the string simply grows again.
  codes.reserve(text.size() + text.size() / 16);
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == QChar(kLineFeed)) {
      codes += QChar(kReturn);
      codes += QChar(kLineFeed);
    } else if (c == QChar(kReturn) && i + 1 < text.size() && text[i + 1] == QChar(kLineFeed)) {
      codes += QChar(kReturn);
      codes += QChar(kLineFeed);
      ++i;
    } else if (const auto code = CodeOfForeignChar(c)) {
      codes += QChar(*code);
    } else {
      codes += c;
    }
  }
  return codes;
}

QString ForeignTextFromCodes(QStringView codes) {
  QString text(codes.size(), Qt::Uninitialized);
  QChar* out = text.data();
  for (const QChar c : codes) {
    const char16_t u = c.unicode();
    *out++ = (u >= 0x80 && u <= 0x9F) ? QChar(kWindows1252High[u - 0x80]) : c;
  }
  return text;
}

std::optional<QChar> StandInFor(QChar c) {
  switch (c.unicode()) {
    case kReturn:
      return QChar(kLoneReturnStandIn);
    case kLineFeed:
      return QChar(kLoneLineFeedStandIn);
    case kParagraphSeparator:
      return QChar(kReversedPilcrow);
    case kBeginningOfFrame:
    case kEndOfFrame:
      return QChar(kReplacementCharacter);
    default:
      return std::nullopt;
  }
}

ShownText ShownFromCodes(QStringView codes) {
  ShownText shown;
  shown.text.resize(codes.size());
  QChar* const begin = shown.text.data();
  QChar* out = begin;
  for (qsizetype i = 0; i < codes.size(); ++i) {
    const QChar c = codes[i];
    if (c == QChar(kReturn) && i + 1 < codes.size() && codes[i + 1] == QChar(kLineFeed)) {
      *out++ = QChar(kParagraphSeparator);
      ++i;
    } else if (const auto standIn = StandInFor(c)) {
      // The position counts shown characters, not codes, and is taken before `out` advances: in
      // 13, 10, 13 the last 13 is recorded at 1.
      shown.standIns.push_back({out - begin, c.unicode()});
      *out++ = *standIn;
    } else {
      *out++ = c;
    }
  }
  shown.text.truncate(out - begin);
  return shown;
}

QChar CodeOfShownChar(QChar shown, std::optional<char16_t> standsFor) {
  if (standsFor && StandInFor(QChar(*standsFor)) == shown) return QChar(*standsFor);
  return shown;
}

QString CodesFromShown(const ShownText& shown) {
  // Each block separator becomes two codes.
  const QString& text = shown.text;
  QString codes(text.size() + text.count(QChar(kParagraphSeparator)), Qt::Uninitialized);
  QChar* out = codes.data();
  auto standIn = shown.standIns.begin();
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    std::optional<char16_t> record;
    // The iterator only moves forward, so records must be in ascending order with distinct
    // positions; one that is passed over would block all those after it.
    if (standIn != shown.standIns.end() && standIn->position == i) record = (standIn++)->standsFor;
    if (c == QChar(kParagraphSeparator)) {
      *out++ = QChar(kReturn);
      *out++ = QChar(kLineFeed);
    } else {
      *out++ = CodeOfShownChar(c, record);
    }
  }
  codes.truncate(out - codes.constData());
  return codes;
}

}  // namespace toolkit
