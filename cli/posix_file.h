#pragma once
// Thin RAII and error handling over the POSIX file calls the filter needs.

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace cli {

// The reason of a failed call, as the system words it ("No such file or directory").
std::string ReasonOf(int error);

// An open file descriptor, closed when it goes out of scope.
class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.Release()) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept;
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor();

  int Get() const { return fd_; }
  bool IsOpen() const { return fd_ >= 0; }
  int Release();
  // Closes now and reports the error of close(), which can be the first sign of a full
  // disk on some file systems; 0 on success.
  int Close();

 private:
  int fd_ = -1;
};

// Which file a path or descriptor stands for, whatever name or link leads to it.
struct FileId {
  dev_t device;
  ino_t inode;
  bool operator==(const FileId&) const = default;
};
inline FileId IdOf(const struct stat& status) { return {status.st_dev, status.st_ino}; }

// Reads up to `size` bytes, retrying on interruption; the count (0 at the end), or -1 with
// errno set.
long ReadSome(int fd, char* into, std::size_t size);
// Writes all of `bytes`; 0, or the errno of the failure.
int WriteAll(int fd, std::string_view bytes);

}  // namespace cli
