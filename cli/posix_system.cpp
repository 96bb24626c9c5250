// The filter's system calls on POSIX systems (Linux, macOS, the BSDs).
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <utility>

#include "cli/system.h"

namespace cli {
namespace {

// --- Ending signals --------------------------------------------------------------------

// The named temporary file being written, for the signal handler; empty when there is none.
// Changed only while the caught signals are blocked.
std::array<char, PATH_MAX + 1> pendingName{};
// Every signal caught so that it takes the pending file with it.
sigset_t caughtSignals;

// Signals whose default action does not end the process, and those that cannot be caught.
bool EndsTheProcessByDefault(int signal) {
  switch (signal) {
    case SIGKILL: case SIGSTOP: case SIGCHLD: case SIGCONT:
    case SIGTSTP: case SIGTTIN: case SIGTTOU: case SIGURG: case SIGWINCH:
#ifdef SIGINFO
    case SIGINFO:
#endif
      return false;
    default:
      return true;
  }
}

extern "C" void RemovePendingAndEnd(int signal) {
  if (pendingName[0] != '\0') ::unlink(pendingName.data());
  // End as the signal would have ended us: it is blocked here and arrives on return.
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigaction(signal, &byDefault, nullptr);
  ::raise(signal);
}

void CatchEndingSignals() {
  sigemptyset(&caughtSignals);
  for (int signal = 1; signal < NSIG; ++signal) {
    struct sigaction current {};
    if (!EndsTheProcessByDefault(signal) || sigaction(signal, nullptr, &current) != 0) continue;
    // A signal ignored by whoever started us (nohup, a shell's background job) stays so.
    if (current.sa_handler == SIG_IGN) continue;
    sigaddset(&caughtSignals, signal);
  }
  struct sigaction catcher {};
  catcher.sa_handler = RemovePendingAndEnd;
  catcher.sa_mask = caughtSignals;
  for (int signal = 1; signal < NSIG; ++signal) {
    if (sigismember(&caughtSignals, signal) == 1) sigaction(signal, &catcher, nullptr);
  }
}

class CaughtSignalsBlocked {
 public:
  CaughtSignalsBlocked() { ::sigprocmask(SIG_BLOCK, &caughtSignals, &previous_); }
  ~CaughtSignalsBlocked() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  CaughtSignalsBlocked(const CaughtSignalsBlocked&) = delete;
  CaughtSignalsBlocked& operator=(const CaughtSignalsBlocked&) = delete;

 private:
  sigset_t previous_;
};

// Call with the caught signals blocked.
void SetPending(const std::string& name) {
  std::memcpy(pendingName.data(), name.c_str(), name.size() + 1);
}
void ClearPending() { pendingName[0] = '\0'; }

// --- Names -----------------------------------------------------------------------------

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// ".NAME.XXXXXX" beside the target: hidden, and telling whose it is if one is ever left.
std::string TemporaryTemplateFor(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
  constexpr std::size_t kMaxNameKept = 200;  // leaves room under NAME_MAX
  return DirectoryOf(path) + "/." + name.substr(0, kMaxNameKept) + ".XXXXXX";
}

std::string RealPath(const std::string& path) {
  const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr),
                                                         &std::free);
  return real ? std::string(real.get()) : path;
}

FileStatus StatusFrom(const struct stat& status) {
  const FileKind kind = S_ISREG(status.st_mode)   ? FileKind::Regular
                        : S_ISDIR(status.st_mode) ? FileKind::Directory
                                                  : FileKind::Other;
  return {kind,
          {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino), 0},
          static_cast<unsigned>(status.st_mode & 07777)};
}

int Fd(std::intptr_t handle) { return static_cast<int>(handle); }

// --- Putting a finished file in place --------------------------------------------------

