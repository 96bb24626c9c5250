// morvane-convert: the conversion of the Morvane window as a command-line filter.
#include <cerrno>
#include <exception>
#include <new>
#include <string>
#include <variant>
#include <vector>

#include "cli/command_line.h"
#include "cli/filter.h"
#include "cli/report.h"
#include "cli/system.h"

namespace {

template <class... Handlers>
struct Overloaded : Handlers... {
  using Handlers::operator()...;
};

int Print(const std::string& text) {
  if (const int error = cli::File::StandardOutput().Write(text)) {
    cli::Report({"standard output", cli::ReasonOf(error)});
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (!cli::PrepareProcess()) {
    cli::Report({"standard streams", "cannot be made safe to use"});
    return 1;
  }
  try {
    return std::visit(
        Overloaded{
            [](const cli::ConvertRequest& request) { return cli::RunConversion(request); },
            [](cli::HelpRequest) { return Print(cli::HelpText()); },
            [](cli::VersionRequest) {
              return Print(std::string(cli::kProgramName) + " " + MORVANE_VERSION + "\n");
            },
            [](const cli::UsageError& error) {
              // Every mistake of the command line points to the help, as the window's do.
              cli::Report({error.name, error.reason + " (try --help)"});
              return 2;
            },
        },
        cli::ParseCommandLine(cli::ArgumentsOf(argc, argv)));
  } catch (const std::bad_alloc&) {
    // Unwinding has removed the temporary file of the output being written.
    cli::Report({"memory", cli::ReasonOf(ENOMEM)});
  } catch (const std::exception& error) {
    cli::Report({"stopped", error.what()});
  }
  return 1;
}
