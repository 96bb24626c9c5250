#pragma once
// Reproducible inputs for the tests and the benchmarks: uniformly random codes, and text
// shaped like a calculator program (short lines of printable codes with symbols above 127).

#include <cstddef>
#include <cstdint>
#include <string>

#include "conversion/char_table.h"

namespace samples {

std::string RandomCodes(std::size_t size, std::uint32_t seed = 1);

// Program text in the encoding `from` converts from: lines of 4 to 60 codes, about one in
// eight a symbol above 127, each line ended as that format ends it (.cat: 183, 13, 10;
// .fxi: 13, 10).
std::string ProgramText(std::size_t size, Apis::ConversionDirection from, std::uint32_t seed = 1);

// .cat program text with what trips a conversion up among the codes of its lines: marks
// 183 away from a carriage return, lone carriage returns and codes 0.
std::string ProgramTextWithStrays(std::size_t size, std::uint32_t seed);

}  // namespace samples