std::string ProcPathOf(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// Gives the file open as `fd`, which has no name, the name `to`; fails where `to` exists.
int LinkByDescriptor(int fd, const std::string& to) {
  if (::linkat(AT_FDCWD, ProcPathOf(fd).c_str(), AT_FDCWD, to.c_str(), AT_SYMLINK_FOLLOW) == 0) {
    return 0;
  }
  const int error = errno;
#ifdef AT_EMPTY_PATH
  if (error != EEXIST && ::linkat(fd, "", AT_FDCWD, to.c_str(), AT_EMPTY_PATH) == 0) return 0;
#endif
  return error;
}

// Links the unnamed file under a fresh hidden name beside `target`, registered as pending.
int LinkUnderFreshName(int fd, const std::string& target, std::string& name) {
  static constexpr std::string_view kLetters =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static std::minstd_rand random(std::random_device{}());
  std::uniform_int_distribution<std::size_t> letter(0, kLetters.size() - 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = TemporaryTemplateFor(target);
    if (name.size() >= pendingName.size()) return ENAMETOOLONG;
    for (std::size_t i = name.size() - 6; i < name.size(); ++i) name[i] = kLetters[letter(random)];
    SetPending(name);
    const int error = LinkByDescriptor(fd, name);
    if (error == 0) return 0;
    ClearPending();
    if (error != EEXIST) return error;
  }
  return EEXIST;
}

// Renames without replacing what may have appeared at `to` since it was checked.
int RenameWithoutReplacing(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
#endif
  // A hard link fails where the name is taken; on file systems without links, check and
  // rename.
  if (::link(from.c_str(), to.c_str()) == 0) {
    ::unlink(from.c_str());
    return 0;
  }
  if (errno == EEXIST) return errno;
  struct stat status;
  if (::lstat(to.c_str(), &status) == 0) return EEXIST;
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// Tests set this to take the named temporary file, as on a file system without unnamed ones.
constexpr const char* kNamedTemporaryOnly = "MORVANE_CONVERT_TEST_NAMED_TEMPORARY";

}  // namespace

std::string ReasonOf(int error) { return std::strerror(error); }

// --- File ------------------------------------------------------------------------------

File File::StandardInput() { return File(STDIN_FILENO, false); }
File File::StandardOutput() { return File(STDOUT_FILENO, false); }
File File::StandardError() { return File(STDERR_FILENO, false); }

std::variant<File, int> File::OpenForReading(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  return File(fd, true);
}

std::variant<File, int> File::OpenForWriting(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  return File(fd, true);
}

File::File(File&& other) noexcept
    : handle_(std::exchange(other.handle_, -1)), owned_(std::exchange(other.owned_, false)) {}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    Close();
    handle_ = std::exchange(other.handle_, -1);
    owned_ = std::exchange(other.owned_, false);
  }
  return *this;
}

File::~File() { Close(); }

int File::Close() {
  const int fd = Fd(std::exchange(handle_, -1));
  if (!std::exchange(owned_, false) || fd < 0) return 0;
  // After an interrupted close the descriptor is gone on Linux; do not retry.
  return ::close(fd) == 0 || errno == EINTR ? 0 : errno;
}

std::variant<FileStatus, int> File::Status() const {
  struct stat status;
  if (::fstat(Fd(handle_), &status) != 0) return errno;
  return StatusFrom(status);
}

long File::Read(char* into, std::size_t size) const {
  for (;;) {
    const ssize_t count = ::read(Fd(handle_), into, size);
    if (count >= 0) return static_cast<long>(count);
    if (errno != EINTR) return -errno;
  }
}

