#pragma once
// The pure conversion step: 8-bit codes in, converted 8-bit codes out.

#include <string>
#include <string_view>

#include "conversion/char_table.h"

namespace Apis {

// Appends the conversion of `codes` to `out`. Each char of the views is one code 0-255.
// Needs BuildCharTable to have run.
void ConvertCodes(std::string_view codes, ConversionDirection direction, std::string& out);

inline std::string ConvertCodes(std::string_view codes, ConversionDirection direction) {
  std::string out;
  ConvertCodes(codes, direction, out);
  return out;
}

}  // namespace Apis
