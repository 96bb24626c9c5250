// What morvane-convert does when something is wrong: one line on standard error, the exit
// status, and no partial output, an old output left as it was.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/cli/filter_process.h"
#include "tests/support/sample_codes.h"

namespace cli_test {
namespace {

namespace fs = std::filesystem;
using Apis::ConversionDirection;

constexpr std::size_t kMiB = std::size_t{1} << 20;

std::string Line(const std::string& name, const std::string& reason) {
  return "morvane-convert: " + name + ": " + reason + "\n";
}
std::string Line(const std::string& name, int error) { return Line(name, std::strerror(error)); }

const std::string kExistsAlready = "exists already; use --force to replace it";
const std::string kIsAnInput = "is also an input; an input is never written over";
const std::string kNotWritten = "not written, as an input could not be read";

class FilterErrors : public ::testing::Test {
 protected:
  void SetUp() override {
    Apis::BuildCharTable();
    WriteFile(dir / "good.cat", kGood);
  }

  Invocation In(std::vector<std::string> args) const {
    Invocation invocation;
    invocation.args = std::move(args);
    invocation.workDir = dir.Path();
    return invocation;
  }
  Outcome RunIn(std::vector<std::string> args) const { return RunFilter(In(std::move(args))); }

  // Files the unprivileged filter can read and directories it can write.
  void PrepareForUnprivileged() const {
    if (!PermissionsCanBeTested()) GTEST_SKIP() << "cannot run the filter as an ordinary user";
    dir.OpenToEveryone();
  }

