#pragma once
// Log files: the ".kvm" format (line 0 the log header, then one entry line
// per line, every line ended by CR LF), the header fields, the terminal-data
// import and the file helpers of open and save. Lines are raw Windows-1252
// bytes and are never converted here.

#include <QString>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "workbench/core/linelist.h"

// The controller's system information, which are also the header fields of
// the current log (Windows-1252 bytes, as read).
struct DeviceFields {
  std::string FileSoftwareVersion;
  std::string DeviceSerial;
  std::string FirmwareVersion;
  std::string ReadOutDate;
  std::string ReadOutTime;
  std::string FlashSerial;
  std::string MemorySizeText;
  std::string UserLogSizeText;
  std::string MasterLogSizeText;
  std::string FlashReference;
  int64_t UserLogSize = 0;  // read-out limits
  int64_t MasterLogSize = 0;
};

namespace logfile {

// The code that opens every log header.
inline constexpr std::string_view kHeaderCode = "997";

// The fixed header that the terminal-data import puts in front: the code,
// "KVM-File - Do not Edit!   ", 83 times "0" and the log type "3"
// (113 characters).
const std::string& ImportHeader();

// Copies the header fields of line 0 into the device fields and the log
// type, cut at their fixed positions (a field past the line's end is
// shortened or empty). The numeric log sizes are not touched.
void ParseHeader(std::string_view header, DeviceFields& device, std::string& logType);

// The header line of a read-out, 113 columns: the code followed by
// "KVM-File - Do not Edit!   0" (30 characters together), the fields at
// their widths (program version 4, serial 4, firmware 6, read-out date 10
// and time 8, flash serial 10, memory size 10, the two log sizes 10 each,
// flash reference 10) and the log type as one digit. A field is written
// without line ends and NUL bytes, so the header stays one line of the
// saved file, and a shorter field is filled up with blanks (a longer one
// cut), so every field and the log type keep their columns.
std::string BuildHeader(std::string_view code, const DeviceFields& device, int logType);

// Splits file data into `lines` (CR LF, LF or a lone CR ends a line; a last
// line without an end is kept; NUL bytes are data). Replaces the contents.
void SplitLinesInto(std::string_view data, LineList& lines);

// The largest file that open and import take (2 GiB); a larger one is
// refused before it is read.
inline constexpr int64_t kMaxFileBytes = int64_t{1} << 31;

// How reading a file into a line list ended.
enum class LoadStatus {
  Loaded,      // the lines are in the list
  NotALog,     // line 0 does not start with the header code (only checked when asked)
  TooLarge,    // above kMaxFileBytes
  NoMemory,    // the bytes or the line positions found no memory
  ReadFailed,  // the file could not be opened or read
};

struct LoadResult {
  LoadStatus status = LoadStatus::ReadFailed;
  // The file's size in bytes (as far as known when the read stopped).
  int64_t fileSize = 0;
  // The bytes taken from the file.
  int64_t bytesRead = 0;
  // The first three characters of line 0 (fewer when line 0 is shorter).
  std::string headerCode;
  // The system's reason of a failed read.
  QString reason;
};

// Gets the buffer a file is read into; throws std::bad_alloc when there is
// no memory for it.
using BufferSource = std::unique_ptr<char[]> (*)(size_t bytes);

// What to read and check.
struct LoadOptions {
  // Reject a file whose line 0 does not start with kHeaderCode after
  // reading only its first bytes.
  bool checkHeader = false;
  // Room for this many bytes more past the file's bytes in the list's
  // storage (for lines appended to a list made from the file).
  size_t spareBytes = 0;
  // Where the buffer comes from (plain new[] when null).
  BufferSource buffer = nullptr;
};

// Reads the file at `path` into one buffer that becomes the storage of
// `lines`, split as SplitLinesInto does, without a second copy of the
// bytes. Refuses a file above kMaxFileBytes before reading it, and (with
// checkHeader) a file that is no log after its first bytes. Never throws
// for the file's size: running out of memory gives NoMemory. `lines` is
// changed only when the result is Loaded.
LoadResult LoadFile(const QString& path, LineList& lines, const LoadOptions& options);

// The terminal-data import: the import header, then every source line with
// its first and its last character removed (a line of fewer than three
// characters gives an empty line). No source line gives no line at all.
// The lines point into the storage of `source`, which `out` then shares.
void BuildImportLines(const LineList& source, LineList& out);

// The file's name without folder and extension ("C:/a/Log 1.kvm" -> "Log 1").
QString FileTitleOf(const QString& path);

// The window caption without a file, and with one.
QString CaptionWithoutFile();
QString CaptionFor(const QString& fileTitle);

// The error texts of a file that could not be read or written.
QString ReadErrorText(const QString& path, const QString& reason);
QString WriteErrorText(const QString& path, const QString& reason);
// The refusal of a file above kMaxFileBytes, and of one the memory does
// not suffice for.
QString TooLargeText(const QString& path, int64_t size);
QString NoMemoryText(const QString& path, int64_t size);

}  // namespace logfile
