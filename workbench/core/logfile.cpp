#include "workbench/core/logfile.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>

#include "platform/core/bytes.h"
#include "platform/core/files.h"

namespace logfile {

const std::string& ImportHeader() {
  static const std::string header = std::string("997KVM-File - Do not Edit!   ") + std::string(83, '0') + "3";
  return header;
}

void ParseHeader(std::string_view header, DeviceFields& device, std::string& logType) {
  const auto cut = [header](int p, int n) { return bytes::Field(header, p, n); };
  device.FileSoftwareVersion = cut(31, 4);
  device.DeviceSerial = cut(35, 4);
  device.FirmwareVersion = cut(39, 6);
  device.ReadOutDate = cut(45, 10);
  device.ReadOutTime = cut(55, 8);
  device.FlashSerial = cut(63, 10);
  device.MemorySizeText = cut(73, 10);
  device.UserLogSizeText = cut(83, 10);
  device.MasterLogSizeText = cut(93, 10);
  device.FlashReference = cut(103, 10);
  logType = cut(113, 1);
}

std::string BuildHeader(std::string_view code, const DeviceFields& d, int logType) {
  const std::pair<const std::string*, size_t> fields[] = {
      {&d.FileSoftwareVersion, 4}, {&d.DeviceSerial, 4},   {&d.FirmwareVersion, 6}, {&d.ReadOutDate, 10},
      {&d.ReadOutTime, 8},         {&d.FlashSerial, 10},   {&d.MemorySizeText, 10}, {&d.UserLogSizeText, 10},
      {&d.MasterLogSizeText, 10},  {&d.FlashReference, 10}};
  std::string header = (std::string(code) + "KVM-File - Do not Edit!   0").substr(0, 30);
  for (const auto& [field, width] : fields) {
    std::string text;
    for (const char c : *field)
      if (c != '\r' && c != '\n' && c != '\0') text += c;
    // A field cut short by a short system information keeps its columns,
    // so the log type stays in column 113.
    text.resize(width, ' ');
    header += text;
  }
  header += static_cast<char>('0' + ((logType % 10) + 10) % 10);
  return header;
}

void SplitLinesInto(std::string_view data, LineList& lines) {
  if (data.empty()) {
    lines.clear();
    return;
  }
  std::unique_ptr<char[]> copy(new char[data.size()]);
  std::memcpy(copy.get(), data.data(), data.size());
  lines.Adopt(std::move(copy), data.size(), data.size());
}

namespace {

std::unique_ptr<char[]> NewBuffer(size_t bytes) { return std::unique_ptr<char[]>(new char[bytes]); }

// True when the `got` bytes read are the whole file of `size` bytes: as
// many, and nothing more follows. False with errno 0 when the file changed
// size meanwhile, with errno set when the read past the end failed.
bool SameSizeToTheEnd(files::InputFile& f, int64_t got, int64_t size) {
  errno = 0;
  if (got != size) return false;
  char more = 0;
  int64_t past = 0;
  if (!f.ReadUpTo(&more, 1, past)) return false;
  errno = 0;
  return past == 0;
}

}  // namespace

LoadResult LoadFile(const QString& path, LineList& lines, const LoadOptions& options) {
  LoadResult result;
  files::InputFile f;
  if (const int e = f.Open(path)) {
    result.reason = files::ErrorText(e);
    return result;
  }
  // /proc files report no size: they are read to their end (devices and
  // pipes, which may never end, are refused by the open).
  const int64_t size = f.KnownSize();
  result.fileSize = size;
  if (size > kMaxFileBytes) {
    result.status = LoadStatus::TooLarge;
    return result;
  }
  // The first bytes decide whether the file is a log at all.
  char head[3];
  int64_t headBytes = 0;
  if (!f.ReadUpTo(head, sizeof head, headBytes)) {
    result.reason = files::ErrorText(errno);
    return result;
  }
  result.bytesRead = headBytes;
  const std::string_view headView(head, static_cast<size_t>(headBytes));
  result.headerCode.assign(headView.substr(0, std::min(headView.find_first_of("\r\n"), headView.size())));
  if (options.checkHeader && result.headerCode != kHeaderCode) {
    result.status = LoadStatus::NotALog;
    return result;
  }

  // A file of unknown size (a /proc file) is read in growing steps.
  const bool sizeKnown = size > 0;
  int64_t capacity = sizeKnown ? std::max(size, headBytes) : int64_t{1} << 16;
  std::unique_ptr<char[]> buffer;
  const BufferSource source = options.buffer ? options.buffer : &NewBuffer;
  try {
    buffer = source(static_cast<size_t>(capacity) + options.spareBytes);
  } catch (const std::bad_alloc&) {
    result.status = LoadStatus::NoMemory;
    return result;
  }
  std::memcpy(buffer.get(), head, static_cast<size_t>(headBytes));
  int64_t got = headBytes;
  for (;;) {
    int64_t more = 0;
    if (!f.ReadUpTo(buffer.get() + got, capacity - got, more)) {
      result.reason = files::ErrorText(errno);
      return result;
    }
    got += more;
    result.bytesRead = got;
    if (sizeKnown || got < capacity) break;
    // Full and maybe more to come; one byte past the largest file tells
    // that it is too large.
    if (capacity > kMaxFileBytes) {
      result.fileSize = got;
      result.status = LoadStatus::TooLarge;
      return result;
    }
    const int64_t grown = std::min(capacity * 2, kMaxFileBytes + 1);
    try {
      std::unique_ptr<char[]> bigger = source(static_cast<size_t>(grown) + options.spareBytes);
      std::memcpy(bigger.get(), buffer.get(), static_cast<size_t>(got));
      buffer = std::move(bigger);
    } catch (const std::bad_alloc&) {
      result.status = LoadStatus::NoMemory;
      return result;
    }
    capacity = grown;
  }
  if (!sizeKnown) result.fileSize = got;
  if (sizeKnown && !SameSizeToTheEnd(f, got, size)) {
    // Another program cut or lengthened the file while it was read: the
    // bytes are not the file the open began with (a cut one would end in
    // the middle of a line), so nothing of it is taken.
    result.reason = files::ErrorText(errno != 0 ? errno : files::kChangedWhileRead);
    return result;
  }
  try {
    lines.Adopt(std::move(buffer), static_cast<size_t>(got), static_cast<size_t>(capacity) + options.spareBytes);
  } catch (const std::bad_alloc&) {
    result.status = LoadStatus::NoMemory;
    return result;
  } catch (const std::length_error&) {
    result.status = LoadStatus::TooLarge;
    return result;
  }
  result.status = LoadStatus::Loaded;
  return result;
}

void BuildImportLines(const LineList& source, LineList& out) {
  out.clear();
  if (source.empty()) return;
  // The header is the only line copied in: the others are parts of the
  // source lines, which stay where they are.
  out.ClearAndShareStorage(source);
  out.reserve(source.size() + 1, ImportHeader().size());
  out.push_back(ImportHeader());
  for (const std::string_view line : source) {
    // [2, length - 2]: without the delimiter at each end.
    out.push_back(bytes::FieldView(line, 2, static_cast<int>(line.size()) - 2));
  }
}

QString FileTitleOf(const QString& path) { return QFileInfo(path).completeBaseName(); }

QString CaptionWithoutFile() { return QStringLiteral("Auswertung Ablaufchronistik "); }

QString CaptionFor(const QString& fileTitle) { return QStringLiteral("Auswertung Ablaufchronistik - ") + fileTitle; }

QString ReadErrorText(const QString& path, const QString& reason) {
  return QStringLiteral("Die Datei \"%1\" konnte nicht gelesen werden:\r%2")
      .arg(QDir::toNativeSeparators(path), reason);
}

QString WriteErrorText(const QString& path, const QString& reason) {
  return QStringLiteral("Die Datei \"%1\" konnte nicht gespeichert werden:\r%2")
      .arg(QDir::toNativeSeparators(path), reason);
}

namespace {

// A size in whole megabytes, rounded up ("1 MB" for a few bytes).
QString Megabytes(int64_t size) { return QString::number((std::max<int64_t>(size, 0) + (1 << 20) - 1) >> 20); }

}  // namespace

QString TooLargeText(const QString& path, int64_t size) {
  return QStringLiteral(
             "Die Datei \"%1\" ist zu groß (%2 MB) und wurde nicht geöffnet.\rEs können Dateien bis %3 MB "
             "geöffnet werden.")
      .arg(QDir::toNativeSeparators(path), Megabytes(size), Megabytes(kMaxFileBytes));
}

QString NoMemoryText(const QString& path, int64_t size) {
  return QStringLiteral(
             "Für die Datei \"%1\" (%2 MB) ist nicht genug Arbeitsspeicher frei.\rDie Datei wurde nicht "
             "geöffnet.")
      .arg(QDir::toNativeSeparators(path), Megabytes(size));
}

}  // namespace logfile
