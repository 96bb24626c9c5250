#include "cli/filter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>

#include "cli/output_file.h"
#include "cli/posix_file.h"
#include "cli/report.h"
#include "cli/stream.h"

namespace cli {
namespace {

constexpr const char* kStandardInputName = "standard input";
constexpr const char* kStandardOutputName = "standard output";

// An opened input; standard input is borrowed, files are owned.
struct Input {
  std::string name;
  FileDescriptor owned;
  int fd = -1;
  struct stat status {};
};

bool IsStandardStream(const std::string& name) { return name == kStandardStream; }

std::string DisplayName(const std::string& input) {
  return IsStandardStream(input) ? kStandardInputName : input;
}

class Filter {
 public:
  explicit Filter(const ConvertRequest& request)
      : request_(request), converter_(request.direction) {
    CollectInputIds();
  }

  int Run() {
    if (request_.output) return ToOutputFile(*request_.output);
    if (request_.outputDir) return ToOutputDir(*request_.outputDir);
    return ToStandardOutput();
  }

 private:
  // Every file an input stands for, so that no output is ever one of them.
  void CollectInputIds() {
    for (const std::string& input : request_.inputs) {
      struct stat status;
      const bool known = IsStandardStream(input) ? ::fstat(STDIN_FILENO, &status) == 0
                                                 : ::stat(input.c_str(), &status) == 0;
      if (known) inputIds_.push_back(IdOf(status));
    }
  }

  std::optional<Input> Open(const std::string& input) {
    Input opened{DisplayName(input), {}, STDIN_FILENO, {}};
    if (!IsStandardStream(input)) {
      opened.owned = FileDescriptor(::open(input.c_str(), O_RDONLY | O_CLOEXEC));
      if (!opened.owned.IsOpen()) return Fail(opened.name, errno);
      opened.fd = opened.owned.Get();
    }
    if (::fstat(opened.fd, &opened.status) != 0) return Fail(opened.name, errno);
    if (S_ISDIR(opened.status.st_mode)) return Fail(opened.name, EISDIR);
    ::posix_fadvise(opened.fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return opened;
  }

  std::nullopt_t Fail(const std::string& name, int error) {
    return Fail(Failure{name, ReasonOf(error)});
  }
  std::nullopt_t Fail(const Failure& failure) {
    Report(failure);
    failed_ = true;
    return std::nullopt;
  }

  // Streams one input into `sink`. A failure is reported and counted; returns false when
  // it was the output that failed (after a failed input the run goes on with the next).
  bool ConvertInto(Input& input, const std::string& outputName, const Sink& sink) {
    const auto error = converter_.Stream(input.fd, sink);
    if (!error) return true;
    Fail(error->reading ? input.name : outputName, error->error);
    return error->reading;
  }

  int Status() const { return failed_ ? 1 : 0; }

  int ToStandardOutput() {
    struct stat out;
    const bool outIsFile = ::fstat(STDOUT_FILENO, &out) == 0 && S_ISREG(out.st_mode);
    const Sink sink = [](std::string_view bytes) { return WriteAll(STDOUT_FILENO, bytes); };
    for (const std::string& name : request_.inputs) {
      auto input = Open(name);
      if (!input) continue;
      if (outIsFile && IdOf(input->status) == IdOf(out)) {
        Fail({input->name, "is also the standard output; an input is never written over"});
        continue;
      }
      if (!ConvertInto(*input, kStandardOutputName, sink)) return 1;
    }
    return Status();
  }

  std::optional<OutputFile> CreateOutput(const std::string& name) {
    auto plan = PlanOutput(name, request_.force, inputIds_, newFileMode_);
    if (const auto* failure = std::get_if<Failure>(&plan)) return Fail(*failure);
    auto output = OutputFile::Create(std::get<OutputPlan>(plan));
    if (const auto* failure = std::get_if<Failure>(&output)) return Fail(*failure);
    return std::move(std::get<OutputFile>(output));
  }

  static Sink SinkInto(OutputFile& output) {
    return [&output](std::string_view bytes) { return output.Write(bytes); };
  }

  // All inputs, one after another, into one output, which is only put into place when
  // every input was read.
  int ToOutputFile(const std::string& name) {
    auto output = CreateOutput(name);
    if (!output) return 1;
    const Sink sink = SinkInto(*output);
    for (const std::string& input : request_.inputs) {
      auto opened = Open(input);
      if (opened && !ConvertInto(*opened, output->Name(), sink)) return 1;
    }
    if (failed_) {
      // (A device or a pipe has had what could be read.)
      if (!output->IsDirect()) Fail({output->Name(), "not written, as an input could not be read"});
      return 1;
    }
    if (const auto failure = output->Commit()) Fail(*failure);
    return Status();
  }

  // Each input into DIR under its own file name.
  int ToOutputDir(const std::string& dir) {
    struct stat status;
    const int error = ::stat(dir.c_str(), &status) != 0 ? errno
                      : S_ISDIR(status.st_mode)          ? 0
                                                         : ENOTDIR;
    if (error) {
      Fail(dir, error);
      return 1;
    }
    const std::string prefix = dir.ends_with('/') ? dir : dir + "/";
    for (const std::string& input : request_.inputs) {
      auto opened = Open(input);
      if (!opened) continue;
      auto output = CreateOutput(prefix + FileNameOf(input));
      if (!output) continue;
      if (!ConvertInto(*opened, output->Name(), SinkInto(*output))) continue;
      if (const auto failure = output->Commit()) Fail(*failure);
    }
    return Status();
  }

  const ConvertRequest& request_;
  CodeStream converter_;
  std::vector<FileId> inputIds_;
  const mode_t newFileMode_ = NewFileMode();
  bool failed_ = false;
};

}  // namespace

int RunConversion(const ConvertRequest& request) {
  Apis::BuildCharTable();
  RemoveTemporaryFileOnInterruption();
  return Filter(request).Run();
}

}  // namespace cli
