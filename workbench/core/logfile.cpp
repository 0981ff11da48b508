#include "workbench/core/logfile.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <utility>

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
  lines.clear();
  if (data.empty()) return;
  // One line per LF in the usual case; lone CRs only add to it. The lines
  // hold every byte but the LFs (and the CRs, which are not counted here).
  const auto lfs = static_cast<size_t>(std::count(data.begin(), data.end(), '\n'));
  lines.reserve(lfs + 1, data.size() - lfs);
  bytes::ForEachLine(data, [&lines](std::string_view line) { lines.push_back(line); });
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