  const std::string kGood = "Lbl 1^\xB7\r\n";
  const std::string kGoodConverted = "Lbl 1\xA8\r\n";
  ScratchDir dir;
};

TEST_F(FilterErrors, UsageErrorsWriteNothing) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::string hint = "the first argument is cat-to-fxi or fxi-to-cat";
  const std::vector<Case> cases = {
      {{}, Line("direction", "missing; " + hint + " (try --help)")},
      {{"-o", "out"}, Line("direction", "missing; " + hint + " (try --help)")},
      {{"good.cat"}, Line("good.cat", "not a direction; " + hint)},
      {{"cat-to-fxi", "--frob", "good.cat", "-o", "out"}, Line("--frob", "unknown option (try --help)")},
      {{"cat-to-fxi", "-x"}, Line("-x", "unknown option (try --help)")},
      {{"cat-to-fxi", "good.cat", "-o"}, Line("-o", "needs a file name")},
      {{"cat-to-fxi", "good.cat", "--output-dir"}, Line("--output-dir", "needs a directory")},
      {{"cat-to-fxi", "good.cat", "-o", "a", "-o", "b"}, Line("-o", "given more than once")},
      {{"cat-to-fxi", "good.cat", "-o", "out", "--output-dir", "."},
       Line("--output-dir", "cannot be used together with -o")},
      {{"cat-to-fxi", "-", "--output-dir", "."},
       Line("-", "standard input has no file name to use in --output-dir")},
      {{"cat-to-fxi", "good.cat", "sub/good.cat", "--output-dir", "out"},
       Line("sub/good.cat", "has the same file name as good.cat; both would be written to the same file")},
  };
  const auto before = NamesIn(dir.Path());
  for (const Case& c : cases) {
    const Outcome outcome = RunIn(c.args);
    std::string shown;
    for (const auto& arg : c.args) shown += arg + " ";
    EXPECT_EQ(outcome.exitCode, 2) << shown;
    EXPECT_EQ(outcome.err, c.message) << shown;
    EXPECT_EQ(outcome.out, "") << shown;
    EXPECT_EQ(NamesIn(dir.Path()), before) << shown;
  }
}

// A bad input among good ones: reported, the others converted, exit status 1.
TEST_F(FilterErrors, BadInputsAreReportedAndTheOthersConverted) {
  struct Case {
    const char* what;
    std::string input;
    std::string message;
    bool needsPermissions;
  };
  fs::create_directory(dir / "folder");
  WriteFile(dir / "secret.cat", "secret");
  fs::permissions(dir / "secret.cat", fs::perms::none);
  const std::vector<Case> cases = {
      {"missing", "missing.cat", Line("missing.cat", ENOENT), false},
      {"a directory", "folder", Line("folder", EISDIR), false},
      {"unreadable", "secret.cat", Line("secret.cat", EACCES), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needsPermissions) {
      PrepareForUnprivileged();
      if (IsSkipped()) return;
    }
    auto run = [&](std::vector<std::string> args) {
      Invocation invocation = In(std::move(args));
      invocation.unprivileged = c.needsPermissions;
      return RunFilter(invocation);
    };

    const Outcome toStdout = run({"cat-to-fxi", c.input, "good.cat"});
    EXPECT_EQ(toStdout.exitCode, 1);
    EXPECT_EQ(toStdout.err, c.message);
    EXPECT_EQ(toStdout.out, kGoodConverted);

    fs::create_directory(dir / "out");
    fs::permissions(dir / "out", fs::perms::all);
    const Outcome toDir = run({"cat-to-fxi", c.input, "good.cat", "--output-dir", "out"});
    EXPECT_EQ(toDir.exitCode, 1);
    EXPECT_EQ(toDir.err, c.message);
    EXPECT_EQ(NamesIn(dir / "out"), std::vector<std::string>{"good.cat"});
    EXPECT_EQ(ReadFile(dir / "out/good.cat"), kGoodConverted);
    fs::remove_all(dir / "out");

    // One output for all inputs: written only when every input could be read.
    const Outcome toNewFile = run({"cat-to-fxi", "good.cat", c.input, "-o", "all.fxi"});
    EXPECT_EQ(toNewFile.exitCode, 1);
    EXPECT_EQ(toNewFile.err, c.message + Line("all.fxi", kNotWritten));
    EXPECT_FALSE(fs::exists(dir / "all.fxi"));

    WriteFile(dir / "all.fxi", "old");
    fs::permissions(dir / "all.fxi", fs::perms::all);
    const Outcome toOldFile = run({"cat-to-fxi", "good.cat", c.input, "-o", "all.fxi", "--force"});
    EXPECT_EQ(toOldFile.exitCode, 1);
    EXPECT_EQ(ReadFile(dir / "all.fxi"), "old");
    fs::remove(dir / "all.fxi");
  }
  fs::permissions(dir / "secret.cat", fs::perms::owner_all);
  EXPECT_EQ(NamesIn(dir.Path()), (std::vector<std::string>{"folder", "good.cat", "secret.cat"}));
}

TEST_F(FilterErrors, AnExistingOutputIsKeptWithoutForce) {
  WriteFile(dir / "out.fxi", "old");
  const Outcome toFile = RunIn({"cat-to-fxi", "good.cat", "-o", "out.fxi"});
  EXPECT_EQ(toFile.exitCode, 1);
  EXPECT_EQ(toFile.err, Line("out.fxi", kExistsAlready));
  EXPECT_EQ(ReadFile(dir / "out.fxi"), "old");

  fs::create_directories(dir / "out");
  fs::create_directories(dir / "in");
  WriteFile(dir / "in/new.cat", "^");
  WriteFile(dir / "in/kept.cat", "^");
  WriteFile(dir / "out/kept.cat", "old");
  const Outcome toDir = RunIn({"cat-to-fxi", "in/kept.cat", "in/new.cat", "--output-dir", "out"});
  EXPECT_EQ(toDir.exitCode, 1);
  EXPECT_EQ(toDir.err, Line("out/kept.cat", kExistsAlready));
  EXPECT_EQ(ReadFile(dir / "out/kept.cat"), "old");
  EXPECT_EQ(ReadFile(dir / "out/new.cat"), "\xA8");
  EXPECT_EQ(NamesIn(dir / "out"), (std::vector<std::string>{"kept.cat", "new.cat"}));
}

TEST_F(FilterErrors, AnInputIsNeverWrittenOverEvenWithForce) {
  fs::create_directories(dir / "sub");
  WriteFile(dir / "sub/other.cat", "other");
  fs::create_hard_link(dir / "good.cat", dir / "hard.cat");
  fs::create_symlink("good.cat", dir / "soft.cat");
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"the same name", {"good.cat", "-o", "good.cat"}, Line("good.cat", kIsAnInput)},
      {"another path", {"good.cat", "-o", "sub/../good.cat"}, Line("sub/../good.cat", kIsAnInput)},
      {"a hard link", {"good.cat", "-o", "hard.cat"}, Line("hard.cat", kIsAnInput)},
      {"a symbolic link", {"good.cat", "-o", "soft.cat"}, Line("soft.cat", kIsAnInput)},
      {"a link as the input", {"soft.cat", "-o", "good.cat"}, Line("good.cat", kIsAnInput)},
      {"the second of several", {"sub/other.cat", "good.cat", "-o", "good.cat"},
       Line("good.cat", kIsAnInput)},
      {"its own directory", {"good.cat", "--output-dir", "."}, Line("./good.cat", kIsAnInput)},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"fxi-to-cat", "--force"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Outcome outcome = RunIn(args);
    EXPECT_EQ(outcome.exitCode, 1) << c.what;
    EXPECT_EQ(outcome.err, c.message) << c.what;
    EXPECT_EQ(ReadFile(dir / "good.cat"), kGood) << c.what;
    EXPECT_EQ(ReadFile(dir / "sub/other.cat"), "other") << c.what;
  }

  Invocation fromStdin = In({"fxi-to-cat", "-o", "hard.cat", "--force"});
  fromStdin.stdinFile = dir / "good.cat";
  const Outcome stdinIsOutput = RunFilter(fromStdin);
  EXPECT_EQ(stdinIsOutput.exitCode, 1);
  EXPECT_EQ(stdinIsOutput.err, Line("hard.cat", kIsAnInput));

  Invocation appended = In({"fxi-to-cat", "good.cat", "sub/other.cat"});
  appended.stdoutFile = dir / "good.cat";
  appended.appendToStdoutFile = true;
  const Outcome stdoutIsInput = RunFilter(appended);
  EXPECT_EQ(stdoutIsInput.exitCode, 1);
  EXPECT_EQ(stdoutIsInput.err,
            Line("good.cat", "is also the standard output; an input is never written over"));
  EXPECT_EQ(ReadFile(dir / "good.cat"), kGood + "other");  // the other input was converted
  EXPECT_EQ(NamesIn(dir.Path()), (std::vector<std::string>{"good.cat", "hard.cat", "soft.cat", "sub"}));
}

