#include "cli/stream.h"

#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "cli/posix_file.h"
#include "conversion/convert.h"

namespace cli {
namespace {

// Large enough that the system calls cost little beside the conversion, small enough to
// stay in the cache. The step keeps nothing from one code to the next, so any cut is exact.
constexpr std::size_t kChunkSize = std::size_t{1} << 20;
// Chunks in flight between the threads; memory stays at this many chunks.
constexpr std::size_t kChunksInFlight = 4;
// Below this a file is done before threads would have started.
constexpr off_t kThreadsFrom = 4 * static_cast<off_t>(kChunkSize);
// Regular files are mapped into memory this much at a time: converting straight from the
// file's pages saves copying every byte into a buffer first.
constexpr std::size_t kWindowSize = 4 * kChunkSize;

// A stretch of a file mapped into memory, unmapped once the last chunk of it is converted.
class MappedWindow {
 public:
  static std::shared_ptr<const MappedWindow> Map(int fd, off_t offset, std::size_t length) {
    int flags = MAP_PRIVATE;
#ifdef MAP_POPULATE
    flags |= MAP_POPULATE;  // one call brings in the pages, instead of one fault per page
#endif
    void* base = ::mmap(nullptr, length, PROT_READ, flags, fd, offset);
    if (base == MAP_FAILED) return nullptr;
    return std::make_shared<const MappedWindow>(base, length);
  }
  MappedWindow(void* base, std::size_t length) : base_(base), length_(length) {}
  ~MappedWindow() { ::munmap(base_, length_); }
  MappedWindow(const MappedWindow&) = delete;
  MappedWindow& operator=(const MappedWindow&) = delete;

  std::string_view Codes(std::size_t from, std::size_t size) const {
    return {static_cast<const char*>(base_) + from, size};
  }

 private:
  void* base_;
  std::size_t length_;
};

struct Chunk {
  std::string_view codes;
  std::shared_ptr<const MappedWindow> window;  // where `codes` are, if mapped
  std::unique_ptr<char[]> buffer;  // where `codes` are, if read; made when first needed
  std::string converted;

  // Reads the next codes into the buffer; the count, or -1 with errno set.
  long Read(int fd) {
    window.reset();
    if (!buffer) buffer = std::make_unique<char[]>(kChunkSize);
    const long count = ReadSome(fd, buffer.get(), kChunkSize);
    codes = std::string_view(buffer.get(), count > 0 ? static_cast<std::size_t>(count) : 0);
    return count;
  }

  void Convert(Apis::ConversionDirection direction) {
    converted.clear();
    Apis::ConvertCodes(codes, direction, converted);
    window.reset();
  }
};

// Hands chunks from one thread to the next, in order. It never holds more than the chunks
// in flight, so putting one in never waits.
class Handover {
 public:
  void Put(Chunk* chunk) {
    {
      const std::lock_guard lock(mutex_);
      chunks_.push_back(chunk);
    }
    changed_.notify_one();
  }
  // The next chunk; null once the handover is closed and empty, or cancelled.
  Chunk* Take() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !chunks_.empty() || closed_; });
    if (chunks_.empty() || cancelled_) return nullptr;
    Chunk* chunk = chunks_.front();
    chunks_.pop_front();
    return chunk;
  }
  // No more chunks will come; those already in are still taken.
  void Close() { End(false); }
  // Nothing more is taken.
  void Cancel() { End(true); }

 private:
  void End(bool cancel) {
    {
      const std::lock_guard lock(mutex_);
      closed_ = true;
      cancelled_ = cancelled_ || cancel;
    }
    changed_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Chunk*> chunks_;
  bool closed_ = false;
  bool cancelled_ = false;
};

// Runs `stop` when it goes out of scope.
template <class Stop>
struct StopOnExit {
  explicit StopOnExit(Stop& toRun) : stop(toRun) {}
  Stop& stop;
  StopOnExit(const StopOnExit&) = delete;
  StopOnExit& operator=(const StopOnExit&) = delete;
  ~StopOnExit() { stop(); }
};

// Interruptions are handled by the main thread, which owns the temporary files.
class InterruptionsBlockedInNewThreads {
 public:
  InterruptionsBlockedInNewThreads() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&set, signal);
    pthread_sigmask(SIG_BLOCK, &set, &previous_);
  }
  ~InterruptionsBlockedInNewThreads() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
  InterruptionsBlockedInNewThreads(const InterruptionsBlockedInNewThreads&) = delete;
  InterruptionsBlockedInNewThreads& operator=(const InterruptionsBlockedInNewThreads&) = delete;

 private:
  sigset_t previous_;
};

}  // namespace

std::optional<StreamError> CodeStream::Stream(int fd, const Sink& sink) const {
  struct stat status;
  const bool large = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
                     status.st_size >= kThreadsFrom;
  return large ? StreamInThreeThreads(fd, status.st_size, sink) : StreamInOneThread(fd, sink);
}

