#pragma once
// Streams the codes of a file through the conversion core into a sink, a chunk at a
// time, so memory stays the same whatever the input's size.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "cli/system.h"
#include "conversion/char_table.h"

namespace cli {

// Takes converted bytes; returns 0, or the errno of the failure.
using Sink = std::function<int(std::string_view)>;

// What ended a stream early: on which side, and the errno.
struct StreamError {
  bool reading;
  int error;
};

// Reads and converts a chunk while the sink writes the one before it, on a thread of its
// own, reusing its buffers from one input to the next.
class CodeStream {
 public:
  explicit CodeStream(Apis::ConversionDirection direction);

  // Converts everything `input` gives until its end, passing on each read's worth as it
  // comes (so a pipe's codes go on without waiting for more).
  std::optional<StreamError> Stream(const File& input, const Sink& sink);

 private:
  struct FreePageAligned {
    void operator()(char* codes) const;
  };

  Apis::ConversionDirection direction_;
  std::unique_ptr<char[], FreePageAligned> codes_;
  // Two, one for the sink to write while the other is filled.
  std::unique_ptr<char[]> converted_[2];
};

}  // namespace cli
