// What morvane-convert does when something is wrong: one line on standard error, the exit
// status, and no partial output, an old output left as it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/cli/filter_process.h"
#include "tests/support/sample_codes.h"

namespace cli_test {
namespace {

namespace fs = std::filesystem;
using Apis::ConversionDirection;

// Provokes failures of the filter and compares its exit status, its exact standard error and the
// files left behind with what is expected. SetUp puts good.cat into the scratch directory for each
// test, which is why it turns up in the listings; Line builds the expected messages, from fixed
// text or from an errno value. A status of 2 stands for a wrong command line and 1 for a run that
// met a problem, while a run ended by a signal is recognised by Outcome's signal. Many loops
// repeat a case with named and unnamed temporary files, so each round must restore the directory
// before the next.
constexpr std::size_t kMiB = std::size_t{1} << 20;

// The whole line with its newline, so several expected reports can be joined with + in the order
// they are printed.
std::string Line(const std::string& name, const std::string& reason) {
  return "morvane-convert: " + name + ": " + reason + "\n";
}
// Takes the wording from strerror, so the tests do not fix the system's text; the filter has to
// report the same errno in the same words.
std::string Line(const std::string& name, int error) { return Line(name, std::strerror(error)); }

const std::string kExistsAlready = "exists already; use --force to replace it";
const std::string kIsAnInput = "is also an input; an input is never written over";
const std::string kNotWritten = "not written, as an input could not be read";

class FilterErrors : public ::testing::Test, protected RunsInScratchDir {
 protected:
  // Runs before each test, so good.cat is there before a test takes its first listing.
  void SetUp() override {
    WriteFile(dir / "good.cat", kGood);
  }

  // Files the unprivileged filter can read and directories it can write.
  void PrepareForUnprivileged() const {
    // GTEST_SKIP returns from this function only. A caller must test IsSkipped() afterwards and
    // return itself, or it would go on with a run that cannot work.
    if (const auto why = WhyPermissionsCannotBeTested())
      GTEST_SKIP() << "no package mends this: " << *why;
    dir.OpenToEveryone();
  }

