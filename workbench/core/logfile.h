#pragma once
// Log files: the ".kvm" format (line 0 the log header, then one entry line
// per line, every line ended by CR LF), the header fields, the terminal-data
// import and the file helpers of open and save. Lines are raw Windows-1252
// bytes and are never converted here.

#include <QString>
#include <cstdint>
#include <string>
#include <string_view>

#include "workbench/core/mainstate.h"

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

// The terminal-data import: the import header, then every source line with
// its first and its last character removed (a line of fewer than three
// characters gives an empty line). No source line gives no line at all.
void BuildImportLines(const LineList& source, LineList& out);

// The file's name without folder and extension ("C:/a/Log 1.kvm" -> "Log 1").
QString FileTitleOf(const QString& path);

// The window caption without a file, and with one.
QString CaptionWithoutFile();
QString CaptionFor(const QString& fileTitle);

// The error texts of a file that could not be read or written.
QString ReadErrorText(const QString& path, const QString& reason);
QString WriteErrorText(const QString& path, const QString& reason);

}  // namespace logfile
