#pragma once
// Texts of chosen codes, one character for each code 0-255, as any of the strings the
// tests compare: std::string (the default), std::u16string or QString.

#include <initializer_list>
#include <string>

namespace test_support {

template <typename Text = std::string>
Text Codes(std::initializer_list<int> codes) {
  Text text;
  for (const int c : codes) text.push_back(static_cast<typename Text::value_type>(c));
  return text;
}

// Every code once, from 0 to 255.
template <typename Text = std::string>
Text AllCodes() {
  Text text;
  for (int k = 0; k < 256; ++k) text.push_back(static_cast<typename Text::value_type>(k));
  return text;
}

}  // namespace test_support
