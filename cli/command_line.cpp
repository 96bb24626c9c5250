/*
 * Turns the argument list into one Request: a conversion, a call for help or the version, or the
 * first mistake found. Parser reads the arguments once from left to right, with options and
 * operands mixed freely, and fills request_ as it goes. Checks that need the whole line, such as
 * options that exclude each other, wait for Finish. FileNameOf serves both the check for clashing
 * names and the naming of the outputs, so the two agree.
 */
#include "cli/command_line.h"

#include <algorithm>
#include <map>
#include <string_view>

#include "cli/report.h"
#include "cli/system.h"

namespace cli {
namespace {

constexpr std::string_view kDirectionHint = "the first argument is cat-to-fxi or fxi-to-cat";

std::optional<Apis::ConversionDirection> DirectionNamed(std::string_view name) {
  if (name == "cat-to-fxi") return Apis::ConversionDirection::CatToFxi;
  if (name == "fxi-to-cat") return Apis::ConversionDirection::FxiToCat;
  return std::nullopt;
}

// A lone "-" is no option but an operand, standing for standard input.
bool IsOption(std::string_view arg) { return arg.size() > 1 && arg.front() == '-'; }

bool IsHelpOrVersion(std::string_view arg) {
  return arg == "--help" || arg == "-h" || arg == "--version" || arg == "-v";
}

class Parser {
 public:
  explicit Parser(const std::vector<std::string>& args) : args_(args) {}

  // --help and --version win over anything else on the line, also over mistakes.
  Request Parse() {
    bool optionsEnded = false;
    std::optional<UsageError> firstError;
    // The index moves inside the body, as TakeValue may use up a second argument.
    for (next_ = 0; next_ < args_.size();) {
      const std::string& arg = args_[next_++];
      // Once the options have ended, another "--" is an ordinary operand, and so is "--help".
      if (!optionsEnded && arg == "--") {
        optionsEnded = true;
      } else if (!optionsEnded && IsOption(arg)) {
        if (arg == "--help" || arg == "-h") return HelpRequest{};
        if (arg == "--version" || arg == "-v") return VersionRequest{};
        // After a first mistake the scan goes on only to look for help or version; request_ is no
        // longer filled.
        if (!firstError) firstError = TakeOption(arg);
      } else if (!firstError) {
        firstError = TakeOperand(arg);
      }
    }
    if (firstError) return *firstError;
    return Finish();
  }

 private:
  std::optional<UsageError> TakeOption(const std::string& arg) {
    if (arg == "--force") {
      request_.force = true;
      return std::nullopt;
    }
    // Everything after "-o" is the value, so "-output" names the file "utput"; "--output-dir"
    // begins with two dashes and does not match.
    if (arg == "-o" || arg.starts_with("-o")) {
      return TakeValue("-o", arg.size() > 2 ? std::optional(arg.substr(2)) : std::nullopt,
                       request_.output, "a file name");
    }
    if (arg == "--output-dir" || arg.starts_with("--output-dir=")) {
      // Cut at the first "=", so "--output-dir=a=b" gives "a=b", and "--output-dir=" gives an
      // empty value that TakeValue turns down.
      const auto equals = arg.find('=');
      return TakeValue("--output-dir",
                       equals == std::string::npos ? std::nullopt
                                                   : std::optional(arg.substr(equals + 1)),
                       request_.outputDir, "a directory");
    }
    return UsageError{arg, "unknown option"};
  }

  // The value of an option, attached ("-oFILE", "--output-dir=DIR") or as the next argument.
  // The next argument is not taken when it asks for help or the version, which win.
  std::optional<UsageError> TakeValue(const std::string& option,
                                      std::optional<std::string> attached,
                                      std::optional<std::string>& into, const char* what) {
    if (into) return UsageError{option, "given more than once"};
    if (!attached) {
      // The size test comes first, as args_[next_] would be out of range at the end of the line.
      // Other arguments are taken even if they look like options: "-o --force" writes to a file
      // named "--force".
      if (next_ == args_.size() || IsHelpOrVersion(args_[next_])) {
        return UsageError{option, std::string("needs ") + what};
      }
      attached = args_[next_++];
    }
    if (attached->empty()) return UsageError{option, std::string("needs ") + what};
    into = std::move(*attached);
    return std::nullopt;
  }