TEST_F(FilterErrors, AFullDiskOnStandardOutputIsReported) {
  WriteFile(dir / "large.cat", ProgramLikeCodes(6 * kMiB, 1));
  for (const char* input : {"good.cat", "large.cat"}) {
    Invocation invocation = In({"cat-to-fxi", input, "good.cat"});
    invocation.stdoutFile = "/dev/full";
    const Outcome outcome = RunFilter(invocation);
    EXPECT_EQ(outcome.exitCode, 1) << input;
    // The first failed write ends the run: the second input is not tried.
    EXPECT_EQ(outcome.err, Line("standard output", ENOSPC)) << input;
  }
}

// A limit on the file size makes writing fail part way, as a full disk does.
TEST_F(FilterErrors, AFailedWriteLeavesNoPartialOutputAndTheOldOneIntact) {
  constexpr rlim_t kLimit = 64 * 1024;
  WriteFile(dir / "medium.cat", ProgramLikeCodes(kMiB, 2));
  WriteFile(dir / "large.cat", ProgramLikeCodes(6 * kMiB, 3));
  for (const char* input : {"medium.cat", "large.cat"}) {
    SCOPED_TRACE(input);
    WriteFile(dir / "out.fxi", "old");
    Invocation toFile = In({"cat-to-fxi", input, "-o", "out.fxi", "--force"});
    toFile.fileSizeLimit = kLimit;
    const Outcome outcome = RunFilter(toFile);
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.err, Line("out.fxi", EFBIG));
    EXPECT_EQ(ReadFile(dir / "out.fxi"), "old");
    EXPECT_EQ(NamesIn(dir.Path()),
              (std::vector<std::string>{"good.cat", "large.cat", "medium.cat", "out.fxi"}));
  }

  fs::create_directory(dir / "out");
  WriteFile(dir / "out/large.cat", "old");
  Invocation toDir = In({"cat-to-fxi", "large.cat", "good.cat", "--output-dir", "out", "--force"});
  toDir.fileSizeLimit = kLimit;
  const Outcome outcome = RunFilter(toDir);
  EXPECT_EQ(outcome.exitCode, 1);
  EXPECT_EQ(outcome.err, Line("out/large.cat", EFBIG));
  EXPECT_EQ(ReadFile(dir / "out/large.cat"), "old");
  EXPECT_EQ(ReadFile(dir / "out/good.cat"), kGoodConverted);
  EXPECT_EQ(NamesIn(dir / "out"), (std::vector<std::string>{"good.cat", "large.cat"}));
}

