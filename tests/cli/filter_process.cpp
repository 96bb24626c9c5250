/*
 * Starts the filter as a child process under chosen conditions and gathers how it ended and what
 * it wrote. An Invocation is turned into a Launch before the fork; the child then arranges its
 * descriptors, signals, limits and user and calls exec, while the parent waits and reads the
 * output back from unlinked temporary files. RunFilter does this in one call; RunningFilter splits
 * it, so that a test can write to the live child or signal it before Wait ends the input and
 * collects the result. Scratch directories and small file helpers serve the tests around such
 * runs.
 */
#include "tests/cli/filter_process.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace cli_test {
namespace {

// Serves as both the user and the group id in ExecFilter.
constexpr uid_t kNobody = 65534;
// The child's exit status when it could not become "nobody" or could not start.
constexpr int kCouldNotDropPrivileges = 125;
// Also the status when the child cannot enter its working directory.
constexpr int kCouldNotExec = 127;

// Reads errno, so it must directly follow the call that failed.
[[noreturn]] void ThrowSystemError(const std::string& what) {
  throw std::system_error(errno, std::generic_category(), what);
}

int OpenOrThrow(const std::string& path, int flags, mode_t mode = 0600) {
  // Close-on-exec keeps this descriptor out of the filter; the duplicates that ExecFilter makes on
  // 0, 1 and 2 do not carry the flag.
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
  if (fd < 0) ThrowSystemError("open " + path);
  return fd;
}

// An unnamed file that collects what the child writes.
int CaptureFile() {
  char name[] = "/tmp/morvane-cli-capture-XXXXXX";
  // A file rather than a pipe: the child can write any amount without the parent having to read
  // meanwhile. Once unlinked, it lasts until its last descriptor is closed.
  const int fd = ::mkostemp(name, O_CLOEXEC);
  if (fd < 0) ThrowSystemError("mkostemp");
  ::unlink(name);
  return fd;
}

// The child writes through the same open file description, which leaves the offset behind its
// output, hence the rewind before reading.
std::string ReadAllFrom(int fd) {
  std::string bytes;
  ::lseek(fd, 0, SEEK_SET);
  char buffer[65536];
  for (;;) {
    const ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(count));
  }
  return bytes;
}

// The child asks this again after the fork, and must do so before it changes its user id.
bool RunsAsNobody(const Invocation& invocation) {
  return invocation.unprivileged && ::geteuid() == 0;
}

// A copy of the filter that "nobody" can start, for a build in a folder it cannot enter
// (a checkout under /root); removed when the tests end.
class CopyForNobody {
 public:
  CopyForNobody() {
    char dir[] = "/tmp/morvane-cli-nobody-XXXXXX";
    if (!::mkdtemp(dir)) return;
    // Set before the copy is tried, so that the destructor removes the directory even if copying
    // fails.
    dir_ = dir;
    const std::filesystem::path copy = dir_ / "morvane-convert";
    std::error_code error;
    std::filesystem::copy_file(MORVANE_CONVERT_EXECUTABLE, copy, error);
    ::chmod(dir, 0755);
    ::chmod(copy.c_str(), 0755);
    // The path is set only after a successful copy; mkdtemp makes the directory with mode 0700,
    // which is why it is opened to others above.
    if (!error) path_ = copy.string();
  }
  ~CopyForNobody() {
    std::error_code ignored;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
  }
  CopyForNobody(const CopyForNobody&) = delete;
  CopyForNobody& operator=(const CopyForNobody&) = delete;

  // Empty when no copy could be made.
  const std::string& Path() const { return path_; }

 private:
  std::filesystem::path dir_;
  std::string path_;
};

const std::string& ExecutableFor(const Invocation& invocation) {
  static const std::string ours = MORVANE_CONVERT_EXECUTABLE;
  if (!RunsAsNobody(invocation)) return ours;
  // Made at the first unprivileged run and shared by later ones. The forked child leaves through
  // exec or _exit, so it never runs the destructor that deletes the copy.
  static const CopyForNobody copy;
  return copy.Path();
}

