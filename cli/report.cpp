#include "cli/report.h"

#include <cstdio>

namespace cli {

void Report(const Failure& failure) {
  std::fprintf(stderr, "%s: %s: %s\n", kProgramName, failure.name.c_str(),
               failure.reason.c_str());
}

}  // namespace cli