  // The nine codes become eight: ^ turns into 0xA8 and the mark before the return is dropped.
  // Output that was merely copied would therefore differ from kGoodConverted.
  const std::string kGood = "Lbl 1^\xB7\r\n";
  const std::string kGoodConverted = "Lbl 1\xA8\r\n";
};

TEST_F(FilterErrors, UsageErrorsWriteNothing) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::string hint = "the first argument is cat-to-fxi or fxi-to-cat";
  // Every mistake of the command line ends with the same pointer to the help.
  const auto Usage = [](const std::string& name, const std::string& reason) {
    return Line(name, reason + " (try --help)");
  };
  // Neither sub/good.cat nor the directory out exists, yet the clash of names is what gets
  // reported: the command line is judged before any file is touched. The options are
  // case-sensitive, so -V is unknown although -v is the version.
  const std::vector<Case> cases = {
      {{}, Usage("direction", "missing; " + hint)},
      {{"-o", "out"}, Usage("direction", "missing; " + hint)},
      {{"good.cat"}, Usage("good.cat", "not a direction; " + hint)},
      {{"cat-to-fxi", "--frob", "good.cat", "-o", "out"}, Usage("--frob", "unknown option")},
      {{"cat-to-fxi", "-x"}, Usage("-x", "unknown option")},
      {{"bogus"}, Usage("bogus", "not a direction; " + hint)},
      {{"cat-to-fxi", "-V"}, Usage("-V", "unknown option")},
      {{"cat-to-fxi", "good.cat", "-o"}, Usage("-o", "needs a file name")},
      {{"cat-to-fxi", "good.cat", "--output-dir"}, Usage("--output-dir", "needs a directory")},
      {{"cat-to-fxi", "good.cat", "-o", "a", "-o", "b"}, Usage("-o", "given more than once")},
      {{"cat-to-fxi", "good.cat", "-o", "out", "--output-dir", "."},
       Usage("--output-dir", "cannot be used together with -o")},
      {{"cat-to-fxi", "-", "--output-dir", "."},
       Usage("-", "standard input has no file name to use in --output-dir")},
      {{"cat-to-fxi", "good.cat", "sub/good.cat", "--output-dir", "out"},
       Usage("sub/good.cat", "has the same file name as good.cat; both would be written to the same file")},
  };
  // Taken once, as none of the runs may change the directory, not even those that name an output.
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
  // No permission bits at all. The superuser could still read the file, so this case runs the
  // filter unprivileged.
  fs::permissions(dir / "secret.cat", fs::perms::none);
  const std::vector<Case> cases = {
      {"missing", "missing.cat", Line("missing.cat", ENOENT), false},
      {"a directory", "folder", Line("folder", EISDIR), false},
      {"unreadable", "secret.cat", Line("secret.cat", EACCES), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The one case that can be skipped stands last in the table, so the others have run by then.
    if (c.needsPermissions) {
      PrepareForUnprivileged();
      if (IsSkipped()) return;
    }
    auto run = [&](std::vector<std::string> args) {
      Invocation invocation = In(std::move(args));
      invocation.unprivileged = c.needsPermissions;
      return RunFilter(invocation);
    };

    // The bad input comes first, so the good one is converted only if the filter carries on after
    // a failure.
    const Outcome toStdout = run({"cat-to-fxi", c.input, "good.cat"});
    EXPECT_EQ(toStdout.exitCode, 1);
    EXPECT_EQ(toStdout.err, c.message);
    EXPECT_EQ(toStdout.out, kGoodConverted);

    fs::create_directory(dir / "out");
    // The unprivileged filter is not the owner of this directory and must still be able to create
    // files in it.
    fs::permissions(dir / "out", fs::perms::all);
    const Outcome toDir = run({"cat-to-fxi", c.input, "good.cat", "--output-dir", "out"});
    EXPECT_EQ(toDir.exitCode, 1);
    EXPECT_EQ(toDir.err, c.message);
    EXPECT_EQ(NamesIn(dir / "out"), std::vector<std::string>{"good.cat"});
    EXPECT_EQ(ReadFile(dir / "out/good.cat"), kGoodConverted);
    // Each case starts without out, or the next run would find good.cat there and refuse to
    // replace it.
    fs::remove_all(dir / "out");

    // One output for all inputs: written only when every input could be read.
    const Outcome toNewFile = run({"cat-to-fxi", "good.cat", c.input, "-o", "all.fxi"});
    EXPECT_EQ(toNewFile.exitCode, 1);
    EXPECT_EQ(toNewFile.err, c.message + Line("all.fxi", kNotWritten));
    EXPECT_FALSE(fs::exists(dir / "all.fxi"));

    // The same run with an output to lose: --force permits replacing it, but only by a complete
    // result.
    WriteFile(dir / "all.fxi", "old");
    fs::permissions(dir / "all.fxi", fs::perms::all);
    const Outcome toOldFile = run({"cat-to-fxi", "good.cat", c.input, "-o", "all.fxi", "--force"});
    EXPECT_EQ(toOldFile.exitCode, 1);
    EXPECT_EQ(ReadFile(dir / "all.fxi"), "old");
    fs::remove(dir / "all.fxi");
  }
  // Gives the owner access again before the final listing, which shows that no output or temporary
  // file stayed behind.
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
  // The refused file is named first, so new.cat is written only if the filter goes on after the
  // refusal.
  const Outcome toDir = RunIn({"cat-to-fxi", "in/kept.cat", "in/new.cat", "--output-dir", "out"});
  EXPECT_EQ(toDir.exitCode, 1);
  // The report shows the output path, built from the directory and the input's file name, and not
  // the input path.
  EXPECT_EQ(toDir.err, Line("out/kept.cat", kExistsAlready));
  EXPECT_EQ(ReadFile(dir / "out/kept.cat"), "old");
  EXPECT_EQ(ReadFile(dir / "out/new.cat"), "\xA8");
  EXPECT_EQ(NamesIn(dir / "out"), (std::vector<std::string>{"kept.cat", "new.cat"}));
}

TEST_F(FilterErrors, AnInputIsNeverWrittenOverEvenWithForce) {
  fs::create_directories(dir / "sub");
  WriteFile(dir / "sub/other.cat", "other");
  // good.cat now has a second name for the same file, and below a symbolic link as well.
  fs::create_hard_link(dir / "good.cat", dir / "hard.cat");
  fs::create_symlink("good.cat", dir / "soft.cat");
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string message;
  };
  // Comparing path strings would catch only the first case. The others reach the same file by a
  // detour, a hard link or a symbolic link, so the filter has to compare the files themselves. In
  // "the second of several" an earlier input is unrelated, so looking at the first one only is not
  // enough.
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
    // With --force in each run, the refusal cannot come from the rule about existing outputs.
    std::vector<std::string> args = {"fxi-to-cat", "--force"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Outcome outcome = RunIn(args);
    EXPECT_EQ(outcome.exitCode, 1) << c.what;
    EXPECT_EQ(outcome.err, c.message) << c.what;
    EXPECT_EQ(ReadFile(dir / "good.cat"), kGood) << c.what;
    EXPECT_EQ(ReadFile(dir / "sub/other.cat"), "other") << c.what;
  }