// What the child gets: built before fork, as the child may only make async-signal-safe calls.
struct Launch {
  Launch(const Invocation& invocation) : executable(ExecutableFor(invocation)) {
    strings = invocation.args;
    strings.insert(strings.begin(), "morvane-convert");
    // Pointers are taken only once the vector is complete, since growing it could move the
    // strings. Args {"--version"} give argv {"morvane-convert", "--version", nullptr}.
    for (std::string& s : strings) argv.push_back(s.data());
    argv.push_back(nullptr);
    for (char** variable = environ; *variable; ++variable) {
      // An inherited setting is dropped, so that the invocation alone decides. The prefix ends in
      // "=", so variables with longer names stay.
      if (!std::string_view(*variable).starts_with(kNamedTemporaryVariable)) {
        environment.emplace_back(*variable);
      }
    }
    if (invocation.namedTemporary) environment.push_back(std::string(kNamedTemporaryVariable) + "1");
    for (std::string& s : environment) envp.push_back(s.data());
    envp.push_back(nullptr);
  }
  static constexpr const char* kNamedTemporaryVariable = "MORVANE_CONVERT_TEST_NAMED_TEMPORARY=";
  std::string executable;
  std::vector<std::string> strings, environment;
  // These point into the two vectors above, so they are valid only while this object lives and
  // those stay unchanged.
  std::vector<char*> argv, envp;
};

// In the child, between fork and exec: only async-signal-safe calls.
[[noreturn]] void ExecFilter(const Invocation& invocation, const Launch& launch, int in, int out,
                             int err) {
  ::dup2(in, STDIN_FILENO);
  ::dup2(out, STDOUT_FILENO);
  ::dup2(err, STDERR_FILENO);
  // Must follow the dup2 calls, which would open these streams again.
  for (const int fd : invocation.closedStreams) ::close(fd);
  ::umask(invocation.umask);
  // Every signal as a shell started from a login would leave it, whatever ours are.
  for (int signal = 1; signal < NSIG; ++signal) ::signal(signal, SIG_DFL);
  // A blocked signal would stay blocked across exec.
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  // Signals that dump core must not leave a core file among a test's files.
  const rlimit noCore{0, 0};
  ::setrlimit(RLIMIT_CORE, &noCore);
  if (invocation.fileSizeLimit) {
    // Must come after the loop that resets all signals; an ignored signal stays ignored across
    // exec.
    if (invocation.ignoreFileSizeSignal) ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{*invocation.fileSizeLimit, *invocation.fileSizeLimit};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  // Done while still root, so the directory need not be open to "nobody".
  if (::chdir(invocation.workDir.c_str()) != 0) ::_exit(kCouldNotExec);
  if (RunsAsNobody(invocation)) {
    // The user id goes last: without root, the calls that change the groups would fail.
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
      ::_exit(kCouldNotDropPrivileges);
    }
  }
  ::execve(launch.executable.c_str(), launch.argv.data(), launch.envp.data());
  ::_exit(kCouldNotExec);
}

pid_t Spawn(const Invocation& invocation, int in, int out, int err) {
  // Allocates memory and may copy the executable, neither of which is allowed in the child after
  // fork.
  const Launch launch(invocation);
  const pid_t pid = ::fork();
  if (pid < 0) ThrowSystemError("fork");
  if (pid == 0) ExecFilter(invocation, launch, in, out, err);
  return pid;
}

Outcome Collect(pid_t pid, int out, int err) {
  int status = 0;
  rusage usage{};
  // wait4 also reports the resource use of this one child, and is repeated when a signal
  // interrupts it.
  while (::wait4(pid, &status, 0, &usage) < 0) {
    if (errno != EINTR) ThrowSystemError("wait4");
  }
  Outcome outcome;
  if (WIFEXITED(status)) outcome.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
  // A negative descriptor means that standard output went to the caller's file, so there is
  // nothing to read back.
  if (out >= 0) outcome.out = ReadAllFrom(out);
  outcome.err = ReadAllFrom(err);
  outcome.peakMemoryKiB = usage.ru_maxrss;
  return outcome;
}

}  // namespace

Outcome RunFilter(const Invocation& invocation) {
  const int in = OpenOrThrow(invocation.stdinFile.value_or("/dev/null").string(), O_RDONLY);
  // The child's duplicate shares this offset: with stdinOffset 3 and a file "abcdef", its first
  // read starts at "d".
  if (::lseek(in, invocation.stdinOffset, SEEK_SET) < 0) ThrowSystemError("lseek");
  int out = -1;
  int capturedOut = -1;
  if (invocation.stdoutFile) {
    const int append = invocation.appendToStdoutFile ? O_APPEND : O_TRUNC;
    // Opened here with the test's own rights and umask, as a shell does for a redirection, not
    // with those of the filter.
    out = OpenOrThrow(invocation.stdoutFile->string(), O_WRONLY | O_CREAT | append, 0644);
  } else {
    out = capturedOut = CaptureFile();
  }
  const int err = CaptureFile();
  const pid_t pid = Spawn(invocation, in, out, err);
  Outcome outcome = Collect(pid, capturedOut, err);
  for (const int fd : {in, out, err}) ::close(fd);
  return outcome;
}

