#include "tests/support/sample_text.h"

#include <random>
#include <string_view>

namespace samples {
namespace {

// std::mt19937 is specified to the bit; the distributions of the standard library are not,
// so codes are taken from the engine's output directly.
class Codes {
 public:
  explicit Codes(std::uint32_t seed) : engine_(seed) {}
  unsigned Below(unsigned bound) { return static_cast<unsigned>(engine_() % bound); }
  char Printable() { return static_cast<char>(32 + Below(95)); }
  char AnySymbol() { return static_cast<char>(128 + Below(128)); }
  char Symbol() {
    for (;;) {
      const char code = AnySymbol();
      if (static_cast<unsigned char>(code) != Apis::kCatReturnMark) return code;
    }
  }
  char SymbolOrPrintable() { return Below(8) == 0 ? Symbol() : Printable(); }
  char WithStrays() {
    const unsigned pick = Below(64);
    return pick < 6 ? AnySymbol() : pick == 6 ? '\r' : pick == 7 ? '\0' : Printable();
  }

 private:
  std::mt19937 engine_;
};

// Lines of 4 to 60 codes from `next`, each ended by `lineEnd`, cut to `size`.
template <typename Next>
std::string Lines(std::size_t size, std::string_view lineEnd, std::uint32_t seed, Next next) {
  Codes codes(seed);
  std::string text;
  text.reserve(size + 64);
  while (text.size() < size) {
    for (unsigned n = 4 + codes.Below(57); n > 0; --n) text.push_back(next(codes));
    text.append(lineEnd);
  }
  text.resize(size);
  return text;
}

constexpr std::string_view kCatLineEnd("\xB7\r\n", 3);

}  // namespace

std::string RandomCodes(std::size_t size, std::uint32_t seed) {
  Codes codes(seed);
  std::string text(size, '\0');
  for (char& c : text) c = static_cast<char>(codes.Below(256));
  return text;
}

std::string ProgramText(std::size_t size, Apis::ConversionDirection from, std::uint32_t seed) {
  const std::string_view lineEnd =
      from == Apis::ConversionDirection::CatToFxi ? kCatLineEnd : "\r\n";
  return Lines(size, lineEnd, seed, [](Codes& codes) { return codes.SymbolOrPrintable(); });
}

std::string ProgramTextWithStrays(std::size_t size, std::uint32_t seed) {
  return Lines(size, kCatLineEnd, seed, [](Codes& codes) { return codes.WithStrays(); });
}

}  // namespace samples