std::optional<StreamError> CodeStream::StreamInOneThread(int fd, const Sink& sink) const {
  Chunk chunk;
  for (;;) {
    const long count = chunk.Read(fd);
    if (count < 0) return StreamError{true, errno};
    if (count == 0) return std::nullopt;
    chunk.Convert(direction_);
    if (const int error = sink(chunk.converted)) return StreamError{false, error};
  }
}

namespace {

// The first of the three threads: hands out the codes of a regular file chunk by chunk,
// mapped where it can, read where it cannot.
class Fetcher {
 public:
  Fetcher(int fd, off_t size, Handover& empty, Handover& fetched)
      : fd_(fd), size_(size), empty_(empty), fetched_(fetched) {}

  // 0, or the errno of a failed read.
  int Run() {
    const int error = MapThenRead();
    fetched_.Close();
    return error;
  }

 private:
  int MapThenRead() {
    // Standard input may have been read partly already: go on from where it stands.
    const off_t start = ::lseek(fd_, 0, SEEK_CUR);
    if (start >= 0) {
      const off_t mappedTo = Map(start);
      if (mappedTo < 0) return 0;  // stopped
      ::lseek(fd_, mappedTo, SEEK_SET);
    }
    // What could not be mapped, and whatever the file has grown by meanwhile.
    while (Chunk* chunk = empty_.Take()) {
      const long count = chunk->Read(fd_);
      if (count <= 0) return count < 0 ? errno : 0;
      fetched_.Put(chunk);
    }
    return 0;
  }

  // Maps from `offset` up to the size; returns where mapping ended, -1 when stopped.
  off_t Map(off_t offset) {
    const auto page = static_cast<off_t>(::sysconf(_SC_PAGESIZE));
    while (offset < size_) {
      const off_t windowStart = offset / page * page;
      const auto length = static_cast<std::size_t>(
          std::min<off_t>(size_ - windowStart, static_cast<off_t>(kWindowSize)));
      const auto window = MappedWindow::Map(fd_, windowStart, length);
      if (!window) return offset;
      auto from = static_cast<std::size_t>(offset - windowStart);
      while (from < length) {
        Chunk* chunk = empty_.Take();
        if (!chunk) return -1;
        const std::size_t size = std::min(kChunkSize, length - from);
        chunk->codes = window->Codes(from, size);
        chunk->window = window;
        fetched_.Put(chunk);
        from += size;
      }
      offset = windowStart + static_cast<off_t>(length);
    }
    return offset;
  }

  int fd_;
  off_t size_;
  Handover& empty_;
  Handover& fetched_;
};

}  // namespace

// One thread fetches, one converts, and this one writes; chunks go round between them.
std::optional<StreamError> CodeStream::StreamInThreeThreads(int fd, off_t size,
                                                            const Sink& sink) const {
  std::array<Chunk, kChunksInFlight> chunks;
  Handover empty, fetched, converted;
  for (Chunk& chunk : chunks) empty.Put(&chunk);
  int readError = 0;

  // A thread that fails (out of memory) stops them all; its exception goes on from here.
  std::exception_ptr thrown;
  std::mutex thrownMutex;
  const auto stopAll = [&] {
    empty.Cancel();
    fetched.Cancel();
    converted.Cancel();
  };
  const auto guarded = [&](auto body) {
    return [&, body] {
      try {
        body();
      } catch (...) {
        const std::lock_guard lock(thrownMutex);
        thrown = std::current_exception();
        stopAll();
      }
    };
  };

  // The converter first: should the fetcher fail to start, nothing has been read yet and
  // one thread does it all.
  std::jthread fetcher, converter;
  try {
    const InterruptionsBlockedInNewThreads blocked;
    converter = std::jthread(guarded([&] {
      while (Chunk* chunk = fetched.Take()) {
        chunk->Convert(direction_);
        converted.Put(chunk);
      }
      converted.Close();
    }));
    fetcher = std::jthread(guarded([&] { readError = Fetcher(fd, size, empty, fetched).Run(); }));
  } catch (const std::system_error&) {
    fetched.Cancel();
    if (converter.joinable()) converter.join();
    return StreamInOneThread(fd, sink);
  }
  // Should anything below throw, the threads stop before they are joined.
  const StopOnExit stopThreads(stopAll);

  std::optional<StreamError> failure;
  while (Chunk* chunk = converted.Take()) {
    if (!failure) {
      if (const int error = sink(chunk->converted)) {
        failure = StreamError{false, error};
        empty.Cancel();  // the fetcher stops; what is in flight drains
      }
    }
    empty.Put(chunk);
  }
  fetcher.join();
  converter.join();
  if (thrown) std::rethrow_exception(thrown);
  if (!failure && readError != 0) failure = StreamError{true, readError};
  return failure;
}

}  // namespace cli
