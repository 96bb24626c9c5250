/*
 * Cuts UTF-16 text at characters above U+00FF, narrows the runs between them to bytes for
 * Apis::ConvertCodes and widens the results; that step maps each code regardless of its
 * neighbours, so the cuts change nothing.
 */
#include "codec/convert_code_text.h"

#include <algorithm>
#include <string>

#include "codec/code_text.h"
#include "conversion/convert.h"

namespace codec {
namespace {

void AppendConverted(std::u16string_view run, Apis::ConversionDirection direction,
                     std::string& bytes, std::string& scratch, std::u16string& out) {
  // Every character of the run has a code.
  bytes.resize(run.size());
  std::transform(run.begin(), run.end(), bytes.begin(), [](char16_t c) { return static_cast<char>(c); });
  // ConvertCodes appends, so the previous run's output has to go first.
  scratch.clear();
  Apis::ConvertCodes(bytes, direction, scratch);
  const std::size_t at = out.size();
  out.resize(at + scratch.size());
  // By way of unsigned char: where char is signed, code 200 would otherwise widen to 0xFFC8.
  std::transform(scratch.begin(), scratch.end(), out.begin() + static_cast<std::ptrdiff_t>(at),
                 [](char code) { return static_cast<char16_t>(static_cast<unsigned char>(code)); });
}

}  // namespace

std::u16string ConvertCodeText(std::u16string_view codes, Apis::ConversionDirection direction) {
  std::u16string out;
  out.reserve(codes.size() + codes.size() / 8);
  std::string bytes;
  std::string scratch;
  std::size_t runStart = 0;
  // The extra pass at i == size converts the last run: for "a", U+4E2D, "b", the runs are
  // converted at i = 1 and i = 3.
  for (std::size_t i = 0; i <= codes.size(); ++i) {
    if (i < codes.size() && HasCode(codes[i])) continue;
    if (i > runStart) AppendConverted(codes.substr(runStart, i - runStart), direction, bytes, scratch, out);
    if (i < codes.size()) out += codes[i];
    runStart = i + 1;
  }
  return out;
}

}  // namespace codec
