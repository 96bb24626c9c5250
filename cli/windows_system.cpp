// The filter's system calls on Windows: the wide-character API, so that any file name
// works, and raw handles, so that standard input and output carry bytes as they are (no
// CR LF rewriting, no end at 0x1A).
#define NOMINMAX
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>
#include <utility>

#include "cli/system.h"

namespace cli {
namespace {

// --- Text and errors -------------------------------------------------------------------

std::wstring Wide(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int length = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                           nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
  return wide;
}

std::string Utf8(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int length = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                           nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), length,
                        nullptr, nullptr);
  return utf8;
}

// The errno that says what a Windows error says, so that messages read as elsewhere.
int ErrnoOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND: case ERROR_PATH_NOT_FOUND: case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH: case ERROR_BAD_NET_NAME: case ERROR_BAD_PATHNAME:
      return ENOENT;
    case ERROR_ACCESS_DENIED: case ERROR_SHARING_VIOLATION: case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT: case ERROR_NETWORK_ACCESS_DENIED:
      return EACCES;
    case ERROR_FILE_EXISTS: case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_DISK_FULL: case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_INVALID_HANDLE:
      return EBADF;
    case ERROR_BROKEN_PIPE: case ERROR_NO_DATA:
      return EPIPE;
    case ERROR_NOT_ENOUGH_MEMORY: case ERROR_OUTOFMEMORY:
      return ENOMEM;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_DIRECTORY:
      return ENOTDIR;
    case ERROR_NOT_SAME_DEVICE:
      return EXDEV;
    case ERROR_DIR_NOT_EMPTY:
      return ENOTEMPTY;
    case ERROR_CANT_RESOLVE_FILENAME:
      return ELOOP;
    case ERROR_INVALID_NAME: case ERROR_INVALID_PARAMETER:
      return EINVAL;
    default:
      return EIO;
  }
}

int LastErrno() { return ErrnoOf(::GetLastError()); }

