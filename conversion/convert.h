#pragma once
// The pure conversion step: 8-bit codes in, converted 8-bit codes out.

#include <string>
#include <string_view>
#include <vector>

#include "conversion/char_table.h"

namespace Apis {

// Appends the conversion of `codes` to `out`. Each char of the views is one code 0-255.
void ConvertCodes(std::string_view codes, ConversionDirection direction, std::string& out);

inline std::string ConvertCodes(std::string_view codes, ConversionDirection direction) {
  std::string out;
  ConvertCodes(codes, direction, out);
  return out;
}

// The ways long inputs are converted; all give the same output. ConvertCodes takes the
// fastest one the processor offers; tests and benchmarks name each one.
enum class ConvertPath { Table, Sse41, Avx2 };

// The paths this processor and build offer, slowest first; Table is always there.
std::vector<ConvertPath> ConvertPathsHere();

std::string_view NameOf(ConvertPath path);

// ConvertCodes by the given path, which must be one of ConvertPathsHere().
void ConvertCodes(std::string_view codes, ConversionDirection direction, std::string& out,
                  ConvertPath path);

// The room that ConvertCodesInto needs for `codes` codes: the output, and a few bytes past
// it that the fast paths write over.
std::size_t ConvertedSizeBound(std::size_t codes, ConversionDirection direction);

// Writes the conversion of `codes` to `out`, which has room for ConvertedSizeBound, and
// returns the end of what counts. Nothing of `out` is read or cleared first.
char* ConvertCodesInto(std::string_view codes, ConversionDirection direction, char* out);
char* ConvertCodesInto(std::string_view codes, ConversionDirection direction, char* out,
                       ConvertPath path);

}  // namespace Apis