  std::optional<UsageError> TakeOperand(const std::string& arg) {
    // The first operand is the direction and the later ones are inputs, kept in the order given.
    if (haveDirection_) {
      request_.inputs.push_back(arg);
      return std::nullopt;
    }
    const auto direction = DirectionNamed(arg);
    if (!direction) return UsageError{arg, "not a direction; " + std::string(kDirectionHint)};
    request_.direction = *direction;
    haveDirection_ = true;
    return std::nullopt;
  }

  Request Finish() {
    if (!haveDirection_) {
      return UsageError{"direction", "missing; " + std::string(kDirectionHint)};
    }
    if (request_.inputs.empty()) request_.inputs.emplace_back(kStandardStream);
    // Tested before "-o -" is cleared below, so "-o - --output-dir DIR" is refused too.
    if (request_.output && request_.outputDir) {
      return UsageError{"--output-dir", "cannot be used together with -o"};
    }
    if (request_.outputDir) {
      if (auto error = CheckNamesInOutputDir()) return *error;
    }
    // "-o -" is standard output, as "-" is standard input.
    if (request_.output == kStandardStream) request_.output.reset();
    return request_;
  }

  // Each input's conversion goes to DIR under the input's file name, so that name must
  // exist and differ from input to input.
  std::optional<UsageError> CheckNamesInOutputDir() const {
    // The pointers lead into request_.inputs, which stays unchanged while the map lives, and let
    // the message name the earlier input.
    std::map<std::string, const std::string*> byName;
    for (const std::string& input : request_.inputs) {
      if (input == kStandardStream) {
        return UsageError{input, "standard input has no file name to use in --output-dir"};
      }
      // emplace keeps an entry that is there already, so for a/x.cat and b/x.cat the second gets
      // isNew false and earlier leads to a/x.cat.
      const auto [earlier, isNew] = byName.emplace(FileNameOf(input), &input);
      if (!isNew) {
        return UsageError{input, "has the same file name as " + ShownName(*earlier->second) +
                                     "; both would be written to the same file"};
      }
    }
    return std::nullopt;
  }

  // Held by reference, so the vector must outlive the parser.
  const std::vector<std::string>& args_;
  std::size_t next_ = 0;
  ConvertRequest request_;
  bool haveDirection_ = false;
};

}  // namespace

Request ParseCommandLine(const std::vector<std::string>& args) { return Parser(args).Parse(); }

std::string FileNameOf(const std::string& path) {
  const auto separator = [](char c) { return IsPathSeparator(c); };
  // Searches from the back: end skips trailing separators and start stops at the separator before
  // the name, so "dir/a.cat/" gives "a.cat". A path of separators alone gives an empty name.
  const auto end = std::find_if_not(path.rbegin(), path.rend(), separator);
  const auto start = std::find_if(end, path.rend(), separator);
  return {start.base(), end.base()};
}

std::string HelpText() {
  return R"(Usage: morvane-convert cat-to-fxi|fxi-to-cat [INPUT...] [-o OUTPUT | --output-dir DIR] [--force]

Converts the text of Casio calculator programs between the 8-bit codes of the
".cat" and the ".fxi" format, byte for byte as the Morvane window does. It
converts program text only, not the containers in which programs are
transferred to or from a calculator.

  cat-to-fxi        .cat codes to .fxi codes; drops the code 183 that .cat text
                    puts in front of each carriage return, and every code 0
  fxi-to-cat        .fxi codes to .cat codes; puts 183 in front of each carriage
                    return, and drops every code 0
  INPUT             a file to convert; "-", or no INPUT at all, is standard input
  -o OUTPUT         write to OUTPUT instead of standard output ("-" is standard
                    output); with several INPUTs, their conversions one after
                    another, as if they were one file. If an INPUT cannot be
                    read, OUTPUT is not written.
  --output-dir DIR  write the conversion of each INPUT into DIR, under the
                    INPUT's own file name
  --force           replace outputs that exist already
  -h, --help        show this help
  -v, --version     show the version

Outputs are written beside them, under no name or a hidden temporary one,
and put into place when complete, so that an error or an interruption never
leaves a partial file and an existing output stays as it was. An input is
never written over, also not through another name or a link. --help and
--version win over anything else on the line.

Exit status: 0 when everything was converted; 1 when an input or an output
failed (the other inputs are still converted); 2 when the command line is
wrong.
)";
}

}  // namespace cli
