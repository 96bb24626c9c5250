/*
 * Decides where an output may go, then carries its bytes there. PlanOutput() looks at the path and
 * writes nothing; Create() turns its plan into either the target opened directly or a pending file
 * beside it, and Write() goes to whichever of the two is held. Commit() comes last: it closes a
 * direct file, but gives a pending one its final name. Failures carry the name the user gave, not
 * the resolved path.
 */
#include "cli/output_file.h"

#include <algorithm>
#include <cerrno>
#include <utility>

namespace cli {
namespace {

const char* const kExistsAlready = "exists already; use --force to replace it";

bool IsInput(const FileId& id, const std::vector<FileId>& inputs) {
  return std::any_of(inputs.begin(), inputs.end(),
                     [&id](const FileId& input) { return id.IsSameFileAs(input); });
}

}  // namespace

std::variant<OutputPlan, Failure> PlanOutput(const std::string& name, bool force,
                                             const std::vector<FileId>& inputs,
                                             unsigned newFilePermissions) {
  const auto inspected = InspectPath(name);
  if (const int* error = std::get_if<int>(&inspected)) return Failure{name, ReasonOf(*error)};
  const auto& found = std::get<PathStatus>(inspected);
  OutputPlan plan{name, found.path, false, force, newFilePermissions};
  // A new file; a missing directory shows when the file cannot be made.
  if (found.found == PathStatus::Found::Nothing) return plan;
  // Writing there would make a file the link never meant, or turn the link into a file.
  if (found.found == PathStatus::Found::DanglingLink) {
    return Failure{name, "is a symbolic link to a file that does not exist; it is left as it is"};
  }
  const FileStatus& target = found.status;
  if (target.kind == FileKind::Directory) return Failure{name, ReasonOf(EISDIR)};
  // Comes before the tests for devices and for `force`, so neither lets an input through as an
  // output.
  if (IsInput(target.id, inputs)) {
    return Failure{name, "is also an input; an input is never written over"};
  }
  // Returns before the `force` test: /dev/null, for one, needs no --force though it exists.
  if (target.kind == FileKind::Other) {
    plan.direct = true;
    return plan;
  }
  if (!force) return Failure{name, kExistsAlready};
  plan.permissions = target.permissions;  // the replacement keeps those of the old file
  return plan;
}

std::variant<OutputFile, Failure> OutputFile::Create(const OutputPlan& plan) {
  if (plan.direct) {
    auto file = File::OpenForWriting(plan.path);
    if (const int* error = std::get_if<int>(&file)) return Failure{plan.name, ReasonOf(*error)};
    return OutputFile(plan, std::move(std::get<File>(file)));
  }
  auto pending = PendingFile::CreateBeside(plan.path);
  if (const int* error = std::get_if<int>(&pending)) return Failure{plan.name, ReasonOf(*error)};
  return OutputFile(plan, std::move(std::get<PendingFile>(pending)));
}

int OutputFile::Write(std::string_view bytes) const {
  return std::visit([bytes](const auto& file) { return file.Write(bytes); }, file_);
}

std::optional<Failure> OutputFile::Commit() {
  int error = 0;
  if (auto* direct = std::get_if<File>(&file_)) {
    error = direct->Close();
  } else {
    error = std::get<PendingFile>(file_).Commit(plan_.path, plan_.mayReplace, plan_.permissions);
    // The target was absent when planned, so EEXIST here means that something took the name since;
    // it gets the same message as at planning. With mayReplace set, the error falls through to the
    // system's wording.
    if (error == EEXIST && !plan_.mayReplace) return Failure{plan_.name, kExistsAlready};
  }
  if (error) return Failure{plan_.name, ReasonOf(error)};
  return std::nullopt;
}

}  // namespace cli
