// The bytes morvane-convert writes, and where it writes them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/cli/filter_process.h"
#include "tests/support/sample_codes.h"

namespace cli_test {
namespace {

namespace fs = std::filesystem;
using Apis::ConversionDirection;

// Runs the filter as a process of its own on files in a scratch directory and compares what it
// writes with ExpectedConversion or with literal bytes. Tests put their inputs in place with
// WriteFile, describe the run by arguments or an Invocation, and read the result from an Outcome
// or from the output file. Input comes from named files, redirected standard input and pipes,
// since each must give the same bytes. Exact directory listings show that no stray file is left,
// and the last test holds peak memory against input size.
constexpr std::size_t kMiB = std::size_t{1} << 20;

struct Direction {
  const char* name;
  ConversionDirection direction;
};
// The name is what goes on the command line and the direction is what ExpectedConversion takes, so
// the two in a row must agree.
const Direction kDirections[] = {{"cat-to-fxi", ConversionDirection::CatToFxi},
                                 {"fxi-to-cat", ConversionDirection::FxiToCat}};

std::vector<int> AsInts(const std::string& bytes) {
  // Where char is signed, codes from 128 up come out negative; 0xB7 is then -73. Both sides of a
  // comparison go through here, so equality still holds.
  return {bytes.begin(), bytes.end()};  // chars as they are: enough to show a difference
}

mode_t ModeOf(const fs::path& path) {
  // Zeroed first, so that a file that cannot be examined does not yield a random mode. The mask
  // below drops the file type and keeps the permission and set-id bits.
  struct stat status {};
  ::stat(path.c_str(), &status);
  return status.st_mode & 07777;
}

class FilterConversion : public ::testing::Test, protected RunsInScratchDir {
 protected:
  // Checks status and standard error only; the caller still has to check the output. These are
  // EXPECTs, so a failure here does not stop the test.
  static void ExpectSuccess(const Outcome& outcome) {
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.err, "");
  }
};

TEST_F(FilterConversion, EveryCodeInBothDirectionsFollowsTheTable) {
  WriteFile(dir / "codes", AllCodes());
  for (const auto& [name, direction] : kDirections) {
    const Outcome outcome = RunIn({name, "codes"});
    ExpectSuccess(outcome);
    EXPECT_EQ(AsInts(outcome.out), AsInts(ExpectedConversion(AllCodes(), direction))) << name;
    // Towards .fxi 0 and 183 are dropped; towards .cat 0 is dropped and a mark is added.
    EXPECT_EQ(outcome.out.size(), direction == ConversionDirection::CatToFxi ? 254U : 256U);
  }
}

TEST_F(FilterConversion, ReturnMarkRulesFromStandardInputToStandardOutput) {
  struct Case {
    const char* direction;
    std::string input;
    std::string expected;
  };
  // A mark goes before each return and none before a lone line feed, so "\r\r" gains two. A mark
  // already there is kept as well, which is why "\xB7\r" ends up with two marks. The literal
  // "\xB7" "A\xB7" is split because the A would otherwise be read as a further hex digit, and the
  // inputs with a zero code need an explicit length.
  const std::vector<Case> cases = {
      {"fxi-to-cat", "A\r\nB", "A\xB7\r\nB"},
      {"cat-to-fxi", "A\xB7\r\nB", "A\r\nB"},
      {"cat-to-fxi", "\xB7" "A\xB7", "A"},
      {"fxi-to-cat", "\xB7\r", "\xB7\xB7\r"},
      {"fxi-to-cat", "\r\r", "\xB7\r\xB7\r"},
      {"fxi-to-cat", "\nA", "\nA"},
      {"cat-to-fxi", "^", "\xA8"},
      {"fxi-to-cat", "\xA8", "^"},
      {"cat-to-fxi", std::string("A\0B", 3), "AB"},
      {"fxi-to-cat", std::string("\0\0A", 3), "A"},
      {"cat-to-fxi", "", ""},
  };
  for (const Case& c : cases) {
    WriteFile(dir / "in", c.input);
    Invocation invocation;
    invocation.args = {c.direction};
    invocation.stdinFile = dir / "in";
    const Outcome outcome = RunFilter(invocation);
    ExpectSuccess(outcome);
    EXPECT_EQ(AsInts(outcome.out), AsInts(c.expected)) << c.direction << " of " << c.input;
  }
}

// Large inputs go through the filter a chunk at a time, from files and from pipes.
TEST_F(FilterConversion, LargeInputsConvertExactlyAcrossChunks) {
  struct Input {
    const char* what;
    std::string codes;
  };
  // With chunks of 1 MiB, the return is the last code of the first chunk, the mark the first code
  // of the second, and the final return stands alone in a third. Code that looks only within a
  // chunk, or forgets a last short one, would go wrong here.
  std::string returnAtChunkEdge(2 * kMiB + 1, 'x');
  returnAtChunkEdge[kMiB - 1] = '\r';
  returnAtChunkEdge[kMiB] = '\xB7';
  returnAtChunkEdge[2 * kMiB] = '\r';
  const std::vector<Input> inputs = {
      {"random codes, one chunk and a bit", RandomCodes(kMiB + 17, 1)},
      {"returns and marks at chunk edges", returnAtChunkEdge},
      {"program-like text over many chunks", ProgramTextWithStrays(9 * kMiB + 5, 2)},
      {"random codes over many chunks", RandomCodes(6 * kMiB + 3, 3)},
  };
  for (const Input& input : inputs) {
    WriteFile(dir / "in", input.codes);
    for (const auto& [name, direction] : kDirections) {
      const std::string expected = ExpectedConversion(input.codes, direction);
      const Outcome fromFile = RunIn({name, "in"});
      ExpectSuccess(fromFile);
      // Compared with == inside EXPECT_TRUE, so a failure prints the short label instead of
      // megabytes of codes.
      EXPECT_TRUE(fromFile.out == expected) << input.what << ", " << name << ", from the file";

      Invocation redirected;
      redirected.args = {name};
      redirected.stdinFile = dir / "in";
      const Outcome fromStdin = RunFilter(redirected);
      ExpectSuccess(fromStdin);
      EXPECT_TRUE(fromStdin.out == expected) << input.what << ", " << name << ", from stdin";

      // A pipe has no size to ask for and may deliver fewer bytes than requested, unlike the two
      // file runs above. Feed has to come before Wait, which collects the outcome.
      RunningFilter piped(WithArgs({name}));
      piped.Feed(input.codes);
      const Outcome fromPipe = piped.Wait();
      ExpectSuccess(fromPipe);
      EXPECT_TRUE(fromPipe.out == expected) << input.what << ", " << name << ", from a pipe";
    }
  }
}

TEST_F(FilterConversion, StandardInputIsReadFromWhereItStands) {
  const std::string codes = ProgramTextWithStrays(5 * kMiB, 4);
  WriteFile(dir / "in", codes);
  // None of the offsets is a multiple of 4096, the usual page size: 4097 is one past it and the
  // last is 3 past 1 MiB. A filter that started at the file's beginning, or rounded the offset
  // down, would write too much.
  for (const off_t offset : {off_t{1}, off_t{4097}, static_cast<off_t>(kMiB) + 3}) {
    Invocation invocation;
    invocation.args = {"cat-to-fxi"};
    invocation.stdinFile = dir / "in";
    invocation.stdinOffset = offset;
    const Outcome outcome = RunFilter(invocation);
    ExpectSuccess(outcome);
    EXPECT_TRUE(outcome.out ==
                ExpectedConversion(std::string_view(codes).substr(static_cast<std::size_t>(offset)),
                                   ConversionDirection::CatToFxi))
        << "from offset " << offset;
  }
}

TEST_F(FilterConversion, SeveralInputsToStandardOutputFollowOneAnother) {
  WriteFile(dir / "a", "A^\xB7\r\n");
  WriteFile(dir / "stdin", "B\x80");
  WriteFile(dir / "c", "C\xB7");
  // The "-" puts standard input between the two files. The mark in a is dropped and its ^ becomes
  // 0xA8, 0x80 becomes 0xC8, and the mark ending c vanishes, with nothing added where the inputs
  // meet.
  Invocation invocation = In({"cat-to-fxi", "a", "-", "c"});
  invocation.stdinFile = dir / "stdin";
  const Outcome outcome = RunFilter(invocation);
  ExpectSuccess(outcome);
  EXPECT_EQ(AsInts(outcome.out), AsInts("A\xA8\r\nB\xC8" "C"));
}

TEST_F(FilterConversion, SeveralInputsIntoADirectoryUnderTheirOwnNames) {
  fs::create_directories(dir / "one");
  fs::create_directories(dir / "two");
  fs::create_directories(dir / "out");
  const std::string first = ProgramTextWithStrays(3000, 5);
  const std::string second = ProgramTextWithStrays(5 * kMiB, 6);
  WriteFile(dir / "one/first.cat", first);
  WriteFile(dir / "two/second.cat", second);
  const Outcome outcome =
      RunIn({"cat-to-fxi", "one/first.cat", "two/second.cat", "--output-dir", "out"});
  ExpectSuccess(outcome);
  EXPECT_EQ(outcome.out, "");
  // The names are kept whole, .cat included, although the contents are now the other form. The
  // directories one and two are not recreated under out.
  EXPECT_EQ(NamesIn(dir / "out"), (std::vector<std::string>{"first.cat", "second.cat"}));
  EXPECT_TRUE(ReadFile(dir / "out/first.cat") ==
              ExpectedConversion(first, ConversionDirection::CatToFxi));
  EXPECT_TRUE(ReadFile(dir / "out/second.cat") ==
              ExpectedConversion(second, ConversionDirection::CatToFxi));
  EXPECT_EQ(ReadFile(dir / "one/first.cat"), first);
}

TEST_F(FilterConversion, NewOutputsGetTheUsualPermissions) {
  WriteFile(dir / "in.fxi", "A\r\n");
  // Worked out: 0666 without 022 is 0644, without 077 is 0600, and without 002 is 0664.
  for (const mode_t umask : {mode_t{022}, mode_t{077}, mode_t{002}}) {
    // The run has no --force, so the output of the round before would be refused.
    fs::remove(dir / "out.cat");
    Invocation invocation = In({"fxi-to-cat", "in.fxi", "-o", "out.cat"});
    invocation.umask = umask;
    ExpectSuccess(RunFilter(invocation));
    EXPECT_EQ(ModeOf(dir / "out.cat"), 0666 & ~umask) << "umask " << std::oct << umask;
  }
}

// Outputs are written with no name until complete, or, where a file system has no such
// files, through a named temporary file: both end the same.
TEST_F(FilterConversion, OutputFileTakesAllInputsInOrder) {
  WriteFile(dir / "a.fxi", "A\r\n");
  WriteFile(dir / "b.fxi", "\xA8");
  for (const bool named : {false, true}) {
    fs::remove(dir / "all.cat");
    Invocation invocation = In({"fxi-to-cat", "a.fxi", "b.fxi", "-o", "all.cat"});
    invocation.namedTemporary = named;
    const Outcome outcome = RunFilter(invocation);
    ExpectSuccess(outcome);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(ReadFile(dir / "all.cat"), "A\xB7\r\n^") << named;
    // The full listing also catches a temporary file left beside the output.
    EXPECT_EQ(NamesIn(dir.Path()), (std::vector<std::string>{"a.fxi", "all.cat", "b.fxi"}));
  }
}

TEST_F(FilterConversion, ForceReplacesAnOutputAndKeepsItsPermissions) {
  WriteFile(dir / "in.cat", "^");
  for (const bool named : {false, true}) {
    // Put back each round, because the round before has replaced both contents and file.
    WriteFile(dir / "out.fxi", "old contents");
    // These add up to 0640, which a new file under the common umask of 022 would not get (0644),
    // so the check below tells kept permissions from default ones.
    fs::permissions(dir / "out.fxi", fs::perms::owner_read | fs::perms::owner_write |
                                         fs::perms::group_read);
    Invocation invocation = In({"cat-to-fxi", "in.cat", "-o", "out.fxi", "--force"});
    invocation.namedTemporary = named;
    ExpectSuccess(RunFilter(invocation));
    EXPECT_EQ(ReadFile(dir / "out.fxi"), "\xA8") << named;
    EXPECT_EQ(ModeOf(dir / "out.fxi"), 0640U) << named;
    EXPECT_EQ(NamesIn(dir.Path()), (std::vector<std::string>{"in.cat", "out.fxi"}));
  }
}

// The replacement is a new file under the old name: another hard link to the old file
// keeps the old contents.
TEST_F(FilterConversion, ForceBreaksAHardLink) {
  WriteFile(dir / "in.cat", "^");
  WriteFile(dir / "out.fxi", "old");
  // Both names now share one file. Writing into it in place would change other-name.fxi too, which
  // the last check would show.
  fs::create_hard_link(dir / "out.fxi", dir / "other-name.fxi");
  ExpectSuccess(RunIn({"cat-to-fxi", "in.cat", "-o", "out.fxi", "--force"}));
  EXPECT_EQ(ReadFile(dir / "out.fxi"), "\xA8");
  EXPECT_EQ(ReadFile(dir / "other-name.fxi"), "old");
}

TEST_F(FilterConversion, DashAsOutputIsStandardOutput) {
  WriteFile(dir / "in.cat", "A\xB7\r\n^");
  for (const auto& args : {std::vector<std::string>{"cat-to-fxi", "in.cat", "-o", "-"},
                           std::vector<std::string>{"cat-to-fxi", "in.cat", "-o-"}}) {
    const Outcome outcome = RunIn(args);
    ExpectSuccess(outcome);
    EXPECT_EQ(AsInts(outcome.out), AsInts("A\r\n\xA8")) << args.back();
    // Shows that no file named "-" was made.
    EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{"in.cat"});
  }
}

