#pragma once
// Runs a conversion request: every input through the conversion core to its output.

#include "cli/command_line.h"

namespace cli {

// The exit status: 0 when everything was converted, 1 when an input or output failed.
int RunConversion(const ConvertRequest& request);

}  // namespace cli
