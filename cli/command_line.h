#pragma once
// The command line of morvane-convert.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "conversion/char_table.h"

namespace cli {

inline constexpr const char* kStandardStream = "-";

struct ConvertRequest {
  Apis::ConversionDirection direction = Apis::ConversionDirection::CatToFxi;
  std::vector<std::string> inputs;  // never empty: standard input is "-"
  std::optional<std::string> output;
  std::optional<std::string> outputDir;
  bool force = false;
};
struct HelpRequest {};
struct VersionRequest {};

// A mistake on the command line: what it is about, and why.
struct UsageError {
  std::string name;
  std::string reason;
};

using Request = std::variant<ConvertRequest, HelpRequest, VersionRequest, UsageError>;

Request ParseCommandLine(const std::vector<std::string>& args);

// The last component of a path, as --output-dir names an input's conversion.
std::string FileNameOf(const std::string& path);

std::string HelpText();

}  // namespace cli
