// morvane-convert: the conversion of the Morvane window as a command-line filter.
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <new>
#include <string>
#include <variant>
#include <vector>

#include "cli/command_line.h"
#include "cli/filter.h"
#include "cli/posix_file.h"
#include "cli/report.h"

namespace {

template <class... Handlers>
struct Overloaded : Handlers... {
  using Handlers::operator()...;
};

int Print(const std::string& text) {
  if (const int error = cli::WriteAll(STDOUT_FILENO, text)) {
    cli::Report({"standard output", cli::ReasonOf(error)});
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  try {
    return std::visit(
        Overloaded{
            [](const cli::ConvertRequest& request) { return cli::RunConversion(request); },
            [](cli::HelpRequest) { return Print(cli::HelpText()); },
            [](cli::VersionRequest) {
              return Print(std::string(cli::kProgramName) + " " + MORVANE_VERSION + "\n");
            },
            [](const cli::UsageError& error) {
              cli::Report({error.name, error.reason});
              return 2;
            },
        },
        cli::ParseCommandLine(args));
  } catch (const std::bad_alloc&) {
    // Unwinding has removed the temporary file of the output being written.
    cli::Report({"memory", cli::ReasonOf(ENOMEM)});
  } catch (const std::exception& error) {
    cli::Report({"stopped", error.what()});
  }
  return 1;
}
