#include "codec/code_text.h"

#include <algorithm>
#include <array>

#include "codec/code_pages.h"

namespace codec {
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

constexpr bool IsHighSurrogate(char16_t c) { return (c & 0xFC00) == 0xD800; }
constexpr bool IsLowSurrogate(char16_t c) { return (c & 0xFC00) == 0xDC00; }

int& ChosenCodePage() {
  static int codePage = 0;
  return codePage;
}

SystemCodePages& System() {
  static SystemCodePages system;
  return system;
}

// The system's conversions; without a system of its own, bytes are Latin-1 and text has none.
std::u16string SystemTextOfBytes(int codePage, std::string_view bytes) {
  if (System().textOfBytes) return System().textOfBytes(codePage, bytes);
  std::u16string text(bytes.size(), u'\0');
  std::transform(bytes.begin(), bytes.end(), text.begin(),
                 [](char byte) { return static_cast<char16_t>(static_cast<unsigned char>(byte)); });
  return text;
}

std::optional<std::string> SystemBytesOfText(int codePage, std::u16string_view text) {
  if (System().bytesOfText) return System().bytesOfText(codePage, text);
  return std::nullopt;
}

bool IsLineBreakChar(char16_t c) { return c == kReturn || c == kLineFeed; }

// Coming in, line breaks first: "\r\n" and a lone "\n" are 13, 10, a lone "\r" is 13; every
// other character goes through `append(c, codes)`.
template <typename AppendCodes>
std::u16string WithLineBreaksComingIn(std::u16string_view text, AppendCodes append) {
  std::u16string codes;
  codes.reserve(text.size() + text.size() / 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == kLineFeed) {
      codes += kReturn;
      codes += kLineFeed;
    } else if (c == kReturn && i + 1 < text.size() && text[i + 1] == kLineFeed) {
      codes += kReturn;
      codes += kLineFeed;
      ++i;
    } else if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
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
void AppendSystemCodes(char16_t c, int codePage, std::u16string& codes) {
  const std::optional<std::string> bytes = SystemBytesOfText(codePage, std::u16string_view(&c, 1));
  if (!bytes || bytes->empty()) {
    codes += c;
    return;
  }
  for (const char byte : *bytes) codes += static_cast<char16_t>(static_cast<unsigned char>(byte));
}

std::u16string CodesOfBytes(std::string_view bytes) {
  std::u16string latin1(bytes.size(), u'\0');
  std::transform(bytes.begin(), bytes.end(), latin1.begin(),
                 [](char byte) { return static_cast<char16_t>(static_cast<unsigned char>(byte)); });
  return WithLineBreaksComingIn(latin1, [](char16_t c, std::u16string& codes) { codes += c; });
}

// Whether every character of the text has bytes in the code page, line breaks aside.
bool HasBytesFor(std::u16string_view text, int codePage) {
  if (!HasCodePageTable(codePage)) return SystemBytesOfText(codePage, text).has_value();
  return std::all_of(text.begin(), text.end(), [codePage](char16_t c) {
    return IsLineBreakChar(c) || CodeOfChar(codePage, c).has_value();
  });
}

}  // namespace

void UseSystemCodePages(SystemCodePages system) { System() = std::move(system); }

const SystemCodePages& SystemCodePagesInUse() { return System(); }

int DefaultCodePage() {
  if (const int ansi = System().ansiCodePage; ansi != 0) return ansi;
  const int codePage = CodePageOfLocale(LocaleOfEnvironment());
  return HasCodePageTable(codePage) ? codePage : 1252;
}

int CodePageInUse() {
  int& chosen = ChosenCodePage();
  if (chosen == 0) chosen = DefaultCodePage();
  return chosen;
}

void UseCodePage(int codePage) { ChosenCodePage() = codePage; }

std::optional<unsigned char> CodeOfForeignChar(char16_t c, int codePage) {
  if (const auto code = CodeOfChar(codePage, c)) return code;
  if (HasCode(c)) return static_cast<unsigned char>(c);
  return std::nullopt;
}

std::u16string CodesFromForeignText(std::u16string_view text, int codePage) {
  if (!HasCodePageTable(codePage)) {
    return WithLineBreaksComingIn(text, [codePage](char16_t c, std::u16string& codes) {
      AppendSystemCodes(c, codePage, codes);
    });
  }
  // A character without a code in the code page is kept as it is, as is one of U+0000-U+00FF
  // that the code page lacks, whose code is its own number.
  const CharCodes& charCodes = CharCodesOf(codePage);
  return WithLineBreaksComingIn(text, [&charCodes](char16_t c, std::u16string& codes) {
    const auto code = charCodes.Of(c);
    codes += code ? char16_t{*code} : c;
  });
}

std::u16string ForeignTextFromCodes(std::u16string_view codes, int codePage) {
  if (!HasCodePageTable(codePage)) {
    // Runs of codes are the code page's bytes; characters from elsewhere stay themselves.
    std::u16string text;
    std::size_t from = 0;
    while (from < codes.size()) {
      std::size_t to = from;
      const bool isCodes = HasCode(codes[from]);
      while (to < codes.size() && HasCode(codes[to]) == isCodes) ++to;
      const std::u16string_view run = codes.substr(from, to - from);
      if (isCodes) {
        std::string bytes(run.size(), '\0');
        std::transform(run.begin(), run.end(), bytes.begin(),
                       [](char16_t code) { return static_cast<char>(code); });
        text += SystemTextOfBytes(codePage, bytes);
      } else {
        text += run;
      }
      from = to;
    }
    return text;
  }
  std::array<char16_t, 256> chars{};
  for (std::size_t code = 0; code < chars.size(); ++code) {
    chars[code] = CharOfCode(codePage, static_cast<unsigned char>(code));
  }
  std::u16string text(codes.size(), u'\0');
  std::transform(codes.begin(), codes.end(), text.begin(),
                 [&chars](char16_t c) { return HasCode(c) ? chars[c] : c; });
  return text;
}

std::u16string CodesFromTexts(std::u16string_view unicode, const std::optional<std::string>& ansi) {
  const int codePage = CodePageInUse();
  if (ansi && codePage == System().ansiCodePage) return CodesFromAnsiText(*ansi, unicode, codePage);
  return CodesFromForeignText(unicode, codePage);
}

std::u16string CodesFromAnsiText(std::string_view bytes, std::u16string_view unicode, int codePage) {
  // Windows makes each of the two texts from the other. Where the Unicode text has
  // characters that the code page lacks, it is the original (and the ANSI text holds "?"
  // for them); otherwise the ANSI text's bytes are the codes, even where they make no
  // characters of a multi-byte code page.
  if (HasBytesFor(unicode, codePage)) return CodesOfBytes(bytes);
  return CodesFromForeignText(unicode, codePage);
}

std::string AnsiBytesOfCodes(std::u16string_view codes, int codePage) {
  std::string bytes;
  bytes.reserve(codes.size());
  for (std::size_t i = 0; i < codes.size(); ++i) {
    const char16_t c = codes[i];
    if (HasCode(c)) {
      bytes += static_cast<char>(c);
      continue;
    }
    // A character from elsewhere: its bytes, if the code page has them.
    const std::size_t length = IsHighSurrogate(c) && i + 1 < codes.size() ? 2 : 1;
    bytes += SystemBytesOfText(codePage, codes.substr(i, length)).value_or("?");
    i += length - 1;
  }
  return bytes;
}

std::optional<char16_t> StandInFor(char16_t c) {
  switch (c) {
    case kReturn:
      return kLoneReturnStandIn;
    case kLineFeed:
      return kLoneLineFeedStandIn;
    case kParagraphSeparator:
      return kReversedPilcrow;
    case kBeginningOfFrame:
    case kEndOfFrame:
      return kReplacementCharacter;
    default:
      return std::nullopt;
  }
}

std::size_t ShownFromCodes(std::u16string_view codes, char16_t* out, std::vector<StandIn>& standIns) {
  char16_t* const begin = out;
  for (std::size_t i = 0; i < codes.size(); ++i) {
    const char16_t c = codes[i];
    // Most codes stand for themselves: none between the line feed and U+2029 needs a stand-in.
    if (c > kReturn && c < kParagraphSeparator) {
      *out++ = c;
    } else if (c == kReturn && i + 1 < codes.size() && codes[i + 1] == kLineFeed) {
      *out++ = kParagraphSeparator;
      ++i;
    } else if (const auto standIn = StandInFor(c)) {
      standIns.push_back({out - begin, c});
      *out++ = *standIn;
    } else {
      *out++ = c;
    }
  }
  return static_cast<std::size_t>(out - begin);
}

ShownText ShownFromCodes(std::u16string_view codes) {
  ShownText shown;
  shown.text.resize(codes.size());
  shown.text.resize(ShownFromCodes(codes, shown.text.data(), shown.standIns));
  return shown;
}

char16_t CodeOfShownChar(char16_t shown, std::optional<char16_t> standsFor) {
  if (standsFor && StandInFor(*standsFor) == shown) return *standsFor;
  return shown;
}

std::size_t CodesFromShownSize(std::u16string_view text) {
  // Each block separator becomes two codes.
  return text.size() + static_cast<std::size_t>(std::count(text.begin(), text.end(), kParagraphSeparator));
}

void CodesFromShown(std::u16string_view text, std::span<const StandIn> standIns, char16_t* out) {
  auto standIn = standIns.begin();
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    std::optional<char16_t> record;
    if (standIn != standIns.end() && standIn->position == static_cast<std::ptrdiff_t>(i)) {
      record = (standIn++)->standsFor;
    }
    if (c == kParagraphSeparator) {
      *out++ = kReturn;
      *out++ = kLineFeed;
    } else {
      *out++ = CodeOfShownChar(c, record);
    }
  }
}

std::u16string CodesFromShown(std::u16string_view text, std::span<const StandIn> standIns) {
  std::u16string codes(CodesFromShownSize(text), u'\0');
  CodesFromShown(text, standIns, codes.data());
  return codes;
}

}  // namespace codec
