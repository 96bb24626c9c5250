// The conversion core on inputs as long as the filter's chunks, where it takes its fast
// paths: each path the processor offers must give exactly what the rules give code by code.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "conversion/convert.h"
#include "tests/support/sample_codes.h"

namespace Apis {
// Names the path in test names and failure messages.
void PrintTo(ConvertPath path, std::ostream* out) { *out << NameOf(path); }
}  // namespace Apis

namespace cli_test {
namespace {

using Apis::ConversionDirection;
using Apis::ConvertPath;

constexpr ConversionDirection kBothDirections[] = {ConversionDirection::CatToFxi,
                                                   ConversionDirection::FxiToCat};

class ConvertAtScale : public ::testing::TestWithParam<ConvertPath> {
 protected:
  // Some cases change the table; the next one finds it as it was.
  void TearDown() override { Apis::BuildCharTable(); }

  void ExpectAsRules(const std::string& codes, const std::string& what) const {
    for (const auto direction : kBothDirections) {
      const std::string expected = ExpectedConversion(codes, direction);
      std::string converted;
      Apis::ConvertCodes(codes, direction, converted, GetParam());
      ASSERT_EQ(converted.size(), expected.size()) << what << ", direction "
                                                   << static_cast<int>(direction);
      for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(static_cast<unsigned char>(converted[i]), static_cast<unsigned char>(expected[i]))
            << what << ", direction " << static_cast<int>(direction) << ", output byte " << i;
      }
    }
  }
};

TEST_P(ConvertAtScale, EveryLengthAroundTheFastPathsEdges) {
  std::vector<std::size_t> lengths;
  for (std::size_t n = 0; n <= 600; ++n) lengths.push_back(n);
  for (const std::size_t edge : {std::size_t{16} << 10, std::size_t{64} << 10}) {
    for (std::size_t n = edge - 40; n <= edge + 40; ++n) lengths.push_back(n);
  }
  for (const std::size_t n : lengths) {
    ExpectAsRules(RandomCodes(n, static_cast<std::uint32_t>(n)), "random, " + std::to_string(n));
    ExpectAsRules(ProgramTextWithStrays(n, static_cast<std::uint32_t>(n)), "program, " + std::to_string(n));
  }
}

TEST_P(ConvertAtScale, RunsOfTheSpecialCodes) {
  struct Pattern {
    const char* what;
    std::string codes;
  };
  const std::vector<Pattern> patterns = {
      {"all 0", std::string(5000, '\0')},
      {"all 13", std::string(5000, '\r')},
      {"all 183", std::string(5000, '\xB7')},
      {"all 10", std::string(5000, '\n')},
      {"13 and 0", [] {
         std::string s;
         for (int i = 0; i < 2500; ++i) s += (i % 3 == 0) ? std::string(1, '\0') : "\r";
         return s;
       }()},
      {"every code 20 times", [] {
         std::string s;
         for (int r = 0; r < 20; ++r) s += AllCodes();
         return s;
       }()},
  };
  for (const Pattern& pattern : patterns) ExpectAsRules(pattern.codes, pattern.what);
}

TEST_P(ConvertAtScale, AppendsAfterWhatTheOutputHolds) {
  const std::string codes = ProgramTextWithStrays(100000, 9);
  for (const auto direction : kBothDirections) {
    std::string out = "kept";
    Apis::ConvertCodes(codes, direction, out, GetParam());
    EXPECT_TRUE(out == "kept" + ExpectedConversion(codes, direction));
  }
}

// Every code at every place of a 64-code block and of the next, among random codes: each
// place where a code emits nothing or gets a mark is mended on its own.
TEST_P(ConvertAtScale, EveryCodeAtEveryPlaceOfABlock) {
  const std::string around = RandomCodes(320, 5);
  for (int code = 0; code < 256; ++code) {
    for (std::size_t place = 0; place < 128; ++place) {
      std::string codes = around;
      codes[place] = static_cast<char>(code);
      ExpectAsRules(codes, "code " + std::to_string(code) + " at " + std::to_string(place));
    }
  }
}

// Input and output at any alignment: the paths load and store without regard to it, and
// write nothing in front of the output nor past the room ConvertedSizeBound asks for.
TEST_P(ConvertAtScale, AnyAlignmentAndNoWriteOutsideTheRoom) {
  constexpr char kUntouched = '\x5A';
  constexpr std::size_t kGuard = 64;
  const std::string source = ProgramTextWithStrays(2000, 21) + std::string(300, '\r');
  for (const auto direction : kBothDirections) {
    for (std::size_t inAt = 0; inAt < 64; inAt += 7) {
      for (std::size_t outAt = 0; outAt < 64; outAt += 5) {
        const std::string_view codes = std::string_view(source).substr(inAt, 1500 + outAt);
        const std::string expected = ExpectedConversion(codes, direction);
        const std::size_t room = Apis::ConvertedSizeBound(codes.size(), direction);
        std::string buffer(kGuard + outAt + room + kGuard, kUntouched);
        char* const out = buffer.data() + kGuard + outAt;
        const char* const end = Apis::ConvertCodesInto(codes, direction, out, GetParam());
        const std::string what = "input at " + std::to_string(inAt) + ", output at " +
                                 std::to_string(outAt) + ", direction " +
                                 std::to_string(static_cast<int>(direction));
        ASSERT_EQ(std::string(static_cast<const char*>(out), end), expected) << what;
        EXPECT_EQ(buffer.substr(0, kGuard + outAt), std::string(kGuard + outAt, kUntouched)) << what;
        EXPECT_EQ(buffer.substr(kGuard + outAt + room), std::string(kGuard, kUntouched)) << what;
      }
    }
  }
}

// The most a conversion can emit, twice the codes towards .cat, fits the room too.
TEST_P(ConvertAtScale, TheLargestOutputFitsTheRoom) {
  constexpr char kUntouched = '\x5A';
  for (const std::size_t n : {std::size_t{256}, std::size_t{4096} + 63}) {
    const std::string returns(n, '\r');
    const auto direction = ConversionDirection::FxiToCat;
    const std::size_t room = Apis::ConvertedSizeBound(n, direction);
    std::string buffer(room + 64, kUntouched);
    const char* const end = Apis::ConvertCodesInto(returns, direction, buffer.data(), GetParam());
    EXPECT_EQ(static_cast<std::size_t>(end - buffer.data()), 2 * n);
    EXPECT_EQ(buffer.substr(room), std::string(64, kUntouched)) << n;
  }
}

// The fast paths are built from CharTable, so they follow it whatever it holds.
TEST_P(ConvertAtScale, FollowsTheTableWhateverItHolds) {
  struct Change {
    const char* what;
    void (*apply)();
  };
  const std::vector<Change> changes = {
      {"returns emit nothing", [] { Apis::CharTable[13] = {0, 0}; }},
      {"a whole group emits nothing", [] {
         for (int k = 0x40; k < 0x50; ++k) Apis::CharTable[static_cast<std::size_t>(k)] = {0, 0};
       }},
      {"codes shifted by one", [] {
         for (int k = 1; k < 256; ++k) {
           const auto shifted = static_cast<std::int16_t>(k % 255 + 1);
           Apis::CharTable[static_cast<std::size_t>(k)] = {shifted, shifted};
         }
       }},
  };
  for (const Change& change : changes) {
    Apis::BuildCharTable();
    change.apply();
    ExpectAsRules(RandomCodes(70000, 11), change.what);
    ExpectAsRules(ProgramTextWithStrays(70000, 12), change.what);
  }
}

// Each path this processor can run is offered, so that the tests above run it here.
TEST(ConvertPaths, AreThoseTheProcessorRuns) {
  std::vector<ConvertPath> expected = {ConvertPath::Table};
#if defined(__GNUC__) && defined(__x86_64__) && !defined(MORVANE_CONVERT_PORTABLE)
  __builtin_cpu_init();
  if (__builtin_cpu_supports("sse4.1") && __builtin_cpu_supports("popcnt")) {
    expected.push_back(ConvertPath::Sse41);
  }
  if (__builtin_cpu_supports("avx2")) expected.push_back(ConvertPath::Avx2);
#endif
  EXPECT_EQ(Apis::ConvertPathsHere(), expected);
}

INSTANTIATE_TEST_SUITE_P(EveryPathHere, ConvertAtScale,
                         ::testing::ValuesIn(Apis::ConvertPathsHere()),
                         [](const ::testing::TestParamInfo<ConvertPath>& path) {
                           // Test names take letters and digits only.
                           std::string name(Apis::NameOf(path.param));
                           std::erase(name, '.');
                           return name;
                         });

}  // namespace
}  // namespace cli_test
