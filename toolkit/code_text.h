#pragma once
// Program text in a pane is a sequence of 8-bit codes: code k is the character U+00kk, and
// the pair 13, 10 is a line break. Text that comes from or goes to other programs (the
// clipboard, drops, drags) is translated here and nowhere else.

#include <QString>
#include <QStringView>
#include <optional>
#include <vector>

namespace toolkit {

// The 8-bit code of a character of other programs' text: U+0000-U+00FF are their own code,
// the Windows-1252 characters of 0x80-0x9F their Windows-1252 code; others have none.
std::optional<unsigned char> CodeOfForeignChar(QChar c);

// Coming in: as CodeOfForeignChar, with "\r\n" and a lone "\n" as a line break (13, 10) and
// a lone "\r" as 13. Characters without a code are kept as they are.
QString CodesFromForeignText(QStringView text);

// Going out: codes 0x80-0x9F as their Windows-1252 characters (the five that Windows-1252
// leaves unassigned stay U+0081...), the other codes as U+00kk, so line breaks are "\r\n".
QString ForeignTextFromCodes(QStringView codes);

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
