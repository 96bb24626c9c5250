/*
 * Runs a conversion request and returns the exit status, 0 or 1. Filter first notes the identity
 * of the files behind the inputs, then takes one of three ways: to one file, into a directory, or
 * to standard output. In each, Open yields a checked input, and ConvertInto streams it through the
 * one converter_ into a Sink that hides where the bytes go. Problems are reported where they occur
 * and remembered in failed_, which decides the status.
 */
#include "cli/filter.h"

#include <cerrno>
#include <optional>
#include <string>

#include "cli/output_file.h"
#include "cli/report.h"
#include "cli/stream.h"
#include "cli/system.h"

namespace cli {
namespace {

constexpr const char* kStandardInputName = "standard input";
constexpr const char* kStandardOutputName = "standard output";

struct Input {
  std::string name;
  File file;
  FileStatus status;
};

bool IsStandardStream(const std::string& name) { return name == kStandardStream; }

std::string DisplayName(const std::string& input) {
  return IsStandardStream(input) ? kStandardInputName : input;
}

class Filter {
 public:
  explicit Filter(const ConvertRequest& request)
      : request_(request), converter_(request.direction) {
    // Done before Run creates any output, since CreateOutput passes the ids to PlanOutput.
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
      if (IsStandardStream(input)) {
        const auto status = File::StandardInput().Status();
        if (const auto* known = std::get_if<FileStatus>(&status)) inputIds_.push_back(known->id);
      } else {
        // A path that cannot be inspected is passed over silently here; Open tries it again and
        // does the reporting.
        const auto inspected = InspectPath(input);
        const auto* found = std::get_if<PathStatus>(&inspected);
        if (found && found->found == PathStatus::Found::File) inputIds_.push_back(found->status.id);
      }
    }
  }

  std::optional<Input> Open(const std::string& input) {
    const std::string name = DisplayName(input);
    auto file = File::StandardInput();
    if (!IsStandardStream(input)) {
      auto opened = File::OpenForReading(input);
      if (const int* error = std::get_if<int>(&opened)) return Fail(name, *error);
      file = std::move(std::get<File>(opened));
    }
    const auto status = file.Status();
    if (const int* error = std::get_if<int>(&status)) return Fail(name, *error);
    const auto& known = std::get<FileStatus>(status);
    // Some systems let a directory be opened and fail only the read, so it is turned down here.
    if (known.kind == FileKind::Directory) return Fail(name, EISDIR);
    return Input{name, std::move(file), known};
  }

  // Once the run cannot convert any more, the inputs still waiting are opened, so that
  // every problem of the run is told at once; none is read.
  int CheckTheRest(std::size_t from) {
    // The callers have already reported a failure, so the status is 1 even when from is past the
    // last input and the loop does nothing.
    for (std::size_t i = from; i < request_.inputs.size(); ++i) Open(request_.inputs[i]);
    return 1;
  }

  // Returns nullopt so that functions with an optional result can report and give up in one
  // statement.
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
    const auto error = converter_.Stream(input.file, sink);
    if (!error) return true;
    // error->reading tells which side broke, and so which name the message gets.
    Fail(error->reading ? input.name : outputName, error->error);
    return error->reading;
  }

  int Status() const { return failed_ ? 1 : 0; }

  int ToStandardOutput() {
    const File out = File::StandardOutput();
    const auto outStatus = out.Status();
    const auto* outFile = std::get_if<FileStatus>(&outStatus);
    // Only a regular file counts: a terminal may be both standard input and standard output, and
    // that must not be refused.
    const bool outIsFile = outFile && outFile->kind == FileKind::Regular;
    const Sink sink = [&out](std::string_view bytes) { return out.Write(bytes); };
    for (std::size_t i = 0; i < request_.inputs.size(); ++i) {
      auto input = Open(request_.inputs[i]);
      if (!input) continue;
      if (outIsFile && input->status.id.IsSameFileAs(outFile->id)) {
        Fail({input->name, "is also the standard output; an input is never written over"});
        continue;
      }
      if (!ConvertInto(*input, kStandardOutputName, sink)) return CheckTheRest(i + 1);
    }
    return Status();
  }

  std::optional<OutputFile> CreateOutput(const std::string& name) {
    auto plan = PlanOutput(name, request_.force, inputIds_, newFilePermissions_);
    if (const auto* failure = std::get_if<Failure>(&plan)) return Fail(*failure);
    auto output = OutputFile::Create(std::get<OutputPlan>(plan));
    if (const auto* failure = std::get_if<Failure>(&output)) return Fail(*failure);
    return std::move(std::get<OutputFile>(output));
  }

  static Sink SinkInto(const OutputFile& output) {
    // The sink refers to output without owning it, so the OutputFile must stay alive and in place
    // while the sink is used.
    return [&output](std::string_view bytes) { return output.Write(bytes); };
  }

  // All inputs, one after another, into one output, which is only put into place when
  // every input was read.
  int ToOutputFile(const std::string& name) {
    auto output = CreateOutput(name);
    if (!output) return CheckTheRest(0);
    const Sink sink = SinkInto(*output);
    for (std::size_t i = 0; i < request_.inputs.size(); ++i) {
      auto opened = Open(request_.inputs[i]);
      // An input that fails to open does not stop the loop: the rest are still read, so a direct
      // output gets them and their problems are reported.
      if (opened && !ConvertInto(*opened, output->Name(), sink)) return CheckTheRest(i + 1);
    }
    // An output failure has returned above, so failed_ here can only stem from an input.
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
    const auto inspected = InspectPath(dir);
    const auto* found = std::get_if<PathStatus>(&inspected);
    // The order matters, since status.kind is looked at only for a path that exists; 0 means that
    // dir is a directory.
    const int error = !found                                           ? std::get<int>(inspected)
                      : found->found != PathStatus::Found::File        ? ENOENT
                      : found->status.kind != FileKind::Directory      ? ENOTDIR
                                                                       : 0;
    if (error) {
      Fail(dir, error);
      return CheckTheRest(0);
    }
    const bool endsInSeparator = !dir.empty() && IsPathSeparator(dir.back());
    // Both "out" and "out/" give "out/a.cat" for the input "in/a.cat".
    const std::string prefix = endsInSeparator ? dir : dir + "/";
    for (const std::string& input : request_.inputs) {
      auto opened = Open(input);
      if (!opened) continue;
      // Comes after Open, so no output is started for an input that cannot be opened.
      auto output = CreateOutput(prefix + FileNameOf(input));
      if (!output) continue;
      if (!ConvertInto(*opened, output->Name(), SinkInto(*output))) continue;
      if (const auto failure = output->Commit()) Fail(*failure);
    }
    return Status();
  }

  // A reference, so the request must outlive the Filter; RunConversion creates and runs the Filter
  // within one expression.
  const ConvertRequest& request_;
  CodeStream converter_;
  std::vector<FileId> inputIds_;
  const unsigned newFilePermissions_ = NewFilePermissions();
  bool failed_ = false;
};

}  // namespace

int RunConversion(const ConvertRequest& request) {
  return Filter(request).Run();
}

}  // namespace cli
