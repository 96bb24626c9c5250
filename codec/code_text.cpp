#include "toolkit/code_text.h"

#include <algorithm>
#include <array>

#include "toolkit/ansi_text.h"
#include "toolkit/code_pages.h"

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

int& ChosenCodePage() {
  static int codePage = 0;
  return codePage;
}

bool IsLineBreakChar(QChar c) { return c == QChar(kReturn) || c == QChar(kLineFeed); }

// Coming in, line breaks first: "\r\n" and a lone "\n" are 13, 10, a lone "\r" is 13; every
// other character goes through `append(c, codes)`.
template <typename AppendCodes>
QString WithLineBreaksComingIn(QStringView text, AppendCodes append) {
  QString codes;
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
    } else if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      // No code page has a byte for a character beyond the first 65536.
      codes += c;
      codes += text[++i];
    } else {
      append(c, codes);
    }
  }
  return codes;
}

// A multi-byte code page by the system's conversion: one character, one or two codes.
void AppendSystemCodes(QChar c, int codePage, QString& codes) {
  const std::optional<QByteArray> bytes = SystemBytesOfText(codePage, QStringView(&c, 1));
  if (!bytes || bytes->isEmpty()) {
    codes += c;
    return;
  }
  for (const char byte : *bytes) codes += QChar(static_cast<unsigned char>(byte));
}

QString CodesOfBytes(QByteArrayView bytes) {
  return WithLineBreaksComingIn(QString::fromLatin1(bytes), [](QChar c, QString& codes) { codes += c; });
}

// Whether every character of the text has bytes in the code page, line breaks aside.
bool HasBytesFor(QStringView text, int codePage) {
  if (!HasCodePageTable(codePage)) return SystemBytesOfText(codePage, text).has_value();
  return std::all_of(text.begin(), text.end(), [codePage](QChar c) {
    return IsLineBreakChar(c) || CodeOfChar(codePage, c.unicode()).has_value();
  });
}

QByteArray BytesOfCodes(QStringView codes, int codePage) {
  QByteArray bytes;
  bytes.reserve(codes.size());
  for (qsizetype i = 0; i < codes.size(); ++i) {
    const QChar c = codes[i];
    if (HasCode(c)) {
      bytes += static_cast<char>(c.unicode());
      continue;
    }
    // A character from elsewhere: its bytes, if the code page has them.
    const qsizetype length = c.isHighSurrogate() && i + 1 < codes.size() ? 2 : 1;
    bytes += SystemBytesOfText(codePage, codes.mid(i, length)).value_or(QByteArrayLiteral("?"));
    i += length - 1;
  }
  return bytes;
}

}  // namespace

int DefaultCodePage() {
  if (const int ansi = SystemAnsiCodePage(); ansi != 0) return ansi;
  const int codePage = CodePageOfLocale(LocaleOfEnvironment());
  return HasCodePageTable(codePage) ? codePage : 1252;
}

int CodePageInUse() {
  int& chosen = ChosenCodePage();
  if (chosen == 0) chosen = DefaultCodePage();
  return chosen;
}

void UseCodePage(int codePage) { ChosenCodePage() = codePage; }

QString CodePageInUseCaption() {
  return QStringLiteral("codes as Windows code page %1").arg(CodePageInUse());
}

std::optional<unsigned char> CodeOfForeignChar(QChar c, int codePage) {
  if (const auto code = CodeOfChar(codePage, c.unicode())) return code;
  if (HasCode(c)) return static_cast<unsigned char>(c.unicode());
  return std::nullopt;
}

QString CodesFromForeignText(QStringView text, int codePage) {
  if (!HasCodePageTable(codePage)) {
    return WithLineBreaksComingIn(text, [codePage](QChar c, QString& codes) {
      AppendSystemCodes(c, codePage, codes);
    });
  }
  return WithLineBreaksComingIn(text, [codePage](QChar c, QString& codes) {
    const auto code = CodeOfForeignChar(c, codePage);
    codes += code ? QChar(*code) : c;
  });
}

QString CodesFromForeignText(QStringView text) { return CodesFromForeignText(text, CodePageInUse()); }

QString ForeignTextFromCodes(QStringView codes, int codePage) {
  if (!HasCodePageTable(codePage)) {
    // Runs of codes are the code page's bytes; characters from elsewhere stay themselves.
    QString text;
    qsizetype from = 0;
    while (from < codes.size()) {
      qsizetype to = from;
      const bool isCodes = HasCode(codes[from]);
      while (to < codes.size() && HasCode(codes[to]) == isCodes) ++to;
      const QStringView run = codes.sliced(from, to - from);
      text += isCodes ? SystemTextOfBytes(codePage, run.toLatin1()) : run.toString();
      from = to;
    }
    return text;
  }
  std::array<QChar, 256> chars;
  for (std::size_t code = 0; code < chars.size(); ++code) {
    chars[code] = QChar(CharOfCode(codePage, static_cast<unsigned char>(code)));
  }
  QString text(codes.size(), Qt::Uninitialized);
  QChar* out = text.data();
  for (const QChar c : codes) *out++ = HasCode(c) ? chars[c.unicode()] : c;
  return text;
}

QString ForeignTextFromCodes(QStringView codes) { return ForeignTextFromCodes(codes, CodePageInUse()); }

QString CodesFromMimeData(const QMimeData& data) {
  const QString ansi = AnsiTextMimeType();
  std::optional<QByteArray> bytes;
  if (!ansi.isEmpty() && data.hasFormat(ansi)) bytes = data.data(ansi);
  return CodesFromTexts(data.text(), bytes);
}

QString CodesFromTexts(QStringView unicode, const std::optional<QByteArray>& ansi) {
  const int codePage = CodePageInUse();
  if (ansi && codePage == SystemAnsiCodePage()) return CodesFromAnsiText(*ansi, unicode, codePage);
  return CodesFromForeignText(unicode, codePage);
}

QString CodesFromAnsiText(QByteArrayView bytes, QStringView unicode, int codePage) {
  // Windows makes each of the two texts from the other. Where the Unicode text has
  // characters that the code page lacks, it is the original (and the ANSI text holds "?"
  // for them); otherwise the ANSI text's bytes are the codes, even where they make no
  // characters of a multi-byte code page.
  if (HasBytesFor(unicode, codePage)) return CodesOfBytes(bytes);
  return CodesFromForeignText(unicode, codePage);
}

void PutCodesInMimeData(QMimeData& data, QStringView codes) {
  const int codePage = CodePageInUse();
  data.setText(ForeignTextFromCodes(codes, codePage));
  const QString ansi = AnsiTextMimeType();
  if (codePage == SystemAnsiCodePage() && !ansi.isEmpty()) data.setData(ansi, BytesOfCodes(codes, codePage));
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
