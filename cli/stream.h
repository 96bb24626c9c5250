#pragma once
// Streams the codes of a file through the conversion core into a sink, in
// chunks, so memory stays the same whatever the input's size.

#include <cstdint>
#include <functional>
#include <optional>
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

// Needs BuildCharTable to have run.
class CodeStream {
 public:
  explicit CodeStream(Apis::ConversionDirection direction) : direction_(direction) {}

  // Converts everything `input` gives until its end. Large regular files, where the
  // system maps files, are fetched, converted and written by three threads at once;
  // everything else by one.
  std::optional<StreamError> Stream(const File& input, const FileStatus& status,
                                    const Sink& sink) const;

 private:
  std::optional<StreamError> StreamInOneThread(const File& input, const Sink& sink) const;
  std::optional<StreamError> StreamInThreeThreads(const File& input, std::uint64_t size,
                                                  const Sink& sink) const;

  Apis::ConversionDirection direction_;
};

}  // namespace cli
