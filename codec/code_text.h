#pragma once
// Program text in a pane is a sequence of 8-bit codes: code k is the character U+00kk, and
// the pair 13, 10 is a line break. Text that comes from or goes to other programs (the
// clipboard, drops, drags) is translated here and nowhere else. Texts are UTF-16, as the
// window's are, so that an adapter hands them over without converting them.

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace codec {

// Characters without an 8-bit code, such as a pasted CJK character, are above U+00FF.
constexpr bool HasCode(char16_t c) { return c <= 0xFF; }

// The system's own 8-bit text, where it has one (Windows): its ANSI code page and its
// conversion for the code pages that have no table here (the multi-byte ones). The
// platform layer lends it before the first translation; without it there is none.
struct SystemCodePages {
  // The system's ANSI code page; 0 where the system has none.
  int ansiCodePage = 0;
  // The text that the bytes make in the code page, as the system converts them.
  std::function<std::u16string(int codePage, std::string_view bytes)> textOfBytes;
  // The bytes of the text in the code page; none when a character has no bytes there.
  std::function<std::optional<std::string>(int codePage, std::u16string_view text)> bytesOfText;
};
void UseSystemCodePages(SystemCodePages system);
const SystemCodePages& SystemCodePagesInUse();

// The Windows code page whose characters other programs take the codes for: 874, 1250-1258
// (a table of code_pages.h) or, on Windows, a multi-byte ANSI code page (932, 936, 949, 950).
// Chosen once at start; until then the default.
int CodePageInUse();
void UseCodePage(int codePage);
// Windows: the system's ANSI code page. Elsewhere: the one Wine gives the user's locale,
// where that is a single-byte one, and 1252 otherwise.
int DefaultCodePage();

// The 8-bit code of a character of other programs' text in a single-byte code page: its
// byte there; a character that the code page lacks but that is U+0000-U+00FF gives its own
// number (the pane holds code k as U+00kk). Others have none.
std::optional<unsigned char> CodeOfForeignChar(char16_t c, int codePage);

// Coming in: as CodeOfForeignChar (in a multi-byte code page a character may give two
// codes), with "\r\n" and a lone "\n" as a line break (13, 10) and a lone "\r" as 13.
// Characters without a code are kept as they are.
std::u16string CodesFromForeignText(std::u16string_view text, int codePage);

// Going out: each code as the code page's character for it (a multi-byte code page's
// characters from the codes taken as its bytes), so line breaks are "\r\n"; characters
// without a code as they are.
std::u16string ForeignTextFromCodes(std::u16string_view codes, int codePage);

// The codes of text that the system offers both as the bytes of its ANSI text and as Unicode
// text, in the ANSI code page.
std::u16string CodesFromAnsiText(std::string_view bytes, std::u16string_view unicode, int codePage);
// The codes of the clipboard's Unicode text and, where it has one, its ANSI text's bytes:
// those bytes where the code page in use is the system's ANSI one.
std::u16string CodesFromTexts(std::u16string_view unicode, const std::optional<std::string>& ansi);
// The ANSI text whose bytes are the codes; a character from elsewhere as its bytes in the
// code page, or "?" where it has none.
std::string AnsiBytesOfCodes(std::u16string_view codes, int codePage);

// What a text widget shows in place of a character that it cannot show as itself: a 13
// without its 10 (U+240D), a 10 without its 13 (U+240A), and the characters that the
// widget would take for its own block and frame separators (U+2029 as U+204B, U+FDD0 and
// U+FDD1 as U+FFFD). The widget keeps a side record of which characters are stand-ins, so
// that the same characters arriving from elsewhere stay the characters they are.
struct StandIn {
  std::ptrdiff_t position;  // in the shown text
  char16_t standsFor;
};

// Shown text with its stand-ins: a line break (13, 10) is a block separator (U+2029).
struct ShownText {
  std::u16string text;
  std::vector<StandIn> standIns;  // in the order of their positions
};

// What a text widget shows for the codes.
ShownText ShownFromCodes(std::u16string_view codes);
// The same into `out`, which has room for as many characters as there are codes; gives the
// number of characters shown and adds the stand-ins to `standIns`. Lets an adapter fill a
// string of its own without a copy.
std::size_t ShownFromCodes(std::u16string_view codes, char16_t* out, std::vector<StandIn>& standIns);
// The codes of shown text: block separators are line breaks, each recorded stand-in is the
// character it stands for, and every other character is itself.
std::u16string CodesFromShown(std::u16string_view text, std::span<const StandIn> standIns);
// The same into `out`, which has room for CodesFromShownSize(text) codes.
std::size_t CodesFromShownSize(std::u16string_view text);
void CodesFromShown(std::u16string_view text, std::span<const StandIn> standIns, char16_t* out);
// One shown character as a code: `standsFor` is what the side record holds for it, if
// anything. A record on a character that is not that stand-in is no stand-in.
char16_t CodeOfShownChar(char16_t shown, std::optional<char16_t> standsFor);
// The character that shows `c` in place of itself, if it needs one.
std::optional<char16_t> StandInFor(char16_t c);
// Whether `c` is one of the characters that StandInFor gives: only those need a look at
// the side record.
constexpr bool MayBeStandIn(char16_t c) {
  return c >= 0x204B && (c == 0x240D || c == 0x240A || c == 0x204B || c == 0xFFFD);
}

}  // namespace codec