// Input comes from the pipe and both outputs are captured, whatever the invocation's stdinFile and
// stdoutFile say.
RunningFilter::RunningFilter(const Invocation& invocation) {
  int pipeEnds[2];
  // If the filter inherited the write end, it would never see the end of its own input.
  if (::pipe2(pipeEnds, O_CLOEXEC) != 0) ThrowSystemError("pipe2");
  stdinPipe_ = pipeEnds[1];
  stdoutCapture_ = CaptureFile();
  stderrCapture_ = CaptureFile();
  pid_ = Spawn(invocation, pipeEnds[0], stdoutCapture_, stderrCapture_);
  ::close(pipeEnds[0]);
}

RunningFilter::~RunningFilter() {
  // Still positive if Wait has not collected the child: it is killed, then reaped so that no
  // zombie remains.
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  for (const int fd : {stdinPipe_, stdoutCapture_, stderrCapture_}) {
    if (fd >= 0) ::close(fd);
  }
}

void RunningFilter::Feed(const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    // May take fewer bytes than offered: after 4096 of 10000, the next call offers the remaining
    // 5904. Blocks while the pipe is full.
    const ssize_t count = ::write(stdinPipe_, bytes.data() + done, bytes.size() - done);
    if (count < 0) ThrowSystemError("write to the filter");
    done += static_cast<std::size_t>(count);
  }
}

void RunningFilter::Signal(int signal) { ::kill(pid_, signal); }

// The pipe is closed first because a filter that reads to the end of its input would otherwise
// never finish, nor would the wait.
Outcome RunningFilter::Wait() {
  ::close(stdinPipe_);
  stdinPipe_ = -1;
  Outcome outcome = Collect(pid_, stdoutCapture_, stderrCapture_);
  // The child is reaped and its pid may be reused, so the destructor must not signal it.
  pid_ = -1;
  return outcome;
}

std::optional<std::string> WhyPermissionsCannotBeTested() {
  if (::geteuid() != 0) return std::nullopt;
  // Probed once with a real run; later calls return the stored answer.
  static const std::optional<std::string> why = []() -> std::optional<std::string> {
    Invocation probe;
    probe.args = {"--version"};
    probe.workDir = "/";
    probe.unprivileged = true;
    // Checked first, as an empty path would merely fail in exec and be blamed on /tmp below.
    if (ExecutableFor(probe).empty()) {
      return "no copy of the filter could be made in /tmp for the user nobody to run";
    }
    const Outcome outcome = RunFilter(probe);
    if (outcome.exitCode == kCouldNotDropPrivileges) return "cannot switch to the user nobody";
    if (outcome.exitCode != 0) {
      return "the user nobody cannot run " + ExecutableFor(probe) + " (exit status " +
             std::to_string(outcome.exitCode) + "; is /tmp mounted noexec?)";
    }
    return std::nullopt;
  }();
  return why;
}

ScratchDir::ScratchDir() {
  const char* base = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset. mkdtemp replaces the X's in this string in place.
  std::string name = std::string(base && *base ? base : "/tmp") + "/morvane-cli-test-XXXXXX";
  if (!::mkdtemp(name.data())) ThrowSystemError("mkdtemp");
  path_ = name;
}

ScratchDir::~ScratchDir() {
  // Read-only directories made by a test must be writable again to be emptied.
  std::error_code ignored;
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    // The iterator enters a directory only on increment, so rights added here come in time: mode
    // 0555 becomes 0755. Links are skipped, since the change would reach their target, possibly
    // outside.
    if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
    }
  }
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

void ScratchDir::OpenToEveryone() const {
  // mkdtemp leaves the directory to its owner alone, which shuts out "nobody".
  std::filesystem::permissions(path_, std::filesystem::perms::all);
}

Invocation RunsInScratchDir::In(std::vector<std::string> args) const {
  Invocation invocation = WithArgs(std::move(args));
  invocation.workDir = dir.Path();
  return invocation;
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Flushing here brings out late write errors, which the stream's destructor would swallow; a
  // failed open is caught here too.
  if (!file.flush()) throw std::runtime_error("cannot write " + path.string());
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  // Keeps a missing file from passing for an empty one.
  if (!file) throw std::runtime_error("cannot read " + path.string());
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::vector<std::string> NamesIn(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory order is unspecified; sorting lets tests compare with a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace cli_test
