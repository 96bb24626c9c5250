#include "tests/cli/filter_process.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace cli_test {
namespace {

constexpr uid_t kNobody = 65534;
// The child's exit status when it could not become "nobody" or could not start.
constexpr int kCouldNotDropPrivileges = 125;
constexpr int kCouldNotExec = 127;

[[noreturn]] void ThrowSystemError(const std::string& what) {
  throw std::system_error(errno, std::generic_category(), what);
}

int OpenOrThrow(const std::string& path, int flags, mode_t mode = 0600) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
  if (fd < 0) ThrowSystemError("open " + path);
  return fd;
}

// An unnamed file that collects what the child writes.
int CaptureFile() {
  char name[] = "/tmp/morvane-cli-capture-XXXXXX";
  const int fd = ::mkostemp(name, O_CLOEXEC);
  if (fd < 0) ThrowSystemError("mkostemp");
  ::unlink(name);
  return fd;
}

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

// In the child, between fork and exec: only async-signal-safe calls.
[[noreturn]] void ExecFilter(const Invocation& invocation, char* const argv[], int in, int out,
                             int err) {
  ::dup2(in, STDIN_FILENO);
  ::dup2(out, STDOUT_FILENO);
  ::dup2(err, STDERR_FILENO);
  ::umask(invocation.umask);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) ::signal(signal, SIG_DFL);
  if (invocation.fileSizeLimit) {
    // Writing past the limit then fails with EFBIG instead of ending the process.
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{*invocation.fileSizeLimit, *invocation.fileSizeLimit};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  if (::chdir(invocation.workDir.c_str()) != 0) ::_exit(kCouldNotExec);
  if (invocation.unprivileged && ::geteuid() == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
      ::_exit(kCouldNotDropPrivileges);
    }
  }
  ::execv(MORVANE_CONVERT_EXECUTABLE, argv);
  ::_exit(kCouldNotExec);
}

struct Argv {
  explicit Argv(const std::vector<std::string>& args) : strings(args) {
    strings.insert(strings.begin(), "morvane-convert");
    for (std::string& s : strings) pointers.push_back(s.data());
    pointers.push_back(nullptr);
  }
  std::vector<std::string> strings;
  std::vector<char*> pointers;
};

pid_t Spawn(const Invocation& invocation, int in, int out, int err) {
  Argv argv(invocation.args);
  const pid_t pid = ::fork();
  if (pid < 0) ThrowSystemError("fork");
  if (pid == 0) ExecFilter(invocation, argv.pointers.data(), in, out, err);
  return pid;
}

Outcome Collect(pid_t pid, int out, int err) {
  int status = 0;
  rusage usage{};
  while (::wait4(pid, &status, 0, &usage) < 0) {
    if (errno != EINTR) ThrowSystemError("wait4");
  }
  Outcome outcome;
  if (WIFEXITED(status)) outcome.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
  if (out >= 0) outcome.out = ReadAllFrom(out);
  outcome.err = ReadAllFrom(err);
  outcome.peakMemoryKiB = usage.ru_maxrss;
  return outcome;
}

}  // namespace

Outcome RunFilter(const Invocation& invocation) {
  const int in = OpenOrThrow(invocation.stdinFile.value_or("/dev/null").string(), O_RDONLY);
  if (::lseek(in, invocation.stdinOffset, SEEK_SET) < 0) ThrowSystemError("lseek");
  int out = -1;
  int capturedOut = -1;
  if (invocation.stdoutFile) {
    const int append = invocation.appendToStdoutFile ? O_APPEND : O_TRUNC;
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

RunningFilter::RunningFilter(const Invocation& invocation) {
  int pipeEnds[2];
  if (::pipe2(pipeEnds, O_CLOEXEC) != 0) ThrowSystemError("pipe2");
  stdinPipe_ = pipeEnds[1];
  stdoutCapture_ = CaptureFile();
  stderrCapture_ = CaptureFile();
  pid_ = Spawn(invocation, pipeEnds[0], stdoutCapture_, stderrCapture_);
  ::close(pipeEnds[0]);
}

RunningFilter::~RunningFilter() {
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
    const ssize_t count = ::write(stdinPipe_, bytes.data() + done, bytes.size() - done);
    if (count < 0) ThrowSystemError("write to the filter");
    done += static_cast<std::size_t>(count);
  }
}

void RunningFilter::Signal(int signal) { ::kill(pid_, signal); }

Outcome RunningFilter::Wait() {
  ::close(stdinPipe_);
  stdinPipe_ = -1;
  Outcome outcome = Collect(pid_, stdoutCapture_, stderrCapture_);
  pid_ = -1;
  return outcome;
}

bool PermissionsCanBeTested() {
  if (::geteuid() != 0) return true;
  static const bool canSwitch = [] {
    Invocation probe;
    probe.args = {"--version"};
    probe.workDir = "/";
    probe.unprivileged = true;
    return RunFilter(probe).exitCode == 0;
  }();
  return canSwitch;
}

ScratchDir::ScratchDir() {
  const char* base = std::getenv("TMPDIR");
  std::string name = std::string(base && *base ? base : "/tmp") + "/morvane-cli-test-XXXXXX";
  if (!::mkdtemp(name.data())) ThrowSystemError("mkdtemp");
  path_ = name;
}

ScratchDir::~ScratchDir() {
  // Read-only directories made by a test must be writable again to be emptied.
  std::error_code ignored;
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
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
  std::filesystem::permissions(path_, std::filesystem::perms::all);
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!file.flush()) throw std::runtime_error("cannot write " + path.string());
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot read " + path.string());
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::vector<std::string> NamesIn(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace cli_test
