#include "workbench/core/logfile.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cstring>

#include "platform/core/bytes.h"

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

void SplitLinesInto(std::string_view data, LineList& lines) {
  lines.clear();
  const char* const base = data.data();
  const size_t n = data.size();
  if (n == 0) return;
  // One line per LF in the usual case; lone CRs only add to it. The lines
  // hold every byte but the LFs (and the CRs, which are not counted here).
  const auto lfs = static_cast<size_t>(std::count(data.begin(), data.end(), '\n'));
  lines.reserve(lfs + 1, n - lfs);
  // The next CR and the next LF at or after `start`; each is searched again
  // only once the scan has passed it, so every byte is looked at twice at most.
  const auto find = [base, n](char c, size_t from) -> size_t {
    if (from >= n) return n;
    const void* p = std::memchr(base + from, c, n - from);
    return p ? static_cast<size_t>(static_cast<const char*>(p) - base) : n;
  };
  size_t start = 0;
  size_t nextCr = find('\r', 0);
  size_t nextLf = find('\n', 0);
  while (start < n) {
    if (nextCr < start) nextCr = find('\r', start);
    if (nextLf < start) nextLf = find('\n', start);
    const size_t end = std::min(nextCr, nextLf);
    if (end == n) {
      lines.push_back(std::string_view(base + start, n - start));
      break;
    }
    lines.push_back(std::string_view(base + start, end - start));
    start = end + 1;
    if (base[end] == '\r' && start < n && base[start] == '\n') ++start;
  }
}

void BuildImportLines(const LineList& source, LineList& out) {
  out.clear();
  if (source.empty()) return;
  out.reserve(source.size() + 1, ImportHeader().size() + source.byteSize());
  out.push_back(ImportHeader());
  for (const std::string_view line : source) {
    // [2, length - 2]: without the delimiter at each end.
    out.push_back(bytes::FieldView(line, 2, static_cast<int>(line.size()) - 2));
  }
}

std::string JoinLinesCrLf(const LineList& lines) {
  std::string data;
  data.reserve(lines.byteSize() + 2 * lines.size());
  for (const std::string_view line : lines) {
    data.append(line);
    data.append("\r\n", 2);
  }
  return data;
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

}  // namespace logfile
