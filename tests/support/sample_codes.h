#pragma once
// Inputs and the expected conversion, worked out code by code from the table.

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include "conversion/char_table.h"

namespace cli_test {

// The conversion as its rules state it: a mark 183 before each carriage return towards
// .cat, then the code from the table, nothing where the table says 0.
inline std::string ExpectedConversion(std::string_view codes, Apis::ConversionDirection direction) {
  std::string out;
  for (const char c : codes) {
    const auto code = static_cast<unsigned char>(c);
    if (direction == Apis::ConversionDirection::FxiToCat && code == 13) out.push_back('\xB7');
    const int mapped = Apis::LookUp(code, direction);
    if (mapped > 0) out.push_back(static_cast<char>(mapped));
  }
  return out;
}

inline std::string AllCodes() {
  std::string codes;
  for (int k = 0; k < 256; ++k) codes.push_back(static_cast<char>(k));
  return codes;
}

inline std::string RandomCodes(std::size_t size, std::uint32_t seed) {
  std::mt19937 engine(seed);
  std::string codes(size, '\0');
  for (char& c : codes) c = static_cast<char>(engine() & 0xFF);
  return codes;
}

// Lines of printable codes and symbols above 127, each ended by 183, 13, 10 as .cat text
// ends them, with a few lone returns and codes 0 among them.
inline std::string ProgramLikeCodes(std::size_t size, std::uint32_t seed) {
  std::mt19937 engine(seed);
  const auto below = [&engine](unsigned bound) { return static_cast<unsigned>(engine() % bound); };
  std::string codes;
  codes.reserve(size + 64);
  while (codes.size() < size) {
    for (unsigned n = 1 + below(60); n > 0; --n) {
      const unsigned pick = below(64);
      codes.push_back(static_cast<char>(pick < 6    ? 128 + below(128)
                                        : pick == 6 ? 13
                                        : pick == 7 ? 0
                                                    : 32 + below(95)));
    }
    codes.append("\xB7\r\n");
  }
  codes.resize(size);
  return codes;
}

}  // namespace cli_test
