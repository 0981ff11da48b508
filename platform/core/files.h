#pragma once
// File helpers over raw bytes. Failures come back as a German reason taken
// from the system's error number, for the program's own error boxes.

#include <sys/types.h>

#include <QString>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace files {

// Reasons of a path that is no file, beside the system's error numbers
// (which are all positive).
inline constexpr int kIsAPipe = -1001;
inline constexpr int kIsASocket = -1002;
inline constexpr int kIsADevice = -1003;
inline constexpr int kNotAFile = -1004;
// A file whose size changed while it was read (another program cut or
// lengthened it): what was read is not the file that the read began with.
inline constexpr int kChangedWhileRead = -1005;

// The German reason of a system error number ("Kein Speicherplatz auf dem
// Datenträger", "Zugriff verweigert", ...; "Systemfehler <n>" for a number
// without a text of its own).
QString ErrorText(int errorNumber);

// A file open for reading, closed when it goes. The bytes go straight from
// the system into the caller's buffer.
class InputFile {
 public:
  InputFile() = default;
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // Opens the file: 0, or the system's error number (EISDIR for a folder),
  // or one of the reasons above for a pipe, a socket or a device, which are
  // refused before a byte is read: they may never end. A pipe without a
  // writer does not hold the open.
  int Open(const QString& path);
  // The size of the file; 0 for /proc files, whose size is not known
  // before they end.
  int64_t KnownSize() const { return knownSize_; }
  // Reads into `to` until `count` bytes are there or the file ends; false
  // on a read error, with the system's error number in errno.
  bool ReadUpTo(char* to, int64_t count, int64_t& got);

 private:
  int fd_ = -1;
  int64_t knownSize_ = 0;
};

// Reads the whole file. On failure returns false and puts the reason into
// *error.
bool ReadAll(const QString& path, std::string& out, QString* error);

// Writes a file in one piece: the data go into a new file in the target's
// folder, and only when every byte is written and on the disk does that file
// take the target's name. A target that exists and is no file (a folder, a
// pipe, a socket, a device; links followed) is refused before anything is
// written. A failure at any step removes the new file and
// leaves the target exactly as it was (except when only the final sync of
// the folder fails: the target then holds the new data, and the failure is
// still reported, so the caller does not count the data as safe).
//
//   files::SaveFile out(path);
//   out.Write(a); out.Write(b);          // buffered, any number of pieces
//   if (!out.Commit(&reason)) ...        // false: nothing replaced
//
// A SaveFile that is destroyed without a successful Commit leaves nothing
// behind.
// Who may read and write a saved file.
enum class FileAccess {
  // A new file gets the usual permissions (the umask decides), a replaced
  // file keeps its own.
  Usual,
  // Only its owner: a new file is 0600, and a replaced file loses every
  // permission beyond that (for files that hold secrets).
  OwnerOnly,
};

class SaveFile {
 public:
  explicit SaveFile(const QString& path, FileAccess access = FileAccess::Usual);
  ~SaveFile();
  SaveFile(const SaveFile&) = delete;
  SaveFile& operator=(const SaveFile&) = delete;

  // Appends bytes. After the first failure further writes are ignored and
  // Commit reports that failure.
  void Write(std::string_view data);
  // Finishes the file and puts it in place; false (with the reason) when any
  // step failed.
  bool Commit(QString* error);
  // Bytes handed to Write so far.
  int64_t Size() const { return size_; }

 private:
  bool Open();
  bool FlushBuffer();
  bool Fail(int errorNumber);
  void Discard();

  std::string target_;     // encoded target path
  std::string temporary_;  // encoded path of the new file while it exists
  std::string buffer_;
  int fd_ = -1;
  int error_ = 0;
  bool opened_ = false;
  int64_t size_ = 0;
  FileAccess access_ = FileAccess::Usual;
};

// SaveFile with one piece of data.
bool WriteAtomic(const QString& path, std::string_view data, QString* error, FileAccess access = FileAccess::Usual);

// The steps of a save, in order.
enum class SaveStep { Create, Write, Sync, Close, Rename, SyncFolder };

// The system calls of a save can be replaced (tests do, to play a failing
// or slow disk). While a SaveSystemCalls object is installed, each step of
// every save asks it first.
class SaveSystemCalls {
 public:
  virtual ~SaveSystemCalls() = default;
  // The error number that the step fails with instead of running, or 0 to
  // run it. Not asked for SaveStep::Write, which goes through Write.
  virtual int StepError(SaveStep step) = 0;
  // One write(2) call: the bytes taken, or -1 with errno set.
  virtual ssize_t Write(int fd, const char* data, size_t count) = 0;

  // Installs `calls` (nullptr: the system's own) and returns the one
  // installed before.
  static SaveSystemCalls* setInstance(SaveSystemCalls* calls);
};

// The reads of an InputFile can be replaced (tests do, to play a file that
// another program changes while it is read). While a ReadSystemCalls
// object is installed, every read(2) of an InputFile goes through it.
class ReadSystemCalls {
 public:
  virtual ~ReadSystemCalls() = default;
  // One read(2) call: the bytes read, 0 at the end, or -1 with errno set.
  virtual ssize_t Read(int fd, char* to, size_t count) = 0;

  // Installs `calls` (nullptr: the system's own) and returns the one
  // installed before.
  static ReadSystemCalls* setInstance(ReadSystemCalls* calls);
};

}  // namespace files
