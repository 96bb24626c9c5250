#pragma once
// Everything the filter asks of the operating system, in one small interface with one
// implementation per system (posix_system.cpp, windows_system.cpp; the build picks one).
// Names are UTF-8. Errors are errno values, so that a message reads the same everywhere.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace cli {

// The reason of a failed call, as the system words it ("No such file or directory").
std::string ReasonOf(int error);

// Which file a name or an open file stands for, whatever name or link leads to it: device
// and inode, or volume serial number and file index (of up to 128 bits). Left empty where
// the system cannot tell (a pipe or a console on Windows); an empty one stands for no file.
struct FileId {
  std::uint64_t volume = 0;  // 0 where the system knows the file but not its volume (Wine's
                             // standard handles): then it may be any volume
  std::uint64_t index = 0;
  std::uint64_t indexHigh = 0;

  bool IsKnown() const { return volume != 0 || index != 0 || indexHigh != 0; }
  // Errs towards "the same", so that an input is never taken for another file.
  bool IsSameFileAs(const FileId& other) const {
    return IsKnown() && index == other.index && indexHigh == other.indexHigh &&
           (volume == other.volume || volume == 0 || other.volume == 0);
  }
};

enum class FileKind { Regular, Directory, Other /* a device, a pipe, a socket */ };

struct FileStatus {
  FileKind kind = FileKind::Other;
  FileId id;
  unsigned permissions = 0;  // the mode bits a replacement keeps, where there are any
};

// An open file. The standard streams are borrowed: closing them leaves them open.
class File {
 public:
  static File StandardInput();
  static File StandardOutput();
  static File StandardError();
  static std::variant<File, int> OpenForReading(const std::string& path);
  // An existing device or pipe, written into as it is.
  static std::variant<File, int> OpenForWriting(const std::string& path);

  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File();

  std::variant<FileStatus, int> Status() const;
  // The count of bytes read, 0 at the end, or minus the error.
  long Read(char* into, std::size_t size) const;
  // 0, or the error.
  int Write(std::string_view bytes) const;
  // Closes now and reports the error of closing, which can be the first sign of a full
  // disk on some file systems; 0 on success.
  int Close();

 private:
  File(std::intptr_t handle, bool owned) : handle_(handle), owned_(owned) {}
  std::intptr_t handle_;
  bool owned_;
  friend class PendingFile;
};

// What a name stands for, through symbolic links.
struct PathStatus {
  enum class Found { Nothing, File, DanglingLink };
  Found found = Found::Nothing;
  FileStatus status;  // of the file the name leads to
  std::string path;   // that file's own name: the target of a link, else the name itself
};
std::variant<PathStatus, int> InspectPath(const std::string& name);

// A file written beside its target under no name, or a hidden temporary one, until it is
// complete. Unless committed it is gone when the object is, and when a signal, Ctrl+C or
// the closing of the console ends the program.
class PendingFile {
 public:
  static std::variant<PendingFile, int> CreateBeside(const std::string& target);

  PendingFile(PendingFile&& other) noexcept;
  PendingFile& operator=(PendingFile&&) = delete;
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;
  ~PendingFile();

  int Write(std::string_view bytes) const { return file_.Write(bytes); }
  // Puts the file on disk, gives it `permissions` and the name `target`; EEXIST when
  // `target` exists and may not be replaced. 0 on success.
  int Commit(const std::string& target, bool replace, unsigned permissions);

 private:
  PendingFile(File file, std::string temporaryName);
  void Discard();

  File file_;
  std::string temporaryName_;  // empty when the file has no name yet, or is in place
};

// The permissions a newly created file gets (under the umask, where there is one).
unsigned NewFilePermissions();

// Call first: makes sure no file the filter opens is ever taken for a closed standard
// stream, and that pending files are removed however the program is ended. False when
// the standard streams could not be made safe.
bool PrepareProcess();

// Whether `c` ends a folder's name in a path ('/', and on Windows '\\' too).
bool IsPathSeparator(char c);

// The program's arguments, after the program name, in UTF-8.
std::vector<std::string> ArgumentsOf(int argc, char* argv[]);

// One line for the user on standard error.
void WriteError(std::string_view line);

}  // namespace cli
