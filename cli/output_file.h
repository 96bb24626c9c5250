#pragma once
// An output file that appears complete or not at all: written to a temporary file beside
// it and renamed into place, the temporary file removed on error and on interruption.

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/posix_file.h"
#include "cli/report.h"

namespace cli {

// Where an output goes, decided before anything is written.
struct OutputPlan {
  std::string name;     // as the user gave it, for messages
  std::string path;     // the file that is written: the target of a link
  bool direct = false;  // a device or a pipe: written into, nothing there to replace
  bool mayReplace = false;  // --force: a file that exists by the time of the rename goes
  mode_t mode = 0;  // of the finished file
};

// Checks that `name` may be written: not a directory, not one of the inputs under any
// name, and, unless `force`, not an existing file. New files get `newFileMode`.
std::variant<OutputPlan, Failure> PlanOutput(const std::string& name, bool force,
                                             const std::vector<FileId>& inputs,
                                             mode_t newFileMode);

// The mode a newly created file gets under the process's umask.
mode_t NewFileMode();

// From here on an interruption (SIGINT, SIGTERM, SIGHUP), or an input file that shrinks
// while it is mapped (SIGBUS), removes the temporary file of the output being written
// before the program ends.
void RemoveTemporaryFileOnInterruption();

class OutputFile {
 public:
  static std::variant<OutputFile, Failure> Create(const OutputPlan& plan);

  OutputFile(OutputFile&& other) noexcept;
  OutputFile& operator=(OutputFile&&) = delete;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  // Without a successful Commit the temporary file is removed and the target left alone.
  ~OutputFile();

  const std::string& Name() const { return plan_.name; }
  bool IsDirect() const { return plan_.direct; }
  // 0, or the errno of the failure.
  int Write(std::string_view bytes) { return WriteAll(fd_.Get(), bytes); }
  // Makes the output complete on disk and puts it into place.
  std::optional<Failure> Commit();

 private:
  OutputFile(OutputPlan plan, FileDescriptor fd, std::string temporaryPath);
  std::optional<Failure> Fail(int error);
  int MoveIntoPlace() const;
  void Discard();

  OutputPlan plan_;
  FileDescriptor fd_;
  std::string temporaryPath_;  // empty when written directly or once in place
};

}  // namespace cli