HANDLE Handle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }
std::intptr_t Stored(HANDLE handle) { return reinterpret_cast<std::intptr_t>(handle); }
bool IsValid(HANDLE handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Files are told apart by volume serial number and file index. The extended query comes
// first: Wine answers it, but not GetFileInformationByHandle, for the standard handles it
// makes of a Unix program's descriptors.
std::variant<FileStatus, int> StatusOf(HANDLE handle) {
  if (!IsValid(handle)) return EBADF;
  FileStatus status;
  const DWORD type = ::GetFileType(handle);
  if (type != FILE_TYPE_DISK) {
    if (type == FILE_TYPE_UNKNOWN && ::GetLastError() != NO_ERROR) return LastErrno();
    return status;  // a console, a device or a pipe: nothing that can be told apart
  }
  FILE_STANDARD_INFO standard;
  FILE_ID_INFO id;
  if (::GetFileInformationByHandleEx(handle, FileStandardInfo, &standard, sizeof standard) &&
      ::GetFileInformationByHandleEx(handle, FileIdInfo, &id, sizeof id)) {
    status.kind = standard.Directory ? FileKind::Directory : FileKind::Regular;
    std::uint64_t halves[2];
    static_assert(sizeof halves == sizeof id.FileId.Identifier);
    std::memcpy(halves, id.FileId.Identifier, sizeof halves);
    status.id = {id.VolumeSerialNumber, halves[0], halves[1]};
    return status;
  }
  // File systems without 128-bit file ids (FAT).
  BY_HANDLE_FILE_INFORMATION info;
  if (!::GetFileInformationByHandle(handle, &info)) return LastErrno();
  const bool directory = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  status.kind = directory ? FileKind::Directory : FileKind::Regular;
  status.id = {info.dwVolumeSerialNumber,
               (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow, 0};
  return status;
}

// --- Pending files and the console's control events ------------------------------------

// The temporary file being written, for the control handler; empty when there is none.
// Changed only inside the lock, which the handler takes too.
CRITICAL_SECTION pendingLock;
std::wstring pendingName;

class PendingLocked {
 public:
  PendingLocked() { ::EnterCriticalSection(&pendingLock); }
  ~PendingLocked() { ::LeaveCriticalSection(&pendingLock); }
  PendingLocked(const PendingLocked&) = delete;
  PendingLocked& operator=(const PendingLocked&) = delete;
};

// Ctrl+C, Ctrl+Break, the closing of the console, logoff, shutdown: the pending file goes
// (it was opened for sharing deletion, so it can go while open), and the program ends as
// Windows ends one on Ctrl+C (Wine's own handler would end it as a success). The lock
// stays taken: nothing is put in place after this.
BOOL WINAPI RemovePendingAndEnd(DWORD) {
  ::EnterCriticalSection(&pendingLock);
  if (!pendingName.empty()) ::DeleteFileW(pendingName.c_str());
  pendingName.clear();
  ::ExitProcess(STATUS_CONTROL_C_EXIT);
}

std::size_t LastSeparator(const std::string& path) { return path.find_last_of("/\\:"); }

std::string DirectoryPrefixOf(const std::string& path) {
  const std::size_t separator = LastSeparator(path);
  return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

// ".NAME.XXXXXX" beside the target, with a fresh random ending.
std::string TemporaryNameFor(const std::string& path) {
  static constexpr std::string_view kLetters =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static std::minstd_rand random(std::random_device{}() ^ ::GetCurrentProcessId());
  std::uniform_int_distribution<std::size_t> letter(0, kLetters.size() - 1);
  const std::size_t separator = LastSeparator(path);
  std::string name = path.substr(separator == std::string::npos ? 0 : separator + 1);
  constexpr std::size_t kMaxNameKept = 200;
  std::string temporary = DirectoryPrefixOf(path) + "." + name.substr(0, kMaxNameKept) + ".";
  for (int i = 0; i < 6; ++i) temporary += kLetters[letter(random)];
  return temporary;
}

}  // namespace

std::string ReasonOf(int error) {
  // The C library's wording differs from one Windows runtime to the next: say it as POSIX
  // systems do, for the errors the filter meets.
  switch (error) {
    case ENOENT: return "No such file or directory";
    case EACCES: return "Permission denied";
    case EEXIST: return "File exists";
    case EISDIR: return "Is a directory";
    case ENOTDIR: return "Not a directory";
    case ENOSPC: return "No space left on device";
    case EBADF: return "Bad file descriptor";
    case EPIPE: return "Broken pipe";
    case ENOMEM: return "Cannot allocate memory";
    case ENAMETOOLONG: return "File name too long";
    case EXDEV: return "Invalid cross-device link";
    case ENOTEMPTY: return "Directory not empty";
    case ELOOP: return "Too many levels of symbolic links";
    case EINVAL: return "Invalid argument";
    case EFBIG: return "File too large";
    case EIO: return "Input/output error";
    default: return std::strerror(error);
  }
}

// --- File ------------------------------------------------------------------------------

File File::StandardInput() { return File(Stored(::GetStdHandle(STD_INPUT_HANDLE)), false); }
File File::StandardOutput() { return File(Stored(::GetStdHandle(STD_OUTPUT_HANDLE)), false); }
File File::StandardError() { return File(Stored(::GetStdHandle(STD_ERROR_HANDLE)), false); }

std::variant<File, int> File::OpenForReading(const std::string& path) {
  // Backup semantics open a folder too, so that it can be told apart as one.
  const HANDLE handle = ::CreateFileW(Wide(path).c_str(), GENERIC_READ, kShareAll, nullptr,
                                      OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_SEQUENTIAL_SCAN,
                                      nullptr);
  if (!IsValid(handle)) return LastErrno();
  return File(Stored(handle), true);
}

std::variant<File, int> File::OpenForWriting(const std::string& path) {
  const HANDLE handle = ::CreateFileW(Wide(path).c_str(), GENERIC_WRITE, kShareAll, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
  if (!IsValid(handle)) return LastErrno();
  return File(Stored(handle), true);
}

File::File(File&& other) noexcept
    : handle_(std::exchange(other.handle_, 0)), owned_(std::exchange(other.owned_, false)) {}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    Close();
    handle_ = std::exchange(other.handle_, 0);
    owned_ = std::exchange(other.owned_, false);
  }
  return *this;
}

File::~File() { Close(); }

int File::Close() {
  const HANDLE handle = Handle(std::exchange(handle_, 0));
  if (!std::exchange(owned_, false) || !IsValid(handle)) return 0;
  return ::CloseHandle(handle) ? 0 : LastErrno();
}

std::variant<FileStatus, int> File::Status() const { return StatusOf(Handle(handle_)); }

long File::Read(char* into, std::size_t size) const {
  const HANDLE handle = Handle(handle_);
  if (!IsValid(handle)) return -EBADF;
  DWORD count = 0;
  const auto wanted = static_cast<DWORD>(std::min<std::size_t>(size, 1U << 30));
  if (::ReadFile(handle, into, wanted, &count, nullptr)) return static_cast<long>(count);
  // The writing end of a pipe has closed: that is its end.
  if (::GetLastError() == ERROR_BROKEN_PIPE) return 0;
  return -LastErrno();
}

int File::Write(std::string_view bytes) const {
  const HANDLE handle = Handle(handle_);
  if (!IsValid(handle)) return EBADF;
  while (!bytes.empty()) {
    DWORD count = 0;
    const auto wanted = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1U << 30));
    if (!::WriteFile(handle, bytes.data(), wanted, &count, nullptr)) return LastErrno();
    bytes.remove_prefix(count);
  }
  return 0;
}

