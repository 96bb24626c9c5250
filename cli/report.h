#pragma once
// What went wrong, told on one line of standard error: "morvane-convert: NAME: reason".

#include <string>
#include <string_view>

namespace cli {

inline constexpr const char* kProgramName = "morvane-convert";

struct Failure {
  std::string name;
  std::string reason;
};

void Report(const Failure& failure);

// A name as messages show it: as it is, or, when it holds a control character (a newline
// would split the line), in double quotes with C escapes ("a\nb").
std::string ShownName(std::string_view name);

}  // namespace cli
