/*
 * Makes repeatable input from a seed: either codes over the whole byte range, or lines of
 * printable characters and symbols with the line ends of the direction's source encoding, cut to
 * the size asked for.
 */
#include "bench/sample_text.h"

#include <random>
#include <string_view>

namespace bench {
namespace {

// std::mt19937 is specified to the bit; the distributions of the standard library are not,
// so codes are taken from the engine's output directly.
class Codes {
 public:
  explicit Codes(std::uint32_t seed) : engine_(seed) {}
  unsigned Below(unsigned bound) { return static_cast<unsigned>(engine_() % bound); }
  char Printable() { return static_cast<char>(32 + Below(95)); }
  char Symbol() {
    // Draws again on the return mark, so that it never turns up inside a line.
    for (;;) {
      const auto code = static_cast<unsigned char>(128 + Below(128));
      if (code != Apis::kCatReturnMark) return static_cast<char>(code);
    }
  }

 private:
  std::mt19937 engine_;
};

}  // namespace

std::string RandomCodes(std::size_t size, std::uint32_t seed) {
  Codes codes(seed);
  std::string text(size, '\0');
  for (char& c : text) c = static_cast<char>(codes.Below(256));
  return text;
}

std::string ProgramText(std::size_t size, Apis::ConversionDirection from, std::uint32_t seed) {
  const std::string_view lineEnd =
      from == Apis::ConversionDirection::CatToFxi ? std::string_view("\xB7\r\n", 3) : "\r\n";
  Codes codes(seed);
  std::string text;
  // The last line starts at size - 1 at the latest and adds up to 60 codes and 3 for its end: size
  // + 62 fits.
  text.reserve(size + 64);
  while (text.size() < size) {
    for (unsigned n = 4 + codes.Below(57); n > 0; --n) {
      text.push_back(codes.Below(8) == 0 ? codes.Symbol() : codes.Printable());
    }
    text.append(lineEnd);
  }
  // The cut may fall inside a line or its end.
  text.resize(size);
  return text;
}

}  // namespace bench
