#pragma once
// Conversion of a pane's text, around the pure step on 8-bit codes.

#include <string>
#include <string_view>

#include "conversion/char_table.h"

namespace codec {

// Every run of characters that have an 8-bit code goes through the pure step; a character
// without a code (only ever pasted in) passes through unchanged.
std::u16string ConvertCodeText(std::u16string_view codes, Apis::ConversionDirection direction);

}  // namespace codec
