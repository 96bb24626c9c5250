// The page's way into the core and the codec: C functions that the page's script calls on
// buffers in the module's memory. Text crosses as UTF-16 code units (a JavaScript string's
// own units), so a pane's codes are characters U+0000-U+00FF and a character without a code
// is itself, as in the desktop's panes.
//
// A text area shows a line break as "\n" where the codec's shown text has a block separator
// (U+2029); one character for one, so the stand-ins' places are the same in both. A stand-in
// crosses as two numbers: its place in the shown text and the character it stands for.
#include <emscripten/emscripten.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "codec/code_pages.h"
#include "codec/code_text.h"
#include "codec/convert_code_text.h"
#include "conversion/char_table.h"

namespace {

constexpr char16_t kBlockSeparator = 0x2029;
constexpr char16_t kAreaLineBreak = u'\n';

struct Buffers {
  std::u16string input;
  std::u16string output;
  std::vector<std::uint32_t> standInsIn;   // place, character: two numbers a stand-in
  std::vector<std::uint32_t> standInsOut;  // likewise
  std::string bytes;
};

Buffers& Io() {
  static Buffers buffers;
  return buffers;
}

int CodePageOrDefault(int codePage) { return codec::HasCodePageTable(codePage) ? codePage : 1252; }

std::u16string AreaFromShown(std::u16string text) {
  for (char16_t& c : text) {
    if (c == kBlockSeparator) c = kAreaLineBreak;
  }
  return text;
}

std::u16string ShownFromArea(std::u16string_view area) {
  std::u16string text(area);
  for (char16_t& c : text) {
    if (c == kAreaLineBreak) c = kBlockSeparator;
  }
  return text;
}

bool IsWellFormed(std::u16string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c < 0xD800 || c > 0xDFFF) continue;
    if (c > 0xDBFF || i + 1 == text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) return false;
    ++i;
  }
  return true;
}

Apis::ConversionDirection ToDirection(int direction) {
  return direction == 0 ? Apis::ConversionDirection::CatToFxi : Apis::ConversionDirection::FxiToCat;
}

std::vector<codec::StandIn> StandInsIn() {
  const std::vector<std::uint32_t>& flat = Io().standInsIn;
  std::vector<codec::StandIn> standIns;
  standIns.reserve(flat.size() / 2);
  for (std::size_t i = 0; i + 1 < flat.size(); i += 2) {
    standIns.push_back({static_cast<std::ptrdiff_t>(flat[i]), static_cast<char16_t>(flat[i + 1])});
  }
  return standIns;
}

// The output: what a text area shows for the codes, with its stand-ins.
void ShowCodes(std::u16string_view codes) {
  codec::ShownText shown = codec::ShownFromCodes(codes);
  Io().output = AreaFromShown(std::move(shown.text));
  Io().standInsOut.clear();
  Io().standInsOut.reserve(shown.standIns.size() * 2);
  for (const codec::StandIn& standIn : shown.standIns) {
    Io().standInsOut.push_back(static_cast<std::uint32_t>(standIn.position));
    Io().standInsOut.push_back(standIn.standsFor);
  }
}

}  // namespace

