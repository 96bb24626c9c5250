#pragma once
// The Windows code pages whose characters other programs use for the 8-bit codes: one table
// per single-byte code page, and the code page that Wine gives a Unix locale.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace codec {

// A byte and a character of a code page; for a byte that the code page leaves undefined, the
// private-use character that Windows nevertheless gives it.
struct PrivateUseByte {
  unsigned char code;
  char16_t character;
};

// The single-byte Windows code pages that have a table here: 874 and 1250 to 1258.
std::span<const int> TableCodePages();
bool HasCodePageTable(int codePage);

// The character of a code in a table's code page, as Windows reads the byte. Bytes 0-0x7F
// are ASCII; a byte that the code page leaves undefined is the private-use character that
// Windows gives it (in 874, 1253, 1255 and 1257), else its own character U+00kk (for
// 0x80-0x9F the C1 control that Windows gives it).
char16_t CharOfCode(int codePage, unsigned char code);
// The code of a character in a table's code page, if it has one: the inverse of CharOfCode.
// A U+00kk whose byte is private-use there has none, as in Windows.
std::optional<unsigned char> CodeOfChar(int codePage, char16_t character);

// CodeOfChar for a whole text: one code page's codes of all 65536 characters, looked up in
// constant time.
class CharCodes {
 public:
  // The characters of 0x80-0xFF, private-use ones included.
  explicit CharCodes(std::span<const char16_t, 128> high);
  std::optional<unsigned char> Of(char16_t character) const {
    const std::uint16_t codePlusOne = codePlusOne_[character];
    if (codePlusOne == 0) return std::nullopt;
    return static_cast<unsigned char>(codePlusOne - 1);
  }

 private:
  std::vector<std::uint16_t> codePlusOne_;  // 0 for a character without a code
};
// Those of a table's code page (the Western one for a code page without a table).
const CharCodes& CharCodesOf(int codePage);

// The bytes that a table's code page leaves undefined (every other byte is a character).
std::span<const unsigned char> UndefinedCodes(int codePage);
// The private-use characters that Windows gives some of them.
std::span<const PrivateUseByte> PrivateUseBytes(int codePage);

// The Windows code page that Wine uses for a Unix locale name such as "pl_PL.UTF-8": by its
// language, 1252 for every language without one of its own, for C and POSIX, and for the
// languages whose Windows code page takes more than one byte a character.
int CodePageOfLocale(std::string_view locale);
// The locale of character handling as the C library takes it: LC_ALL, LC_CTYPE or LANG.
std::string LocaleOfEnvironment();

}  // namespace codec
