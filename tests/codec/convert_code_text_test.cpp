// A pane's text through the conversion: runs of codes go through it, characters without a
// code pass through unchanged.
#include "codec/convert_code_text.h"

#include <gtest/gtest.h>

#include <string>

#include "conversion/convert.h"

namespace {

std::u16string Widened(const std::string& codes) {
  std::u16string text;
  for (const char c : codes) text += static_cast<char16_t>(static_cast<unsigned char>(c));
  return text;
}

TEST(ConvertCodeText, RunsOfCodesConvertAndOtherCharactersPassThrough) {
  std::string all;
  for (int k = 0; k < 256; ++k) all += static_cast<char>(k);
  for (const auto direction : {Apis::ConversionDirection::CatToFxi, Apis::ConversionDirection::FxiToCat}) {
    const std::u16string converted = Widened(Apis::ConvertCodes(all, direction));
    // U+0100 is the first character without a code; a pair of surrogates passes as two.
    const std::u16string text = Widened(all) + u"\u0100" + Widened(all) + u"\U0001F600\u4E2D";
    EXPECT_EQ(codec::ConvertCodeText(text, direction),
              converted + u"\u0100" + converted + u"\U0001F600\u4E2D")
        << static_cast<int>(direction);
  }
  EXPECT_EQ(codec::ConvertCodeText(u"", Apis::ConversionDirection::FxiToCat), u"");
  EXPECT_EQ(codec::ConvertCodeText(u"\u4E2D", Apis::ConversionDirection::FxiToCat), u"\u4E2D");
}

}  // namespace