extern "C" {

// Room for `length` code units of input; the page writes them there before a call.
EMSCRIPTEN_KEEPALIVE char16_t* morvane_input(std::size_t length) {
  Io().input.assign(length, u'\0');
  return Io().input.data();
}

EMSCRIPTEN_KEEPALIVE const char16_t* morvane_output() { return Io().output.data(); }
EMSCRIPTEN_KEEPALIVE std::size_t morvane_output_length() { return Io().output.size(); }
// Whether the output is well-formed UTF-16 (no lone surrogate), which the browser's own
// decoder then reads as it is.
EMSCRIPTEN_KEEPALIVE int morvane_output_is_well_formed() { return IsWellFormed(Io().output) ? 1 : 0; }

// Room for `count` stand-ins of input (two numbers each).
EMSCRIPTEN_KEEPALIVE std::uint32_t* morvane_stand_ins_input(std::size_t count) {
  Io().standInsIn.assign(count * 2, 0);
  return Io().standInsIn.data();
}
EMSCRIPTEN_KEEPALIVE const std::uint32_t* morvane_stand_ins_output() { return Io().standInsOut.data(); }
EMSCRIPTEN_KEEPALIVE std::size_t morvane_stand_ins_output_count() { return Io().standInsOut.size() / 2; }

// Room for `length` bytes of input (a locale name); after morvane_bytes_of_codes, the bytes.
EMSCRIPTEN_KEEPALIVE char* morvane_bytes(std::size_t length) {
  Io().bytes.assign(length, '\0');
  return Io().bytes.data();
}
EMSCRIPTEN_KEEPALIVE const char* morvane_bytes_data() { return Io().bytes.data(); }
EMSCRIPTEN_KEEPALIVE std::size_t morvane_bytes_length() { return Io().bytes.size(); }

EMSCRIPTEN_KEEPALIVE void morvane_start() { Apis::BuildCharTable(); }

// The input's codes converted in the direction 0 (".cat to .fxi") or 1 (".fxi to .cat").
EMSCRIPTEN_KEEPALIVE void morvane_convert(int direction) {
  Io().output = codec::ConvertCodeText(Io().input, ToDirection(direction));
}

// Other programs' text (the clipboard's, a drop's, what is typed) as codes.
EMSCRIPTEN_KEEPALIVE void morvane_codes_from_foreign(int codePage) {
  Io().output = codec::CodesFromForeignText(Io().input, CodePageOrDefault(codePage));
}

// Codes as other programs' text: "\r\n" line breaks, the code page's characters.
EMSCRIPTEN_KEEPALIVE void morvane_foreign_from_codes(int codePage) {
  Io().output = codec::ForeignTextFromCodes(Io().input, CodePageOrDefault(codePage));
}

// The bytes of a file that holds the codes; a character without a code as its bytes in the
// code page, or "?".
EMSCRIPTEN_KEEPALIVE void morvane_bytes_of_codes(int codePage) {
  Io().bytes = codec::AnsiBytesOfCodes(Io().input, CodePageOrDefault(codePage));
}


// What a text area shows for the codes, with its stand-ins.
EMSCRIPTEN_KEEPALIVE void morvane_shown_from_codes() { ShowCodes(Io().input); }

// The codes of a text area's text, with its stand-ins given through morvane_stand_ins_input.
EMSCRIPTEN_KEEPALIVE void morvane_codes_from_shown() {
  Io().output = codec::CodesFromShown(ShownFromArea(Io().input), StandInsIn());
}

// "Convert!" in one call, since a large text crosses between the page and the module far
// slower than it converts: a text area's text and stand-ins in, the other text area's out.
EMSCRIPTEN_KEEPALIVE void morvane_convert_shown(int direction) {
  const std::u16string codes = codec::CodesFromShown(ShownFromArea(Io().input), StandInsIn());
  ShowCodes(codec::ConvertCodeText(codes, ToDirection(direction)));
}

// The code of one character of a text area, 0 for none; `standsFor` is what its stand-in
// record holds, 0 for no record. A character without a code gives itself (above 0xFF).
EMSCRIPTEN_KEEPALIVE int morvane_code_of_shown(int character, int standsFor) {
  const char16_t shown = static_cast<char16_t>(character);
  if (shown == kAreaLineBreak) return Apis::kCarriageReturn;
  const std::optional<char16_t> record =
      standsFor == 0 ? std::nullopt : std::optional<char16_t>(static_cast<char16_t>(standsFor));
  return codec::CodeOfShownChar(shown, record);
}

// The code page for the locale name held in morvane_bytes ("pl_PL"), by the desktop's rule.
EMSCRIPTEN_KEEPALIVE int morvane_code_page_of_locale() {
  return CodePageOrDefault(codec::CodePageOfLocale(std::string_view(Io().bytes.c_str())));
}

// The code pages that have a table: the count, then each by its index.
EMSCRIPTEN_KEEPALIVE int morvane_code_page_count() {
  return static_cast<int>(codec::TableCodePages().size());
}
EMSCRIPTEN_KEEPALIVE int morvane_code_page(int index) {
  return codec::TableCodePages()[static_cast<std::size_t>(index)];
}

}  // extern "C"
