// The page's way into the core and the codec: C functions that the page's script calls on
// buffers in the module's memory. Text crosses as UTF-16 code units (a JavaScript string's
// own units), so a pane's codes are characters U+0000-U+00FF and a character without a
// code is itself, as in the desktop's panes.
//
// The page's text areas show a line break (13, 10) as "\n", and a lone 13 or 10 as its
// stand-in. A character from elsewhere that looks like a stand-in is itself; the page keeps
// the places of those few ("marks") beside the text area, so that a stand-in needs no record.
#include <emscripten/emscripten.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/char_table.h"
#include "web/web_codec.h"

namespace {

std::u16string& Input() {
  static std::u16string text;
  return text;
}

std::u16string& Output() {
  static std::u16string text;
  return text;
}

std::vector<std::uint32_t>& Marks() {
  static std::vector<std::uint32_t> marks;
  return marks;
}

std::string& Bytes() {
  static std::string bytes;
  return bytes;
}

void Emit(std::u16string text) { Output() = std::move(text); }

}  // namespace

extern "C" {

// Room for `length` code units of input; the page writes them there before a call.
EMSCRIPTEN_KEEPALIVE char16_t* morvane_input(std::size_t length) {
  Input().assign(length, u'\0');
  return Input().data();
}

EMSCRIPTEN_KEEPALIVE const char16_t* morvane_output() { return Output().data(); }
EMSCRIPTEN_KEEPALIVE std::size_t morvane_output_length() { return Output().size(); }

// Room for `count` marks of input; after a call that makes marks, they are here.
EMSCRIPTEN_KEEPALIVE std::uint32_t* morvane_marks(std::size_t count) {
  Marks().assign(count, 0);
  return Marks().data();
}
EMSCRIPTEN_KEEPALIVE const std::uint32_t* morvane_marks_data() { return Marks().data(); }
EMSCRIPTEN_KEEPALIVE std::size_t morvane_marks_length() { return Marks().size(); }

// Room for `length` bytes of input (a locale name).
EMSCRIPTEN_KEEPALIVE char* morvane_bytes(std::size_t length) {
  Bytes().assign(length, '\0');
  return Bytes().data();
}

EMSCRIPTEN_KEEPALIVE void morvane_start() { Apis::BuildCharTable(); }

// The input's codes converted in the direction 0 (".cat to .fxi") or 1 (".fxi to .cat").
EMSCRIPTEN_KEEPALIVE void morvane_convert(int direction) {
  Emit(web::ConvertCodeText(Input(), direction == 0 ? Apis::ConversionDirection::CatToFxi
                                                    : Apis::ConversionDirection::FxiToCat));
}

// Other programs' text (the clipboard's, a drop's, what is typed) as codes.
EMSCRIPTEN_KEEPALIVE void morvane_codes_from_foreign(int codePage) {
  Emit(web::CodesFromForeignText(Input(), codePage));
}

// Codes as other programs' text: "\r\n" line breaks, the code page's characters.
EMSCRIPTEN_KEEPALIVE void morvane_foreign_from_codes(int codePage) {
  Emit(web::ForeignTextFromCodes(Input(), codePage));
}

// What a text area shows for the codes; the marks are the places of characters from
// elsewhere that look like stand-ins.
EMSCRIPTEN_KEEPALIVE void morvane_shown_from_codes() {
  web::AreaText shown = web::AreaFromCodes(Input());
  Emit(std::move(shown.text));
  Marks() = std::move(shown.marks);
}

// The codes of a text area's text, with the marks given through morvane_marks.
EMSCRIPTEN_KEEPALIVE void morvane_codes_from_shown() {
  Emit(web::CodesFromArea(Input(), Marks()));
}

// Whether a character of a text area would be read as a stand-in unless it is marked.
EMSCRIPTEN_KEEPALIVE int morvane_is_stand_in(int character) {
  return web::IsStandIn(static_cast<char16_t>(character)) ? 1 : 0;
}

// The code page for a locale name held in morvane_bytes ("pl_PL"), by the desktop's rule.
EMSCRIPTEN_KEEPALIVE int morvane_code_page_of_locale() {
  return web::CodePageOfLocale(std::string_view(Bytes().c_str()));
}

// The code pages that have a table: the count, then each by its index.
EMSCRIPTEN_KEEPALIVE int morvane_code_page_count() {
  return static_cast<int>(web::TableCodePages().size());
}
EMSCRIPTEN_KEEPALIVE int morvane_code_page(int index) {
  return web::TableCodePages()[static_cast<std::size_t>(index)];
}

}  // extern "C"