// --- Names and what they stand for -----------------------------------------------------

std::variant<PathStatus, int> InspectPath(const std::string& name) {
  const std::wstring wide = Wide(name);
  const HANDLE handle = ::CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  const bool isLink = attributes != INVALID_FILE_ATTRIBUTES &&
                      (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  if (!IsValid(handle)) {
    const int error = LastErrno();
    if (error != ENOENT) return error;
    return PathStatus{isLink ? PathStatus::Found::DanglingLink : PathStatus::Found::Nothing, {},
                      name};
  }
  PathStatus found{PathStatus::Found::File, {}, name};
  const auto status = StatusOf(handle);
  if (isLink) {
    // The file the link leads to is the one replaced, as on other systems.
    std::wstring target(MAX_PATH, L'\0');
    DWORD length = ::GetFinalPathNameByHandleW(handle, target.data(),
                                               static_cast<DWORD>(target.size()), 0);
    if (length >= target.size()) {
      target.resize(length + 1);
      length = ::GetFinalPathNameByHandleW(handle, target.data(),
                                           static_cast<DWORD>(target.size()), 0);
    }
    if (length > 0 && length < target.size()) found.path = Utf8({target.data(), length});
  }
  ::CloseHandle(handle);
  if (const int* error = std::get_if<int>(&status)) return *error;
  found.status = std::get<FileStatus>(status);
  return found;
}

bool IsPathSeparator(char c) { return c == '/' || c == '\\' || c == ':'; }

// --- Pending files ---------------------------------------------------------------------

std::variant<PendingFile, int> PendingFile::CreateBeside(const std::string& target) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = TemporaryNameFor(target);
    const std::wstring wide = Wide(name);
    const PendingLocked locked;
    // Shared for deletion, so that the control handler can remove it while it is open.
    const HANDLE handle = ::CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr,
                                        CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (IsValid(handle)) {
      pendingName = wide;
      return PendingFile(File(Stored(handle), true), name);
    }
    const int error = LastErrno();
    if (error != EEXIST) return error;
  }
  return EEXIST;
}

PendingFile::PendingFile(File file, std::string temporaryName)
    : file_(std::move(file)), temporaryName_(std::move(temporaryName)) {}

PendingFile::PendingFile(PendingFile&& other) noexcept
    : file_(std::move(other.file_)), temporaryName_(std::exchange(other.temporaryName_, {})) {}

PendingFile::~PendingFile() { Discard(); }

void PendingFile::Discard() {
  file_.Close();
  if (temporaryName_.empty()) return;
  const PendingLocked locked;
  ::DeleteFileW(Wide(temporaryName_).c_str());
  temporaryName_.clear();
  pendingName.clear();
}

int PendingFile::Commit(const std::string& target, bool replace, unsigned) {
  const auto fail = [this](int error) {
    Discard();
    return error;
  };
  // On disk before it gets the name, so that even a crash leaves no empty file behind.
  if (!::FlushFileBuffers(Handle(file_.handle_))) return fail(LastErrno());
  if (const int error = file_.Close()) return fail(error);
  const PendingLocked locked;
  const DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
  if (!::MoveFileExW(Wide(temporaryName_).c_str(), Wide(target).c_str(), flags)) {
    const int error = LastErrno();
    ::DeleteFileW(Wide(temporaryName_).c_str());
    temporaryName_.clear();
    pendingName.clear();
    return error;
  }
  temporaryName_.clear();
  pendingName.clear();
  return 0;
}

unsigned NewFilePermissions() { return 0666; }

// --- The process -----------------------------------------------------------------------

bool PrepareProcess() {
  ::InitializeCriticalSection(&pendingLock);
  return ::SetConsoleCtrlHandler(RemovePendingAndEnd, TRUE) != 0;
}

std::vector<std::string> ArgumentsOf(int, char*[]) {
  // The narrow arguments are in the ANSI code page, which cannot hold every name.
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  for (int i = 1; wide && i < count; ++i) arguments.push_back(Utf8(wide[i]));
  ::LocalFree(wide);
  return arguments;
}

void WriteError(std::string_view line) {
  const HANDLE handle = ::GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0;
  if (IsValid(handle) && ::GetConsoleMode(handle, &mode)) {
    // A console shows characters, whatever its code page.
    const std::wstring wide = Wide(line);
    DWORD written = 0;
    ::WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    return;
  }
  [[maybe_unused]] const int ignored = File::StandardError().Write(line);
}

}  // namespace cli
