#pragma once
// Conversion of a pane's text, around the pure step on 8-bit codes.

#include <QString>

#include "conversion/char_table.h"

namespace Apis {

// Every run of characters that have an 8-bit code goes through the pure step; a character
// without a code (only ever pasted in) passes through unchanged.
QString ConvertCodeText(const QString& codes, ConversionDirection direction);

}  // namespace Apis
