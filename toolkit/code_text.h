#pragma once
// Program text in a pane is a sequence of 8-bit codes: code k is the character U+00kk, and
// the pair 13, 10 is a line break. Text that comes from or goes to other programs (the
// clipboard, drops, drags) is translated here and nowhere else.

#include <QString>
#include <QStringView>
#include <optional>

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

// What a text widget shows for the codes: a line break as a block separator (U+2029),
// a 13 without its 10 as U+240D, a 10 without its 13 as U+240A.
QString DisplayFromCodes(QStringView codes);
// The codes of a text widget's raw text (block separators as U+2029).
QString CodesFromDisplay(QStringView display);

// Characters without an 8-bit code, such as a pasted CJK character, are above U+00FF.
inline bool HasCode(QChar c) { return c.unicode() <= 0xFF; }

}  // namespace toolkit
