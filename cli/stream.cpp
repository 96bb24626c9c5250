#include "cli/stream.h"

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <new>
#include <thread>

#include "conversion/convert.h"

namespace cli {
namespace {

// Large enough that the system calls cost little beside the conversion, small enough to
// stay in the cache. The step keeps nothing from one code to the next, so any cut is exact.
constexpr std::size_t kChunkSize = std::size_t{1} << 20;
// The kernel copies from the page cache fastest into a buffer aligned as its pages are;
// where malloc puts a large block (16 bytes past a page) the copy takes about a third of
// a second more per GiB.
constexpr std::align_val_t kPageAlignment{4096};

}  // namespace

void CodeStream::FreePageAligned::operator()(char* codes) const {
  ::operator delete(codes, kPageAlignment);
}

CodeStream::CodeStream(Apis::ConversionDirection direction)
    : direction_(direction),
      codes_(static_cast<char*>(::operator new(kChunkSize, kPageAlignment))),
      // Nothing of it is cleared: the core writes each chunk's output before it is read.
      converted_{std::make_unique_for_overwrite<char[]>(Apis::ConvertedSizeBound(kChunkSize, direction)),
                 std::make_unique_for_overwrite<char[]>(Apis::ConvertedSizeBound(kChunkSize, direction))} {}

namespace {

// Hands converted chunks to the sink on a thread of its own, one at a time: writing costs
// the system about as much as reading and converting, and the two go on side by side.
class Writer {
 public:
  explicit Writer(const Sink& sink) : sink_(sink), thread_([this] { Run(); }) {}
  ~Writer() {
    {
      const std::lock_guard lock(mutex_);
      ending_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  // Waits until the chunk handed over before is written; the errno of the first failure,
  // after which nothing more is written.
  int WaitUntilWritten() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !chunk_; });
    return error_;
  }
  // Hands over `chunk`, which stays untouched until WaitUntilWritten() returns.
  void Write(std::string_view chunk) {
    {
      const std::lock_guard lock(mutex_);
      chunk_ = chunk;
    }
    changed_.notify_all();
  }

 private:
  void Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [this] { return chunk_ || ending_; });
      if (!chunk_) return;
      const std::string_view chunk = *chunk_;
      lock.unlock();
      const int error = sink_(chunk);
      lock.lock();
      if (error_ == 0) error_ = error;
      chunk_.reset();
      changed_.notify_all();
    }
  }

  const Sink& sink_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<std::string_view> chunk_;
  int error_ = 0;
  bool ending_ = false;
  std::thread thread_;  // last: it starts once the rest is there
};

}  // namespace

std::optional<StreamError> CodeStream::Stream(const File& input, const Sink& sink) {
  // Only whole chunks, as a file gives them, are worth the hand-over to another thread; a
  // pipe's reads (64 KiB) and small files are written at once, as they come.
  constexpr long kHandedOver = long{1} << 18;
  std::optional<Writer> writer;
  const auto written = [&writer] { return writer ? writer->WaitUntilWritten() : 0; };
  for (std::size_t next = 0;; next ^= 1) {
    const long count = input.Read(codes_.get(), kChunkSize);
    // A failure to write came first, in the order of the codes.
    if (count <= 0) {
      if (const int error = written()) return StreamError{false, error};
      if (count < 0) return StreamError{true, static_cast<int>(-count)};
      return std::nullopt;
    }
    char* const into = converted_[next].get();
    const char* const end =
        Apis::ConvertCodesInto({codes_.get(), static_cast<std::size_t>(count)}, direction_, into);
    const std::string_view converted(into, static_cast<std::size_t>(end - into));
    if (const int error = written()) return StreamError{false, error};
    if (count < kHandedOver) {
      if (const int error = sink(converted)) return StreamError{false, error};
      continue;
    }
    if (!writer) writer.emplace(sink);
    writer->Write(converted);
  }
}

}  // namespace cli
