// Each code page's table against the system's own conversion: on Windows its
// MultiByteToWideChar and WideCharToMultiByte, elsewhere glibc's iconv. All 256 codes to
// characters and back, and the bytes that the code page leaves undefined.
#include "codec/code_pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <iconv.h>
#endif

namespace {

// An empty value removes the variable.
void SetVariable(const char* name, const std::string& value) {
#ifdef _WIN32
  _putenv_s(name, value.c_str());
#else
  if (value.empty()) {
    unsetenv(name);
  } else {
    setenv(name, value.c_str(), 1);
  }
#endif
}

bool IsUndefined(int codePage, int code) {
  const auto undefined = codec::UndefinedCodes(codePage);
  return std::find(undefined.begin(), undefined.end(), code) != undefined.end();
}

// For the comparisons with the system's tables, which the WebAssembly build has not.
#ifndef __EMSCRIPTEN__
std::optional<char16_t> PrivateUseOf(int codePage, int code) {
  for (const codec::PrivateUseByte& byte : codec::PrivateUseBytes(codePage)) {
    if (byte.code == code) return byte.character;
  }
  return std::nullopt;
}
#endif

#ifdef _WIN32

// The system's characters for one byte; none where it calls the byte invalid.
std::optional<std::vector<int>> SystemChars(int codePage, unsigned char code, DWORD flags) {
  const char byte = static_cast<char>(code);
  wchar_t chars[4] = {};
  const int count = MultiByteToWideChar(static_cast<UINT>(codePage), flags, &byte, 1, chars, 4);
  if (count == 0) return std::nullopt;
  return std::vector<int>(chars, chars + count);
}

// The system's bytes for one character; none where it has none (no "?" in its place).
std::optional<std::string> SystemBytes(int codePage, int character) {
  const auto wide = static_cast<wchar_t>(character);
  char bytes[4] = {};
  BOOL usedDefault = FALSE;
  const int count = WideCharToMultiByte(static_cast<UINT>(codePage), WC_NO_BEST_FIT_CHARS, &wide, 1,
                                        bytes, 4, nullptr, &usedDefault);
  if (count == 0 || usedDefault) return std::nullopt;
  return std::string(bytes, bytes + count);
}

TEST(CodePageTables, AreWindowsOwnConversion) {
  for (const int codePage : codec::TableCodePages()) {
    for (int code = 0; code < 256; ++code) {
      const auto byte = static_cast<unsigned char>(code);
      const int character = codec::CharOfCode(codePage, byte);
      const auto strict = SystemChars(codePage, byte, MB_ERR_INVALID_CHARS);
      if (IsUndefined(codePage, code)) {
        // Windows gives an undefined byte its C1 control or a private-use character.
        const auto privateUse = PrivateUseOf(codePage, code);
        EXPECT_EQ(character, privateUse.value_or(code)) << codePage << " undefined " << code;
        if (privateUse) {
          // Its U+00kk is no character of the code page.
          EXPECT_FALSE(SystemBytes(codePage, code)) << codePage << " " << code;
          EXPECT_FALSE(strict) << codePage << " " << code;
          EXPECT_EQ(SystemChars(codePage, byte, 0), std::vector<int>{*privateUse}) << codePage << " " << code;
          EXPECT_EQ(SystemBytes(codePage, *privateUse), std::string(1, static_cast<char>(code)))
              << codePage << " " << code;
        } else {
          EXPECT_EQ(strict, std::vector<int>{character}) << codePage << " " << code;
          EXPECT_EQ(SystemBytes(codePage, character), std::string(1, static_cast<char>(code)))
              << codePage << " back " << code;
        }
        continue;
      }
      EXPECT_FALSE(PrivateUseOf(codePage, code)) << codePage << " " << code;
      EXPECT_EQ(strict, std::vector<int>{character}) << codePage << " code " << code;
      EXPECT_EQ(SystemBytes(codePage, character), std::string(1, static_cast<char>(code)))
          << codePage << " back " << code;
    }
  }
}

#elif !defined(__EMSCRIPTEN__)  // The WebAssembly build's C library has no Windows code pages.

// glibc's iconv for one byte of "CPnnnn", or for one character into it.
class Iconv {
 public:
  Iconv(const std::string& to, const std::string& from) : cd_(iconv_open(to.c_str(), from.c_str())) {}
  ~Iconv() {
    if (Opened()) iconv_close(cd_);
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;
  bool Opened() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // The converted bytes; none where iconv refuses the input (EILSEQ, its mark of a byte
  // that the code page leaves undefined).
  std::optional<std::string> Convert(const std::string& input) {
    std::string in = input;
    char out[16] = {};
    char* inPointer = in.data();
    size_t inLeft = in.size();
    char* outPointer = out;
    size_t outLeft = sizeof out;
    if (iconv(cd_, &inPointer, &inLeft, &outPointer, &outLeft) == static_cast<size_t>(-1)) {
      iconv(cd_, nullptr, nullptr, nullptr, nullptr);
      return std::nullopt;
    }
    // 1255 and 1258 hold a letter back for a mark that may follow: flush it out.
    iconv(cd_, nullptr, nullptr, &outPointer, &outLeft);
    return std::string(out, outPointer);
  }

 private:
  iconv_t cd_;
};

std::string Utf16(int character) {
  return std::string{static_cast<char>(character & 0xFF), static_cast<char>(character >> 8)};
}

// Windows gives this byte a character that glibc's table leaves out.
constexpr int kHebrewWindowsOnly = 0xCA;
constexpr char16_t kHebrewPointQamatsQatan = 0x05BA;

TEST(CodePageTables, AreGlibcsIconvWithWindowsUndefinedBytes) {
  for (const int codePage : codec::TableCodePages()) {
    const std::string name = "CP" + std::to_string(codePage);
    Iconv decode("UTF-16LE", name);
    Iconv encode(name, "UTF-16LE");
    ASSERT_TRUE(decode.Opened() && encode.Opened()) << "iconv has no " << name;
    for (int code = 0; code < 256; ++code) {
      const auto byte = static_cast<unsigned char>(code);
      const int character = codec::CharOfCode(codePage, byte);
      const auto chars = decode.Convert(std::string(1, static_cast<char>(code)));
      if (IsUndefined(codePage, code)) {
        EXPECT_FALSE(chars) << name << ": iconv has a character for undefined " << code;
        EXPECT_EQ(character, PrivateUseOf(codePage, code).value_or(code)) << name << " undefined " << code;
        continue;
      }
      if (codePage == 1255 && code == kHebrewWindowsOnly) {
        EXPECT_FALSE(chars) << name << " " << code;
        EXPECT_EQ(character, static_cast<int>(kHebrewPointQamatsQatan));
        continue;
      }
      EXPECT_EQ(chars, Utf16(character)) << name << " code " << code;
      EXPECT_EQ(encode.Convert(Utf16(character)), std::string(1, static_cast<char>(code)))
          << name << " back " << code;
    }
  }
}

#endif

TEST(CodePageTables, TakeEveryCodeToOneCharacterAndBack) {
  for (const int codePage : codec::TableCodePages()) {
    std::vector<char16_t> seen;
    for (int code = 0; code < 256; ++code) {
      const char16_t character = codec::CharOfCode(codePage, static_cast<unsigned char>(code));
      EXPECT_EQ(std::count(seen.begin(), seen.end(), character), 0) << codePage << " " << code;
      seen.push_back(character);
      EXPECT_EQ(codec::CodeOfChar(codePage, character), code) << codePage << " " << code;
    }
    // Windows' private-use characters of undefined bytes come in as those bytes.
    for (const codec::PrivateUseByte& byte : codec::PrivateUseBytes(codePage)) {
      EXPECT_TRUE(IsUndefined(codePage, byte.code)) << codePage << " " << byte.code;
      EXPECT_EQ(codec::CodeOfChar(codePage, byte.character), byte.code) << codePage;
    }
    EXPECT_FALSE(codec::CodeOfChar(codePage, 0x4E2D)) << codePage;
  }
  EXPECT_TRUE(codec::HasCodePageTable(1250));
  EXPECT_FALSE(codec::HasCodePageTable(932));
  EXPECT_FALSE(codec::HasCodePageTable(1249));
}

TEST(CodePageOfLocale, FollowsTheLanguageAsWineDoes) {
  struct Case {
    const char* locale;
    int codePage;
  };
  const std::vector<Case> cases = {
      {"pl_PL.UTF-8", 1250}, {"cs_CZ", 1250},      {"hu_HU.ISO-8859-2", 1250}, {"ro_RO", 1250},
      {"sr_RS@latin", 1250}, {"ru_RU.UTF-8", 1251}, {"uk_UA", 1251},          {"sr_RS", 1251},
      {"bg_BG.CP1251", 1251}, {"el_GR.UTF-8", 1253}, {"tr_TR", 1254},        {"az_AZ", 1254},
      {"he_IL", 1255},       {"ar_EG.UTF-8", 1256}, {"fa_IR", 1256},          {"lt_LT", 1257},
      {"lv_LV", 1257},       {"et_EE", 1257},       {"vi_VN", 1258},          {"th_TH.UTF-8", 874},
      {"en_US.UTF-8", 1252}, {"de_DE@euro", 1252},  {"C", 1252},              {"POSIX", 1252},
      {"C.UTF-8", 1252},     {"", 1252},
      // Windows' code pages of these take two bytes a character: not for the codes.
      {"ja_JP.UTF-8", 1252}, {"zh_CN.GB18030", 1252}, {"ko_KR", 1252},      {"zh_TW", 1252},
  };
  for (const Case& c : cases) EXPECT_EQ(codec::CodePageOfLocale(c.locale), c.codePage) << c.locale;
}

TEST(CodePageOfLocale, TheLocaleIsLcAllThenLcCtypeThenLang) {
  const char* const names[] = {"LC_ALL", "LC_CTYPE", "LANG"};
  std::string saved[3];
  for (int i = 0; i < 3; ++i) {
    if (const char* value = std::getenv(names[i])) saved[i] = value;
  }
  struct Case {
    const char* lcAll;
    const char* lcCtype;
    const char* lang;
    const char* locale;
  };
  const std::vector<Case> cases = {
      {"el_GR", "ru_RU", "pl_PL", "el_GR"},
      {"", "ru_RU", "pl_PL", "ru_RU"},
      {"", "", "pl_PL", "pl_PL"},
      {"", "", "", "C"},
  };
  for (const Case& c : cases) {
    const char* values[] = {c.lcAll, c.lcCtype, c.lang};
    for (int i = 0; i < 3; ++i) SetVariable(names[i], values[i]);
    EXPECT_EQ(codec::LocaleOfEnvironment(), c.locale);
  }
  for (int i = 0; i < 3; ++i) SetVariable(names[i], saved[i]);
}

}  // namespace
