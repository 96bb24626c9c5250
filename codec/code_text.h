#pragma once
// Program text in a pane is a sequence of 8-bit codes: code k is the character U+00kk, and
// the pair 13, 10 is a line break. Text that comes from or goes to other programs (the
// clipboard, drops, drags) is translated here and nowhere else.

#include <QByteArray>
#include <QByteArrayView>
#include <QMimeData>
#include <QString>
#include <QStringView>
#include <optional>
#include <vector>

namespace toolkit {

// The Windows code page whose characters other programs take the codes for: 874, 1250-1258
// (a table of code_pages.h) or, on Windows, a multi-byte ANSI code page (932, 936, 949, 950).
// Chosen once at start; until then the default.
int CodePageInUse();
void UseCodePage(int codePage);
// Windows: the system's ANSI code page. Elsewhere: the one Wine gives the user's locale,
// where that is a single-byte one, and 1252 otherwise.
int DefaultCodePage();
// "codes as Windows code page 1250"
QString CodePageInUseCaption();

// The 8-bit code of a character of other programs' text in a single-byte code page: its
// byte there; a character that the code page lacks but that is U+0000-U+00FF gives its own
// number (the pane holds code k as U+00kk). Others have none.
std::optional<unsigned char> CodeOfForeignChar(QChar c, int codePage);

// Coming in: as CodeOfForeignChar (in a multi-byte code page a character may give two
// codes), with "\r\n" and a lone "\n" as a line break (13, 10) and a lone "\r" as 13.
// Characters without a code are kept as they are.
QString CodesFromForeignText(QStringView text, int codePage);
QString CodesFromForeignText(QStringView text);  // in the code page in use

// Going out: each code as the code page's character for it (a multi-byte code page's
// characters from the codes taken as its bytes), so line breaks are "\r\n"; characters
// without a code as they are.
QString ForeignTextFromCodes(QStringView codes, int codePage);
QString ForeignTextFromCodes(QStringView codes);  // in the code page in use

// The codes of text that the clipboard or a drop offers: on Windows the bytes of its ANSI
// text where that is what it holds, otherwise its Unicode text coming in as above.
QString CodesFromMimeData(const QMimeData& data);
// The codes of text that the system offers both as the bytes of its ANSI text and as Unicode
// text, in the ANSI code page.
QString CodesFromAnsiText(QByteArrayView bytes, QStringView unicode, int codePage);
// The codes of the clipboard's Unicode text and, where it has one, its ANSI text's bytes:
// those bytes where the code page in use is the system's ANSI one.
QString CodesFromTexts(QStringView unicode, const std::optional<QByteArray>& ansi);
// The codes for other programs: as Unicode text and, on Windows, as the ANSI text whose
// bytes are the codes.
void PutCodesInMimeData(QMimeData& data, QStringView codes);

// What a text widget shows in place of a character that it cannot show as itself: a 13
// without its 10 (U+240D), a 10 without its 13 (U+240A), and the characters that the
// widget would take for its own block and frame separators (U+2029 as U+204B, U+FDD0 and
// U+FDD1 as U+FFFD). The widget keeps a side record of which characters are stand-ins, so
// that the same characters arriving from elsewhere stay the characters they are.
struct StandIn {
  qsizetype position;  // in the shown text
  char16_t standsFor;
};

// Shown text with its stand-ins: a line break (13, 10) is a block separator (U+2029).
struct ShownText {
  QString text;
  std::vector<StandIn> standIns;  // in the order of their positions
};

// What a text widget shows for the codes.
ShownText ShownFromCodes(QStringView codes);
// The codes of shown text: block separators are line breaks, each recorded stand-in is the
// character it stands for, and every other character is itself.
QString CodesFromShown(const ShownText& shown);
// One shown character as a code: `standsFor` is what the side record holds for it, if
// anything. A record on a character that is not that stand-in is no stand-in.
QChar CodeOfShownChar(QChar shown, std::optional<char16_t> standsFor);
// The character that shows `c` in place of itself, if it needs one.
std::optional<QChar> StandInFor(QChar c);

// Characters without an 8-bit code, such as a pasted CJK character, are above U+00FF.
inline bool HasCode(QChar c) { return c.unicode() <= 0xFF; }

}  // namespace toolkit
