#include "conversion/convert.h"

namespace Apis {

void ConvertCodes(std::string_view codes, ConversionDirection direction, std::string& out) {
  const bool insertsReturnMark = direction == ConversionDirection::FxiToCat;
  // Each code yields at most one code, plus the mark before a carriage return.
  const std::size_t start = out.size();
  out.resize(start + codes.size() * (insertsReturnMark ? 2 : 1));
  char* write = out.data() + start;
  for (const char c : codes) {
    const auto code = static_cast<unsigned char>(c);
    if (insertsReturnMark && code == kCarriageReturn) {
      *write++ = static_cast<char>(kCatReturnMark);
    }
    const std::int16_t mapped = LookUp(code, direction);
    if (mapped > 0) {
      *write++ = static_cast<char>(mapped);
    }
  }
  out.resize(static_cast<std::size_t>(write - out.data()));
}

}  // namespace Apis
