#include "cli/output_file.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

namespace cli {
namespace {

// The temporary file being written, for the signal handler; empty when there is none.
// Changed only while the handled signals are blocked.
std::array<char, PATH_MAX + 1> pendingTemporary{};
constexpr std::array kInterruptions{SIGINT, SIGTERM, SIGHUP};

sigset_t InterruptionSet() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : kInterruptions) sigaddset(&set, signal);
  return set;
}

class InterruptionsBlocked {
 public:
  InterruptionsBlocked() {
    const sigset_t set = InterruptionSet();
    sigprocmask(SIG_BLOCK, &set, &previous_);
  }
  ~InterruptionsBlocked() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  InterruptionsBlocked(const InterruptionsBlocked&) = delete;
  InterruptionsBlocked& operator=(const InterruptionsBlocked&) = delete;

 private:
  sigset_t previous_;
};

extern "C" void RemovePendingAndEnd(int signal) {
  if (pendingTemporary[0] != '\0') ::unlink(pendingTemporary.data());
  if (signal == SIGBUS) {
    // A mapped input was cut short under our feet: its pages are gone.
    constexpr std::string_view kMessage = "morvane-convert: an input file shrank while it was read\n";
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, kMessage.data(), kMessage.size());
  }
  // End as the signal would have ended us: it is blocked here and arrives on return.
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigaction(signal, &byDefault, nullptr);
  ::raise(signal);
}

void SetPending(const std::string& path) {
  const std::size_t length = std::min(path.size(), pendingTemporary.size() - 1);
  std::memcpy(pendingTemporary.data(), path.data(), length);
  pendingTemporary[length] = '\0';
}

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

bool IsInput(const struct stat& status, const std::vector<FileId>& inputs) {
  return std::find(inputs.begin(), inputs.end(), IdOf(status)) != inputs.end();
}

std::string RealPath(const std::string& path) {
  const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr),
                                                         &std::free);
  return real ? std::string(real.get()) : path;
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

}  // namespace

mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

void RemoveTemporaryFileOnInterruption() {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGBUS}) {
    struct sigaction previous {};
    sigaction(signal, nullptr, &previous);
    if (previous.sa_handler == SIG_IGN) continue;  // e.g. SIGHUP under nohup
    struct sigaction action {};
    action.sa_handler = RemovePendingAndEnd;
    action.sa_mask = InterruptionSet();
    sigaction(signal, &action, nullptr);
  }
}

std::variant<OutputPlan, Failure> PlanOutput(const std::string& name, bool force,
                                             const std::vector<FileId>& inputs,
                                             mode_t newFileMode) {
  OutputPlan plan{name, name, false, force, newFileMode};
  struct stat entry;
  if (::lstat(name.c_str(), &entry) != 0) {
    // A new file; a missing directory shows when the temporary file cannot be made.
    if (errno == ENOENT) return plan;
    return Failure{name, ReasonOf(errno)};
  }
  struct stat target = entry;
  const bool followsLink = S_ISLNK(entry.st_mode) && ::stat(name.c_str(), &target) == 0;
  if (followsLink) plan.path = RealPath(name);
  if (S_ISDIR(target.st_mode)) return Failure{name, ReasonOf(EISDIR)};
  if (IsInput(target, inputs)) {
    return Failure{name, "is also an input; an input is never written over"};
  }
  if (!S_ISREG(target.st_mode) && !S_ISLNK(target.st_mode)) {
    plan.direct = true;
    return plan;
  }
  if (!force) return Failure{name, "exists already; use --force to replace it"};
  // The replacement keeps the permissions of the file it replaces (not of a dangling link).
  if (followsLink || !S_ISLNK(entry.st_mode)) plan.mode = target.st_mode & 07777;
  return plan;
}

std::variant<OutputFile, Failure> OutputFile::Create(const OutputPlan& plan) {
  if (plan.direct) {
    const int fd = ::open(plan.path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return Failure{plan.name, ReasonOf(errno)};
    return OutputFile(plan, FileDescriptor(fd), {});
  }
  std::string path = TemporaryTemplateFor(plan.path);
  if (path.size() >= pendingTemporary.size()) return Failure{plan.name, ReasonOf(ENAMETOOLONG)};
  const InterruptionsBlocked blocked;
  const int fd = ::mkostemp(path.data(), O_CLOEXEC);
  if (fd < 0) return Failure{plan.name, ReasonOf(errno)};
  SetPending(path);
  return OutputFile(plan, FileDescriptor(fd), std::move(path));
}

OutputFile::OutputFile(OutputPlan plan, FileDescriptor fd, std::string temporaryPath)
    : plan_(std::move(plan)), fd_(std::move(fd)), temporaryPath_(std::move(temporaryPath)) {}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : plan_(std::move(other.plan_)),
      fd_(std::move(other.fd_)),
      temporaryPath_(std::exchange(other.temporaryPath_, {})) {}

OutputFile::~OutputFile() { Discard(); }

void OutputFile::Discard() {
  fd_.Close();
  if (temporaryPath_.empty()) return;
  const InterruptionsBlocked blocked;
  ::unlink(temporaryPath_.c_str());
  temporaryPath_.clear();
  pendingTemporary[0] = '\0';
}

std::optional<Failure> OutputFile::Fail(int error) {
  Discard();
  return Failure{plan_.name, ReasonOf(error)};
}

std::optional<Failure> OutputFile::Commit() {
  if (temporaryPath_.empty()) {
    if (const int error = fd_.Close()) return Failure{plan_.name, ReasonOf(error)};
    return std::nullopt;
  }
  // On disk before it gets the name, so that even a crash leaves no empty file behind.
  // (A file system that cannot flush says EINVAL: there is nothing to wait for.)
  if (::fsync(fd_.Get()) != 0 && errno != EINVAL && errno != ENOTSUP) return Fail(errno);
  if (::fchmod(fd_.Get(), plan_.mode) != 0) return Fail(errno);
  if (const int error = fd_.Close()) return Fail(error);
  const InterruptionsBlocked blocked;
  if (const int error = MoveIntoPlace()) {
    if (error == EEXIST) {
      Discard();
      return Failure{plan_.name, "exists already; use --force to replace it"};
    }
    return Fail(error);
  }
  temporaryPath_.clear();
  pendingTemporary[0] = '\0';
  return std::nullopt;
}

int OutputFile::MoveIntoPlace() const {
  if (plan_.mayReplace) {
    return ::rename(temporaryPath_.c_str(), plan_.path.c_str()) == 0 ? 0 : errno;
  }
  return RenameWithoutReplacing(temporaryPath_, plan_.path);
}

}  // namespace cli