  // Standard input has no name on the command line, but it is open on the file that hard.cat
  // names, and that counts as an input too.
  Invocation fromStdin = In({"fxi-to-cat", "-o", "hard.cat", "--force"});
  fromStdin.stdinFile = dir / "good.cat";
  const Outcome stdinIsOutput = RunFilter(fromStdin);
  EXPECT_EQ(stdinIsOutput.exitCode, 1);
  EXPECT_EQ(stdinIsOutput.err, Line("hard.cat", kIsAnInput));

  // Standard output appends to good.cat, which is also the first input. Converting it would feed
  // the filter its own output, so that input is refused; sub/other.cat is a different file and is
  // still appended, its five letters unchanged.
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
  WriteFile(dir / "large.cat", ProgramTextWithStrays(6 * kMiB, 1));
  // Writes to /dev/full fail with ENOSPC. The small input gives only a few bytes, which a filter
  // might hold back until the end, and the large one fills more than one chunk; both must report
  // the failure once.
  for (const char* input : {"good.cat", "large.cat"}) {
    Invocation invocation = In({"cat-to-fxi", input, "good.cat"});
    invocation.stdoutFile = "/dev/full";
    const Outcome outcome = RunFilter(invocation);
    EXPECT_EQ(outcome.exitCode, 1) << input;
    // The first failed write ends the run: the second input is not tried.
    EXPECT_EQ(outcome.err, Line("standard output", ENOSPC)) << input;
  }
}

// A limit on the file size stops writing part way: by SIGXFSZ, as a shell's "ulimit -f"
// does, or, with that signal ignored, by a failed write, as a full disk does.
TEST_F(FilterErrors, AFailedWriteLeavesNoPartialOutputAndTheOldOneIntact) {
  // 64 KiB, well below the 1 MiB and 6 MiB inputs but far above good.cat, so only the large
  // outputs run into it.
  constexpr rlim_t kLimit = 64 * 1024;
  WriteFile(dir / "medium.cat", ProgramTextWithStrays(kMiB, 2));
  WriteFile(dir / "large.cat", ProgramTextWithStrays(6 * kMiB, 3));
  for (const bool named : {false, true}) {
    for (const bool signalIgnored : {false, true}) {
      SCOPED_TRACE(std::string(named ? "named" : "unnamed") + " temporary file, SIGXFSZ " +
                   (signalIgnored ? "ignored" : "at its default"));
      const auto limited = [&](std::vector<std::string> args) {
        Invocation invocation = In(std::move(args));
        invocation.fileSizeLimit = kLimit;
        invocation.ignoreFileSizeSignal = signalIgnored;
        invocation.namedTemporary = named;
        return RunFilter(invocation);
      };
      for (const char* input : {"medium.cat", "large.cat"}) {
        SCOPED_TRACE(input);
        // Restored for each input, so that "old" below is known to be from this round.
        WriteFile(dir / "out.fxi", "old");
        const Outcome outcome = limited({"cat-to-fxi", input, "-o", "out.fxi", "--force"});
        // With the signal ignored, the write fails with EFBIG and the filter can report it and
        // exit with 1. At its default the signal ends the process, so there is a signal and no
        // message.
        if (signalIgnored) {
          EXPECT_EQ(outcome.exitCode, 1);
          EXPECT_EQ(outcome.err, Line("out.fxi", EFBIG));
        } else {
          EXPECT_EQ(outcome.signal, SIGXFSZ);
          EXPECT_EQ(outcome.err, "");
        }
        EXPECT_EQ(ReadFile(dir / "out.fxi"), "old");
        // Holds for both endings: a temporary file must be gone even when the signal ended the
        // filter.
        EXPECT_EQ(NamesIn(dir.Path()),
                  (std::vector<std::string>{"good.cat", "large.cat", "medium.cat", "out.fxi"}));
      }

      fs::create_directory(dir / "out");
      WriteFile(dir / "out/large.cat", "old");
      // large.cat goes first and hits the limit. If the write merely fails, the filter goes on and
      // good.cat, eight bytes long, fits; if the signal ends it, good.cat is never reached and
      // only the old large.cat is in out.
      const Outcome outcome =
          limited({"cat-to-fxi", "large.cat", "good.cat", "--output-dir", "out", "--force"});
      EXPECT_EQ(ReadFile(dir / "out/large.cat"), "old");
      if (signalIgnored) {
        EXPECT_EQ(outcome.exitCode, 1);
        EXPECT_EQ(outcome.err, Line("out/large.cat", EFBIG));
        EXPECT_EQ(ReadFile(dir / "out/good.cat"), kGoodConverted);
        EXPECT_EQ(NamesIn(dir / "out"), (std::vector<std::string>{"good.cat", "large.cat"}));
      } else {
        EXPECT_EQ(outcome.signal, SIGXFSZ);
        EXPECT_EQ(NamesIn(dir / "out"), std::vector<std::string>{"large.cat"});
      }
      // The next round creates out afresh, without the good.cat this one may have written.
      fs::remove_all(dir / "out");
    }
  }
}

TEST_F(FilterErrors, AnOutputThatCannotBeCreatedIsReported) {
  PrepareForUnprivileged();
  // Needed because the skip inside the call above does not leave this test.
  if (IsSkipped()) return;
  fs::create_directory(dir / "locked");
  // Together 0555: the directory can be listed and entered, but only a privileged process can
  // create a file in it.
  fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec |
                                      fs::perms::group_read | fs::perms::group_exec |
                                      fs::perms::others_read | fs::perms::others_exec);
  for (const auto& args : {std::vector<std::string>{"cat-to-fxi", "good.cat", "-o", "locked/out.fxi"},
                           std::vector<std::string>{"cat-to-fxi", "good.cat", "--output-dir", "locked"}}) {
    Invocation invocation = In(args);
    invocation.unprivileged = true;
    const Outcome outcome = RunFilter(invocation);
    EXPECT_EQ(outcome.exitCode, 1) << args.back();
    // The last argument tells the two forms apart: with --output-dir the report names the file
    // that would have been made, locked/good.cat, not the directory.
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
  // --force makes no difference for a directory given to -o: it is refused with EISDIR either way.
  // A missing directory is reported and not created, and a plain file given as --output-dir fails
  // with ENOTDIR.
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
    // Shows that -o with a directory does not put a file inside it.
    EXPECT_TRUE(NamesIn(dir / "folder").empty());
  }
}

