/*
 * Gives each descriptor a single owner and hides interrupted and partial calls. Release() leaves
 * -1 behind, which Close() takes as nothing to do, so the destructor does nothing after an early
 * close or a move.
 */
#include "cli/posix_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace cli {

std::string ReasonOf(int error) { return std::strerror(error); }

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
  // Without this test, a self-move would close the descriptor it has to keep.
  if (this != &other) {
    Close();
    fd_ = other.Release();
  }
  return *this;
}

FileDescriptor::~FileDescriptor() { Close(); }

int FileDescriptor::Release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

int FileDescriptor::Close() {
  if (fd_ < 0) return 0;
  // After an interrupted close the descriptor is gone on Linux; do not retry.
  const int result = ::close(Release());
  return result == 0 || errno == EINTR ? 0 : errno;
}

long ReadSome(int fd, char* into, std::size_t size) {
  for (;;) {
    const ssize_t count = ::read(fd, into, size);
    if (count >= 0 || errno != EINTR) return static_cast<long>(count);
  }
}

int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t count = ::write(fd, bytes.data(), bytes.size());
    if (count < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // When 4 of 10 bytes were taken, the next round sends the other 6.
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
  return 0;
}

}  // namespace cli