int File::Write(std::string_view bytes) const {
  while (!bytes.empty()) {
    const ssize_t count = ::write(Fd(handle_), bytes.data(), bytes.size());
    if (count < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
  return 0;
}

// --- Names and what they stand for -----------------------------------------------------

std::variant<PathStatus, int> InspectPath(const std::string& name) {
  struct stat entry;
  if (::lstat(name.c_str(), &entry) != 0) {
    if (errno == ENOENT) return PathStatus{PathStatus::Found::Nothing, {}, name};
    return errno;
  }
  if (!S_ISLNK(entry.st_mode)) return PathStatus{PathStatus::Found::File, StatusFrom(entry), name};
  struct stat target;
  if (::stat(name.c_str(), &target) != 0) {
    if (errno == ENOENT) return PathStatus{PathStatus::Found::DanglingLink, {}, name};
    return errno;  // a loop of links, say
  }
  return PathStatus{PathStatus::Found::File, StatusFrom(target), RealPath(name)};
}

bool IsPathSeparator(char c) { return c == '/'; }

// --- Pending files ---------------------------------------------------------------------

std::variant<PendingFile, int> PendingFile::CreateBeside(const std::string& target) {
#ifdef O_TMPFILE
  // With no name until it is complete, not even SIGKILL or a power cut leaves it behind.
  if (!std::getenv(kNamedTemporaryOnly)) {
    const int fd = ::open(DirectoryOf(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0) {
      File file(fd, true);
      if (::access(ProcPathOf(fd).c_str(), F_OK) == 0) return PendingFile(std::move(file), {});
    }
  }
#endif
  std::string name = TemporaryTemplateFor(target);
  if (name.size() >= pendingName.size()) return ENAMETOOLONG;
  const CaughtSignalsBlocked blocked;
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return errno;
  SetPending(name);
  return PendingFile(File(fd, true), std::move(name));
}

PendingFile::PendingFile(File file, std::string temporaryName)
    : file_(std::move(file)), temporaryName_(std::move(temporaryName)) {}

PendingFile::PendingFile(PendingFile&& other) noexcept
    : file_(std::move(other.file_)),
      temporaryName_(std::exchange(other.temporaryName_, {})) {}

PendingFile::~PendingFile() { Discard(); }

void PendingFile::Discard() {
  file_.Close();
  if (temporaryName_.empty()) return;
  const CaughtSignalsBlocked blocked;
  ::unlink(temporaryName_.c_str());
  temporaryName_.clear();
  ClearPending();
}

int PendingFile::Commit(const std::string& target, bool replace, unsigned permissions) {
  const int fd = Fd(file_.handle_);
  const auto fail = [this](int error) {
    Discard();
    return error;
  };
  // On disk before it gets the name, so that even a crash leaves no empty file behind.
  // (A file system that cannot flush says EINVAL: there is nothing to wait for.)
  if (::fsync(fd) != 0 && errno != EINVAL && errno != ENOTSUP) return fail(errno);
  if (::fchmod(fd, static_cast<mode_t>(permissions)) != 0) return fail(errno);
  const CaughtSignalsBlocked blocked;
  if (temporaryName_.empty()) {
    // No name yet: link it in. A link cannot replace, so a replacement gets a hidden name
    // first and is renamed over the old file.
    if (!replace) {
      if (const int error = LinkByDescriptor(fd, target)) return fail(error);
    } else {
      std::string name;
      if (const int error = LinkUnderFreshName(fd, target, name)) return fail(error);
      temporaryName_ = std::move(name);
      if (::rename(temporaryName_.c_str(), target.c_str()) != 0) return fail(errno);
    }
    // It is flushed and named: a late error of closing changes nothing of it.
    file_.Close();
  } else {
    if (const int error = file_.Close()) return fail(error);
    const int error = replace ? (::rename(temporaryName_.c_str(), target.c_str()) == 0 ? 0 : errno)
                              : RenameWithoutReplacing(temporaryName_, target);
    if (error) return fail(error);
  }
  temporaryName_.clear();
  ClearPending();
  return 0;
}

unsigned NewFilePermissions() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666U & ~static_cast<unsigned>(mask);
}

// --- The process -----------------------------------------------------------------------

bool PrepareProcess() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // Open the wrong way round, so that using the stream fails as a closed one does
    // ("Bad file descriptor"), while no file opened later can take its number.
    const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
    if (opened != fd) {
      if (opened >= 0) ::close(opened);
      return false;
    }
  }
  CatchEndingSignals();
  return true;
}

std::vector<std::string> ArgumentsOf(int argc, char* argv[]) {
  return {argv + (argc > 0 ? 1 : 0), argv + argc};
}

void WriteError(std::string_view line) {
  // Nothing is left to tell a failure of standard error to.
  [[maybe_unused]] const int ignored = File::StandardError().Write(line);
}

}  // namespace cli
