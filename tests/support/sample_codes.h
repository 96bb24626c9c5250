#pragma once
// Inputs and the expected conversion, worked out code by code from the table.

#include <string>
#include <string_view>

#include "conversion/char_table.h"
#include "tests/support/codes.h"
#include "tests/support/sample_text.h"

namespace cli_test {

using samples::ProgramTextWithStrays;
using samples::RandomCodes;
using test_support::AllCodes;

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

}  // namespace cli_test