// Looks every 10 ms, up to 1000 times, so it gives up after about ten seconds. A size above zero
// is required because a file that merely exists does not yet show that writing has begun. Returns
// false on giving up, and leaves it to the caller to fail the test.
bool WaitForTemporaryFile(const fs::path& dir, const std::string& prefix) {
  for (int i = 0; i < 1000; ++i) {
    for (const auto& name : NamesIn(dir)) {
      if (name.starts_with(prefix) && fs::file_size(dir / name) > 0) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// Every signal that ends the filter while it writes: nothing is left behind, and an old
// output stays as it was. With no name until it is complete, the output is safe from
// SIGKILL too; a named temporary file is removed by each signal that can be caught.
TEST_F(FilterErrors, AnEndingSignalLeavesNothingBehindAndTheOldOutputAsItWas) {
  const std::vector<int> caught = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT,   SIGPIPE,  SIGALRM,
                                   SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ,   SIGVTALRM, SIGPROF,
                                   SIGABRT, SIGSYS,  SIGTRAP, SIGRTMIN, SIGRTMAX};
  // 3 MiB is far more than a pipe usually holds, so the filter must have read most of it before
  // Feed can return.
  const std::string codes = RandomCodes(3 * kMiB, 4);
  for (const bool named : {false, true}) {
    std::vector<int> signals = caught;
    // SIGKILL cannot be caught, so a named temporary file could not be removed after it. Without a
    // name, the system frees the file when the process ends.
    if (!named) signals.push_back(SIGKILL);
    for (const int signal : signals) {
      for (const bool oldOutput : {false, true}) {
        SCOPED_TRACE(std::string(strsignal(signal)) + (oldOutput ? ", old output" : ", new output") +
                     (named ? ", named temporary file" : ", unnamed temporary file"));
        if (oldOutput) WriteFile(dir / "out.cat", "old");
        // Taken after the old output is written, so out.cat belongs to the listing just when it
        // existed before the run.
        const auto before = NamesIn(dir.Path());
        // No input is named, so the filter reads the pipe that Feed fills.
        Invocation invocation = In({"fxi-to-cat", "-o", "out.cat", "--force"});
        invocation.namedTemporary = named;
        RunningFilter running(invocation);
        // Returns once the filter has taken in all but what a pipe holds: it is writing.
        running.Feed(codes);
        if (named) {
          // The name starts with a dot and the output's own name. Without this wait the signal
          // could arrive before there is a file to clean up, and the test would pass without
          // proving anything.
          ASSERT_TRUE(WaitForTemporaryFile(dir.Path(), ".out.cat."));
        } else {
          EXPECT_EQ(NamesIn(dir.Path()), before) << "the file being written has a name";
        }
        running.Signal(signal);
        const Outcome outcome = running.Wait();
        // The filter must end by the signal itself and not by an exit status, so that a shell or
        // other parent sees what stopped it, even after cleaning up.
        EXPECT_EQ(outcome.signal, signal);
        EXPECT_EQ(outcome.err, "");
        EXPECT_EQ(NamesIn(dir.Path()), before);
        if (oldOutput) {
          EXPECT_EQ(ReadFile(dir / "out.cat"), "old");
          // The next signal begins with a round that has no old output, so this one must not stay.
          fs::remove(dir / "out.cat");
        }
      }
    }
  }
}

// A closed standard stream is never taken by a file the filter opens: reading a closed
// standard input fails, and nothing meant for standard error lands in an output.
TEST_F(FilterErrors, ClosedStandardStreamsStayClosed) {
  const std::string stdinClosed = Line("standard input", EBADF);
  struct Case {
    const char* what;
    // The descriptor number: 0 is standard input, 1 standard output.
    int closed;
    std::vector<std::string> args;
    int exitCode;
    std::string message;
    std::vector<std::string> namesAfter;
  };
  // A closed stream matters only to a run that uses it. With good.cat as input and -o as output,
  // closing 0 or 1 changes nothing, while --help needs standard output and fails with EBADF.
  const std::vector<Case> cases = {
      {"<&- with -o", 0, {"cat-to-fxi", "-o", "out"}, 1,
       stdinClosed + Line("out", kNotWritten), {"good.cat"}},
      {"<&- with -o and a file", 0, {"cat-to-fxi", "-", "good.cat", "-o", "out"}, 1,
       stdinClosed + Line("out", kNotWritten), {"good.cat"}},
      {"<&- without -o", 0, {"cat-to-fxi"}, 1, stdinClosed, {"good.cat"}},
      {"<&- unused", 0, {"cat-to-fxi", "good.cat", "-o", "out"}, 0, "", {"good.cat", "out"}},
      {">&-", 1, {"cat-to-fxi", "good.cat"}, 1, Line("standard output", EBADF), {"good.cat"}},
      {">&- with -o", 1, {"cat-to-fxi", "good.cat", "-o", "out"}, 0, "", {"good.cat", "out"}},
      {">&- with --help", 1, {"--help"}, 1, Line("standard output", EBADF), {"good.cat"}},
  };
  for (const bool named : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (named ? ", named temporary file" : ""));
      Invocation invocation = In(c.args);
      invocation.closedStreams = {c.closed};
      invocation.namedTemporary = named;
      const Outcome outcome = RunFilter(invocation);
      EXPECT_EQ(outcome.exitCode, c.exitCode);
      EXPECT_EQ(outcome.err, c.message);
      EXPECT_EQ(NamesIn(dir.Path()), c.namesAfter);
      // Only the successful cases leave out behind. It must hold the converted text alone, and it
      // is removed because these runs have no --force.
      if (fs::exists(dir / "out")) {
        EXPECT_EQ(ReadFile(dir / "out"), kGoodConverted);
        fs::remove(dir / "out");
      }
    }
  }

  // "2>&-": the report of the missing input must not go into the output, a pipe here that
  // the filter opens while standard error is closed.
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  // Opened before the filter starts. O_NONBLOCK lets this open succeed with no writer yet, and
  // with a reader present the filter's open for writing does not block either.
  const int reader = ::open((dir / "pipe").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  // The missing input comes second, so its report would follow the converted text into the pipe if
  // the output had taken descriptor 2. A pipe receives the text as it is converted, so good.cat's
  // codes arrive although the run fails.
  Invocation invocation = In({"cat-to-fxi", "good.cat", "missing.cat", "-o", "pipe"});
  invocation.closedStreams = {2};
  const Outcome outcome = RunFilter(invocation);
  EXPECT_EQ(outcome.exitCode, 1);
  char received[4096];
  // The filter has ended by now, and its eight bytes wait in the pipe's buffer.
  const ssize_t count = ::read(reader, received, sizeof received);
  ::close(reader);
  // A failed read gives -1, which would turn into an enormous length; as 0 it gives an empty
  // string and a plain mismatch.
  EXPECT_EQ(std::string(received, static_cast<std::size_t>(std::max<ssize_t>(count, 0))),
            kGoodConverted);
}

// Everything wrong with a run is told, not only the first thing found.
TEST_F(FilterErrors, EveryProblemOfTheRunIsReported) {
  WriteFile(dir / "out.fxi", "old");
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // The expected order is the output's problem first, then the input's. In the last case writing
  // fails at good.cat, and missing.cat is still looked at; the "-" between them adds no line.
  const std::vector<Case> cases = {
      {{"cat-to-fxi", "missing.cat", "good.cat", "-o", "out.fxi"},
       Line("out.fxi", kExistsAlready) + Line("missing.cat", ENOENT)},
      {{"cat-to-fxi", "good.cat", "missing.cat", "--output-dir", "nowhere"},
       Line("nowhere", ENOENT) + Line("missing.cat", ENOENT)},
      {{"cat-to-fxi", "good.cat", "-", "missing.cat", "-o", "/dev/full"},
       Line("/dev/full", ENOSPC) + Line("missing.cat", ENOENT)},
  };
  for (const Case& c : cases) {
    const Outcome outcome = RunIn(c.args);
    EXPECT_EQ(outcome.exitCode, 1) << c.message;
    EXPECT_EQ(outcome.err, c.message);
    // Checked after each case, although only the first one names out.fxi as its output.
    EXPECT_EQ(ReadFile(dir / "out.fxi"), "old");
  }
  Invocation toFull = In({"cat-to-fxi", "good.cat", "missing.cat"});
  toFull.stdoutFile = "/dev/full";
  const Outcome full = RunFilter(toFull);
  EXPECT_EQ(full.exitCode, 1);
  // The same with redirected standard output: the failed write does not hide the missing input.
  EXPECT_EQ(full.err, Line("standard output", ENOSPC) + Line("missing.cat", ENOENT));
  EXPECT_EQ(NamesIn(dir.Path()), (std::vector<std::string>{"good.cat", "out.fxi"}));
}

// A name with control characters stays on its line, quoted.
TEST_F(FilterErrors, ControlCharactersInNamesAreQuoted) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"cat-to-fxi", "new\nline.cat"}, Line("\"new\\nline.cat\"", ENOENT)},
      {{"cat-to-fxi", "tab\there\r.cat"}, Line("\"tab\\there\\r.cat\"", ENOENT)},
      {{"cat-to-fxi", "esc\x1b[31m1"}, Line("\"esc\\033[31m1\"", ENOENT)},
      {{"cat-to-fxi", "\"quoted\".cat"}, Line("\"\\\"quoted\\\".cat\"", ENOENT)},
      {{"cat-to-fxi", "back\\slash\n"}, Line("\"back\\\\slash\\n\"", ENOENT)},
      {{"cat-to-fxi", "plain \\ name"}, Line("plain \\ name", ENOENT)},
      {{"cat-to-fxi", "--fr\nob"}, Line("\"--fr\\nob\"", "unknown option (try --help)")},
      {{"cat-to-fxi", "a\n/x.cat", "b/x.cat", "--output-dir", "."},
       Line("b/x.cat", "has the same file name as \"a\\n/x.cat\"; both would be written to the same file (try --help)")},
  };
  for (const Case& c : cases) {
    const Outcome outcome = RunIn(c.args);
    EXPECT_EQ(outcome.err, c.message);
    // The only newline is the one that ends the report, so a name cannot pass for a second line.
    EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
  }
}

