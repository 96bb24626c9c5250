#pragma once
// An output file that appears complete or not at all: written beside it with no name (or
// a hidden temporary one) and put into place when complete, dropped on error and on
// interruption.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/report.h"
#include "cli/system.h"

namespace cli {

// Where an output goes, decided before anything is written.
struct OutputPlan {
  std::string name;     // as the user gave it, for messages
  std::string path;     // the file that is written: the target of a link
  bool direct = false;  // a device or a pipe: written into, nothing there to replace
  bool mayReplace = false;  // --force: a file that exists by the time it is put in place goes
  unsigned permissions = 0;  // of the finished file
};

// Checks that `name` may be written: not a directory, not one of the inputs under any
// name, not a link to nothing, and, unless `force`, not an existing file. New files get
// `newFilePermissions`.
std::variant<OutputPlan, Failure> PlanOutput(const std::string& name, bool force,
                                             const std::vector<FileId>& inputs,
                                             unsigned newFilePermissions);

class OutputFile {
 public:
  static std::variant<OutputFile, Failure> Create(const OutputPlan& plan);

  const std::string& Name() const { return plan_.name; }
  bool IsDirect() const { return std::holds_alternative<File>(file_); }
  // 0, or the error.
  int Write(std::string_view bytes) const;
  // Makes the output complete on disk and puts it into place. Without it, the file being
  // written goes with the object and the target is left alone.
  std::optional<Failure> Commit();

 private:
  OutputFile(OutputPlan plan, std::variant<File, PendingFile> file)
      : plan_(std::move(plan)), file_(std::move(file)) {}

  OutputPlan plan_;
  std::variant<File, PendingFile> file_;
};

}  // namespace cli
