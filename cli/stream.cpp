#include "cli/stream.h"

#include <cstddef>
#include <new>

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
      converted_(std::make_unique_for_overwrite<char[]>(
          Apis::ConvertedSizeBound(kChunkSize, direction))) {}

std::optional<StreamError> CodeStream::Stream(const File& input, const Sink& sink) {
  for (;;) {
    const long count = input.Read(codes_.get(), kChunkSize);
    if (count < 0) return StreamError{true, static_cast<int>(-count)};
    if (count == 0) return std::nullopt;
    const char* const end = Apis::ConvertCodesInto(
        {codes_.get(), static_cast<std::size_t>(count)}, direction_, converted_.get());
    const std::string_view converted(converted_.get(),
                                     static_cast<std::size_t>(end - converted_.get()));
    if (const int error = sink(converted)) return StreamError{false, error};
  }
}

}  // namespace cli