TEST_F(FilterConversion, AnOutputThroughALinkReplacesTheLinkedFile) {
  WriteFile(dir / "in.cat", "^");
  WriteFile(dir / "target.fxi", "old");
  // The link's text is relative to the directory the link is in. Renaming a finished file onto
  // link.fxi itself would destroy the link and leave target.fxi old.
  fs::create_symlink("target.fxi", dir / "link.fxi");
  ExpectSuccess(RunIn({"cat-to-fxi", "in.cat", "-o", "link.fxi", "--force"}));
  EXPECT_TRUE(fs::is_symlink(dir / "link.fxi"));
  EXPECT_EQ(ReadFile(dir / "target.fxi"), "\xA8");
}

TEST_F(FilterConversion, ADeviceIsWrittenIntoWithoutForce) {
  WriteFile(dir / "in.cat", "^");
  ExpectSuccess(RunIn({"cat-to-fxi", "in.cat", "-o", "/dev/null"}));
}

TEST_F(FilterConversion, HelpAndVersion) {
  const Outcome help = RunIn({"--help"});
  ExpectSuccess(help);
  EXPECT_TRUE(help.out.starts_with(
      "Usage: morvane-convert cat-to-fxi|fxi-to-cat [INPUT...] [-o OUTPUT | --output-dir DIR]"))
      << help.out;
  EXPECT_NE(help.out.find("program text only, not the containers"), std::string::npos);
  // Help wins over everything else on the line, also as what looks like an option's value.
  EXPECT_EQ(RunIn({"frob", "--help"}).out, help.out);
  for (const char* option : {"-o", "--output-dir"}) {
    // in.cat does not exist, yet the run succeeds: help is given before any input is opened.
    const Outcome asValue = RunIn({"cat-to-fxi", "in.cat", option, "--help"});
    ExpectSuccess(asValue);
    EXPECT_EQ(asValue.out, help.out) << option;
  }
  EXPECT_EQ(RunIn({"cat-to-fxi", "-o", "--version"}).out, "morvane-convert " MORVANE_VERSION "\n");

  for (const char* option : {"--version", "-v"}) {
    const Outcome version = RunIn({option});
    ExpectSuccess(version);
    EXPECT_EQ(version.out, "morvane-convert " MORVANE_VERSION "\n") << option;
  }
  EXPECT_TRUE(NamesIn(dir.Path()).empty());
}

