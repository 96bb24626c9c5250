#pragma once
// Runs the real morvane-convert executable, as a user would from a shell.

#include <sys/resource.h>
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace cli_test {

struct Invocation {
  std::vector<std::string> args;
  std::filesystem::path workDir = std::filesystem::current_path();
  // Standard input from this file (default /dev/null); standard output into this file
  // (default: captured and returned).
  std::optional<std::filesystem::path> stdinFile;
  off_t stdinOffset = 0;  // where standard input stands when the filter starts
  std::optional<std::filesystem::path> stdoutFile;
  bool appendToStdoutFile = false;
  // Run as the user "nobody" when we are root, so that file permissions apply.
  bool unprivileged = false;
  // Writing past it raises SIGXFSZ, which ends the filter unless it is ignored; ignored,
  // the write fails with EFBIG instead, as on a full disk.
  std::optional<rlim_t> fileSizeLimit;
  bool ignoreFileSizeSignal = false;
  mode_t umask = 022;
  // Standard streams (0, 1, 2) the filter starts with closed, as after "<&-" in a shell.
  std::vector<int> closedStreams;
  // Outputs through a named temporary file, as on a file system without unnamed ones.
  bool namedTemporary = false;
};

struct Outcome {
  int exitCode = -1;  // -1 when ended by a signal
  int signal = 0;
  std::string out;  // empty when standard output went to a file
  std::string err;
  long peakMemoryKiB = 0;
};

Outcome RunFilter(const Invocation& invocation);
inline Invocation WithArgs(std::vector<std::string> args) {
  Invocation invocation;
  invocation.args = std::move(args);
  return invocation;
}

// A filter started with standard input from a pipe we write to.
class RunningFilter {
 public:
  explicit RunningFilter(const Invocation& invocation);
  RunningFilter(const RunningFilter&) = delete;
  RunningFilter& operator=(const RunningFilter&) = delete;
  ~RunningFilter();

  void Feed(const std::string& bytes);
  void Signal(int signal);
  Outcome Wait();

 private:
  pid_t pid_ = -1;
  int stdinPipe_ = -1;
  int stdoutCapture_ = -1;
  int stderrCapture_ = -1;
};

// Why the filter cannot run so that permissions bind it, if it cannot: an ordinary user
// can, and root when it can run a copy of the filter as "nobody".
std::optional<std::string> WhyPermissionsCannotBeTested();

// A directory of its own for a test, removed with everything in it.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
  // Lets the unprivileged filter create files here.
  void OpenToEveryone() const;

 private:
  std::filesystem::path path_;
};

// A test's scratch directory, in which the filter runs as from a shell whose working
// directory it is.
class RunsInScratchDir {
 public:
  Invocation In(std::vector<std::string> args) const;
  Outcome RunIn(std::vector<std::string> args) const { return RunFilter(In(std::move(args))); }

  ScratchDir dir;
};

void WriteFile(const std::filesystem::path& path, const std::string& bytes);
std::string ReadFile(const std::filesystem::path& path);
// The names in a directory, sorted.
std::vector<std::string> NamesIn(const std::filesystem::path& dir);

}  // namespace cli_test
