#pragma once
// The codec (codec/code_text.h, codec/convert_code_text.h) for Qt's strings: the windows'
// texts are UTF-16, as the codec's are, so a text goes in without being converted. The
// system's own code pages (Windows' ANSI text) are lent to the codec from the platform layer
// before the first translation.

#include <QByteArray>
#include <QByteArrayView>
#include <QMimeData>
#include <QString>
#include <QStringView>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "codec/code_text.h"
#include "conversion/char_table.h"

namespace toolkit {

inline std::u16string_view View(QStringView text) {
  return {text.utf16(), static_cast<std::size_t>(text.size())};
}
inline QString ToQString(std::u16string_view text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// As codec::HasCode.
inline bool HasCode(QChar c) { return codec::HasCode(c.unicode()); }

// The code page in use, as the codec has it, once it knows the system's.
int CodePageInUse();
void UseCodePage(int codePage);
int DefaultCodePage();
// "codes as Windows code page 1250"
QString CodePageInUseCaption();

std::optional<unsigned char> CodeOfForeignChar(QChar c, int codePage);
QString CodesFromForeignText(QStringView text, int codePage);
QString CodesFromForeignText(QStringView text);  // in the code page in use
QString ForeignTextFromCodes(QStringView codes, int codePage);
QString ForeignTextFromCodes(QStringView codes);  // in the code page in use

// The codes of text that the clipboard or a drop offers: on Windows the bytes of its ANSI
// text where that is what it holds, otherwise its Unicode text coming in.
QString CodesFromMimeData(const QMimeData& data);
QString CodesFromAnsiText(QByteArrayView bytes, QStringView unicode, int codePage);
QString CodesFromTexts(QStringView unicode, const std::optional<QByteArray>& ansi);
// The codes for other programs: as Unicode text and, on Windows, as the ANSI text whose
// bytes are the codes.
void PutCodesInMimeData(QMimeData& data, QStringView codes);

// What a text widget shows for the codes, with its stand-ins (codec::ShownText).
using StandIn = codec::StandIn;
struct ShownText {
  QString text;
  std::vector<StandIn> standIns;  // in the order of their positions
};
ShownText ShownFromCodes(QStringView codes);
QString CodesFromShown(const ShownText& shown);
QChar CodeOfShownChar(QChar shown, std::optional<char16_t> standsFor);
std::optional<QChar> StandInFor(QChar c);

// As codec::ConvertCodeText.
QString ConvertCodeText(QStringView codes, Apis::ConversionDirection direction);

}  // namespace toolkit
