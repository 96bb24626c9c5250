#pragma once
// What went wrong, told on one line of standard error: "morvane-convert: NAME: reason".

#include <string>

namespace cli {

inline constexpr const char* kProgramName = "morvane-convert";

struct Failure {
  std::string name;
  std::string reason;
};

void Report(const Failure& failure);

}  // namespace cli