// A link that leads nowhere is left as it is, also with --force: writing through it would
// make a file it never pointed to, and replacing it would turn the link into a file.
TEST_F(FilterErrors, ALinkToNothingIsNotAnOutput) {
  fs::create_symlink("missing.fxi", dir / "dangling.fxi");
  // The two links point at each other, so following either one never arrives and the system gives
  // ELOOP. That is a different failure from a link whose target is missing.
  fs::create_symlink("loop-b.fxi", dir / "loop-a.fxi");
  fs::create_symlink("loop-a.fxi", dir / "loop-b.fxi");
  const std::string dangling = "is a symbolic link to a file that does not exist; it is left as it is";
  // The same message is expected both times: --force allows replacing a file, and there is none
  // here.
  for (const bool force : {false, true}) {
    for (const auto& [name, message] :
         {std::pair<std::string, std::string>{"dangling.fxi", Line("dangling.fxi", dangling)},
          {"loop-a.fxi", Line("loop-a.fxi", ELOOP)}}) {
      std::vector<std::string> args = {"cat-to-fxi", "good.cat", "-o", name};
      if (force) args.push_back("--force");
      const Outcome outcome = RunIn(args);
      EXPECT_EQ(outcome.exitCode, 1) << name;
      EXPECT_EQ(outcome.err, message);
    }
  }
  // Reads the links' own text without following them, so a link replaced by a file would be
  // noticed.
  EXPECT_EQ(fs::read_symlink(dir / "dangling.fxi"), "missing.fxi");
  EXPECT_EQ(fs::read_symlink(dir / "loop-a.fxi"), "loop-b.fxi");
  // missing.fxi is not in the list: nothing was created through the dangling link.
  EXPECT_EQ(NamesIn(dir.Path()),
            (std::vector<std::string>{"dangling.fxi", "good.cat", "loop-a.fxi", "loop-b.fxi"}));
}

}  // namespace
}  // namespace cli_test
