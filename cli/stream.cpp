#include "cli/stream.h"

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

#include "conversion/convert.h"

namespace cli {
namespace {

// Large enough that the system calls cost little beside the conversion, small enough to
// stay in the cache. The step keeps nothing from one code to the next, so any cut is exact.
constexpr std::size_t kChunkSize = std::size_t{1} << 20;
// Chunks in flight between the threads; memory stays at this many chunks.
constexpr std::size_t kChunksInFlight = 4;
// Below this a file is done before threads would have started.
constexpr std::uint64_t kThreadsFrom = 4 * kChunkSize;
// Regular files are mapped into memory this much at a time: converting straight from the
// file's pages saves copying every byte into a buffer first.
constexpr std::size_t kWindowSize = 4 * kChunkSize;

struct Chunk {
  std::string_view codes;
  std::shared_ptr<const MappedCodes> window;  // where `codes` are, if mapped
  std::unique_ptr<char[]> buffer;  // where `codes` are, if read; made when first needed
  std::string converted;

  // Reads the next codes into the buffer; the count, or minus the error.
  long Read(const File& input) {
    window.reset();
    if (!buffer) buffer = std::make_unique<char[]>(kChunkSize);
    const long count = input.Read(buffer.get(), kChunkSize);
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

}  // namespace

std::optional<StreamError> CodeStream::Stream(const File& input, const FileStatus& status,
                                              const Sink& sink) const {
  const bool large = status.kind == FileKind::Regular && status.size >= kThreadsFrom &&
                     MappedCodes::Available();
  return large ? StreamInThreeThreads(input, status.size, sink) : StreamInOneThread(input, sink);
}

std::optional<StreamError> CodeStream::StreamInOneThread(const File& input,
                                                         const Sink& sink) const {
  Chunk chunk;
  for (;;) {
    const long count = chunk.Read(input);
    if (count < 0) return StreamError{true, static_cast<int>(-count)};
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
  Fetcher(const File& input, std::uint64_t size, Handover& empty, Handover& fetched)
      : input_(input), size_(size), empty_(empty), fetched_(fetched) {}

  // 0, or the errno of a failed read.
  int Run() {
    const int error = MapThenRead();
    fetched_.Close();
    return error;
  }

 private:
  int MapThenRead() {
    // Standard input may have been read partly already: go on from where it stands.
    if (const auto start = input_.Position()) {
      const auto mappedTo = Map(*start);
      if (!mappedTo) return 0;  // stopped
      input_.MoveTo(*mappedTo);
    }
    // What could not be mapped, and whatever the file has grown by meanwhile.
    while (Chunk* chunk = empty_.Take()) {
      const long count = chunk->Read(input_);
      if (count <= 0) return count < 0 ? static_cast<int>(-count) : 0;
      fetched_.Put(chunk);
    }
    return 0;
  }

  // Maps from `offset` up to the size; returns where mapping ended, nothing when stopped.
  std::optional<std::uint64_t> Map(std::uint64_t offset) {
    const std::uint64_t granularity = MappedCodes::Granularity();
    while (offset < size_) {
      const std::uint64_t windowStart = offset / granularity * granularity;
      const auto length = static_cast<std::size_t>(
          std::min<std::uint64_t>(size_ - windowStart, kWindowSize));
      const auto window = MappedCodes::Map(input_, windowStart, length);
      if (!window) return offset;
      auto from = static_cast<std::size_t>(offset - windowStart);
      while (from < length) {
        Chunk* chunk = empty_.Take();
        if (!chunk) return std::nullopt;
        const std::size_t size = std::min(kChunkSize, length - from);
        chunk->codes = window->Codes(from, size);
        chunk->window = window;
        fetched_.Put(chunk);
        from += size;
      }
      offset = windowStart + length;
    }
    return offset;
  }

  const File& input_;
  std::uint64_t size_;
  Handover& empty_;
  Handover& fetched_;
};

}  // namespace

// One thread fetches, one converts, and this one writes; chunks go round between them.
std::optional<StreamError> CodeStream::StreamInThreeThreads(const File& input,
                                                            std::uint64_t size,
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
    const SignalsLeftToThisThread leftHere;
    converter = std::jthread(guarded([&] {
      while (Chunk* chunk = fetched.Take()) {
        chunk->Convert(direction_);
        converted.Put(chunk);
      }
      converted.Close();
    }));
    fetcher = std::jthread(guarded([&] { readError = Fetcher(input, size, empty, fetched).Run(); }));
  } catch (const std::system_error&) {
    fetched.Cancel();
    if (converter.joinable()) converter.join();
    return StreamInOneThread(input, sink);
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