TEST_F(FilterConversion, MemoryStaysTheSameWhateverTheInputSize) {
  const std::string chunk = RandomCodes(kMiB, 7);
  // Returns the filter's peak memory for an input of the given size. The inner block closes the
  // file, and so flushes it, before the filter reads it.
  auto peakFor = [&](std::size_t mebibytes, bool asFile) {
    {
      std::ofstream file(dir / "in", std::ios::binary | std::ios::trunc);
      for (std::size_t i = 0; i < mebibytes; ++i) file.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    }
    if (asFile) {
      const Outcome outcome = RunIn({"fxi-to-cat", "in", "-o", "/dev/null"});
      ExpectSuccess(outcome);
      return outcome.peakMemoryKiB;
    }
    RunningFilter piped(WithArgs({"fxi-to-cat"}));
    piped.Feed(ReadFile(dir / "in"));
    const Outcome outcome = piped.Wait();
    EXPECT_EQ(outcome.exitCode, 0);
    return outcome.peakMemoryKiB;
  };
  for (const bool asFile : {true, false}) {
    // Growth is what counts: the file input grows by 152 MiB and the piped one by 56 MiB, while
    // the peak may grow by less than 16 MiB. The figures are in KiB, so 64 * 1024 is 64 MiB. A
    // filter that held its whole input would fail both ways.
    const long small = peakFor(8, asFile);
    const long large = peakFor(asFile ? 160 : 64, asFile);
    EXPECT_LT(large, 64 * 1024) << (asFile ? "file" : "pipe");
    EXPECT_LT(large - small, 16 * 1024) << (asFile ? "file" : "pipe");
  }
}

}  // namespace
}  // namespace cli_test