TEST_F(FilterErrors, AnOutputThatCannotBeCreatedIsReported) {
  PrepareForUnprivileged();
  if (IsSkipped()) return;
  fs::create_directory(dir / "locked");
  fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec |
                                      fs::perms::group_read | fs::perms::group_exec |
                                      fs::perms::others_read | fs::perms::others_exec);
  for (const auto& args : {std::vector<std::string>{"cat-to-fxi", "good.cat", "-o", "locked/out.fxi"},
                           std::vector<std::string>{"cat-to-fxi", "good.cat", "--output-dir", "locked"}}) {
    Invocation invocation = In(args);
    invocation.unprivileged = true;
    const Outcome outcome = RunFilter(invocation);
    EXPECT_EQ(outcome.exitCode, 1) << args.back();
    EXPECT_EQ(outcome.err, Line(args.back() == "locked" ? "locked/good.cat" : "locked/out.fxi", EACCES));
    EXPECT_TRUE(NamesIn(dir / "locked").empty());
  }
}

TEST_F(FilterErrors, OutputsWhereThereIsNoPlaceForThem) {
  fs::create_directory(dir / "folder");
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"cat-to-fxi", "good.cat", "-o", "nowhere/out.fxi"}, Line("nowhere/out.fxi", ENOENT)},
      {{"cat-to-fxi", "good.cat", "-o", "folder"}, Line("folder", EISDIR)},
      {{"cat-to-fxi", "good.cat", "-o", "folder", "--force"}, Line("folder", EISDIR)},
      {{"cat-to-fxi", "good.cat", "--output-dir", "nowhere"}, Line("nowhere", ENOENT)},
      {{"cat-to-fxi", "good.cat", "--output-dir", "good.cat"}, Line("good.cat", ENOTDIR)},
  };
  for (const Case& c : cases) {
    const Outcome outcome = RunIn(c.args);
    EXPECT_EQ(outcome.exitCode, 1) << c.message;
    EXPECT_EQ(outcome.err, c.message);
    EXPECT_EQ(NamesIn(dir.Path()), (std::vector<std::string>{"folder", "good.cat"}));
    EXPECT_TRUE(NamesIn(dir / "folder").empty());
  }
}

bool WaitForTemporaryFile(const fs::path& dir, const std::string& prefix) {
  for (int i = 0; i < 1000; ++i) {
    for (const auto& name : NamesIn(dir)) {
      if (name.starts_with(prefix) && fs::file_size(dir / name) > 0) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST_F(FilterErrors, AnInterruptionLeavesNoTemporaryFile) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    for (const bool oldOutput : {false, true}) {
      SCOPED_TRACE(std::string(strsignal(signal)) + (oldOutput ? ", old output" : ", new output"));
      if (oldOutput) WriteFile(dir / "out.cat", "old");
      RunningFilter running(In({"fxi-to-cat", "-o", "out.cat", "--force"}));
      running.Feed(RandomCodes(3 * kMiB, 4));
      ASSERT_TRUE(WaitForTemporaryFile(dir.Path(), ".out.cat."));
      running.Signal(signal);
      const Outcome outcome = running.Wait();
      EXPECT_EQ(outcome.signal, signal);
      EXPECT_EQ(outcome.err, "");
      if (oldOutput) {
        EXPECT_EQ(ReadFile(dir / "out.cat"), "old");
        EXPECT_EQ(NamesIn(dir.Path()), (std::vector<std::string>{"good.cat", "out.cat"}));
        fs::remove(dir / "out.cat");
      } else {
        EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{"good.cat"});
      }
    }
  }
}

}  // namespace
}  // namespace cli_test
