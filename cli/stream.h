#pragma once
// Streams the codes of a file descriptor through the conversion core into a sink, in
// chunks, so memory stays the same whatever the input's size.

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string_view>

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

  // Converts everything `fd` gives until its end. Large regular files are fetched,
  // converted and written by three threads at once; everything else by one.
  std::optional<StreamError> Stream(int fd, const Sink& sink) const;

 private:
  std::optional<StreamError> StreamInOneThread(int fd, const Sink& sink) const;
  std::optional<StreamError> StreamInThreeThreads(int fd, off_t size, const Sink& sink) const;

  Apis::ConversionDirection direction_;
};

}  // namespace cli
