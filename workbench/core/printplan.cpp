/*
 * Turns a log and a page count into the texts and sheet order of a printout, without painting
 * anything. PlanRun cuts the source rows into list pages of 30 rows, optionally behind a front
 * page, and numbers them. SheetPage recovers a sheet's page number, and PaperOrder maps each paper
 * position to a sheet of that run for any number of copies. FrontPageInfo and FileInfoValues read
 * the LogDocument's device fields and file data and turn them into the values for their captions;
 * for log type "3" the device data becomes "Unbekannt". Header bytes pass through the Windows-1252
 * conversion before they become text.
 */
#include "workbench/core/printplan.h"

#include <QDateTime>
#include <algorithm>
#include <charconv>

#include "platform/core/cp1252.h"

namespace printplan {

namespace {
const QString kBytes = QStringLiteral(" Bytes");
const QString kUnknown = QStringLiteral("Unbekannt");
const QString kNotSaved = QStringLiteral("Daten noch nicht gespeichert");
const QString kNoValidInfo = QStringLiteral("Keine gültige Information");

// The header fields hold Windows-1252 bytes, so every device field passes through here before it
// joins a QString, rather than being read as UTF-8.
QString Text(const std::string& bytes) { return cp1252::ToQString(bytes); }
}  // namespace

int ListPageCount(int rows) {
  // Zero or negative row counts give no pages. Otherwise the division rounds up: 60 rows give 2
  // pages, 61 give 3.
  if (rows <= 0) return 0;
  return rows / kRowsPerPage + (rows % kRowsPerPage != 0 ? 1 : 0);
}

QString PageLimitQuestion(int maxPages, bool markedRows) {
  // The two texts differ only in the spaces after "die" and in "Seiten" against "Seite(n)"; each
  // \r starts a new line of the message box.
  if (markedRows)
    return QStringLiteral(
               "Der Ausdruck ergibt mehr Druckseiten als die   \reingestellte Begrenzung in den "
               "Programmeinstellungen.\rEs werden nur ") +
           QString::number(maxPages) + QStringLiteral(" Seiten gedruckt!");
  return QStringLiteral(
             "Der Ausdruck ergibt mehr Druckseiten als die\reingestellte Begrenzung in den "
             "Programmeinstellungen.\rEs werden nur ") +
         QString::number(maxPages) + QStringLiteral(" Seite(n) gedruckt!");
}

QString PageText(int page, int total) {
  return QStringLiteral("Seite ") + QString::number(page) + QStringLiteral(" von ") + QString::number(total);
}

int SheetPage(const Sheet& sheet, bool withFrontPage) {
  // A list page's number follows from its first row: with a front page, first row 31 gives 2 +
  // 30/30 = 3. A first row below 1 counts as row 1, so a sheet with first 0 lands on the first
  // list page.
  if (sheet.frontPage) return 1;
  return (withFrontPage ? 2 : 1) + (std::max(sheet.first, 1) - 1) / kRowsPerPage;
}

QString JobTitle(const LogDocument& log) {
  // A saved log's title gets ".kvm" appended, the same way the front page shows the file name.
  return log.FileTitle().isEmpty() ? QStringLiteral("Ablaufchronistik") : log.FileTitle() + QStringLiteral(".kvm");
}

std::vector<Sheet> PlanRun(int sourceRows, int pages, bool withFrontPage) {
  std::vector<Sheet> sheets;
  // The front page counts in the total, so each "von" shows the number of paper pages of the run.
  const int total = withFrontPage ? pages + 1 : pages;
  // The front page carries no rows (first 0, last -1) and is always page 1.
  if (withFrontPage) sheets.push_back(Sheet{true, 0, -1, PageText(1, total)});
  int first = 1;
  // last is clipped to sourceRows, so the final page may be short. For example, 65 rows over 3
  // pages give rows 1-30, 31-60 and 61-65; with a front page these read "Seite 2 von 4" to "Seite
  // 4 von 4". When pages is capped below what the rows need, the run stops after that many full
  // pages.
  int last = std::min(kRowsPerPage, sourceRows);
  for (int page = 0; page < pages; ++page) {
    sheets.push_back(Sheet{false, first, last, PageText(withFrontPage ? page + 2 : page + 1, total)});
    first += kRowsPerPage;
    last = std::min(last + kRowsPerPage, sourceRows);
  }
  return sheets;
}

// body_ reads front_, which is set first only because front_ is declared first in the class, so
// the two declarations must keep that order. front_ becomes 1 only when the option is set and the
// run really starts with a front page. A copy count below 1 counts as 1.
PaperOrder::PaperOrder(const std::vector<Sheet>& run, const CopyOrder& order)
    : front_(order.frontPageOnce && !run.empty() && run.front().frontPage ? 1 : 0),
      body_(run.size() - front_),
      copies_(static_cast<size_t>(std::max(order.copies, 1))),
      collate_(order.collate),
      lastFirst_(order.lastFirst) {}

size_t PaperOrder::SheetAt(size_t n) const {
  // n must be below count(). With lastFirst the position is mirrored first, so position 0 gets the
  // sheet that the last position would otherwise get.
  if (lastFirst_) n = count() - 1 - n;
  if (n < front_) return 0;
  const size_t m = n - front_;
  // For example, take a front page plus 2 list pages, 3 copies, front page once: count is 7.
  // Collated, positions 1-6 give 1 + m%2, that is sheets 1,2,1,2,1,2. Uncollated, they give 1 +
  // m/3, that is 1,1,1,2,2,2. Position 0 is the front page either way.
  return front_ + (collate_ ? m % body_ : m / copies_);
}

int64_t SizeValue(const std::string& text) {
  int64_t value = 0;
  const char* begin = text.data();
  const char* end = begin + text.size();
  // The whole text must be a decimal number. Empty text, a leading space, trailing characters or a
  // value beyond 64 bits all give 0. A leading minus is accepted, so "-5" gives -5.
  const auto result = std::from_chars(begin, end, value);
  if (result.ec != std::errc() || result.ptr != end) return 0;
  return value;
}

const std::array<QString, kFrontInfoCount>& FrontPageInfoCaptions() {
  // The order must match the index enum in FrontPageInfo. The array is built once, on first use.
  static const std::array<QString, kFrontInfoCount> captions = {
      QStringLiteral("Logtype:"),
      QStringLiteral("Dateiname Logfile:"),
      QStringLiteral("Dateigröße Logfile:"),
      QStringLiteral("Logfile ausgelesen am:"),
      QStringLiteral("Version Auswertesoftware:"),
      QStringLiteral("Serien Nr. Ablaufchronistik:"),
      QStringLiteral("Firmware Ablaufchronistik:"),
      QStringLiteral("Seriennummer Speicher:"),
      QStringLiteral("Speichergröße Ablaufchronistik:"),
      QStringLiteral("Freier Speicher im Ablaufchronistik:"),
      QStringLiteral("Belegter Speicher im Ablaufchronistik:"),
      QStringLiteral("Anzahl Datensätze:"),
  };
  return captions;
}

std::array<QString, kFrontInfoCount> FrontPageInfo(const LogDocument& log) {
  const DeviceFields& d = log.Device();
  enum { kType, kName, kSize, kReadOut, kSoftware, kSerial, kFirmware, kFlash, kMemory, kFree, kUsed, kEntries };
  // The sizes in 64 bits, so that no header can make them wrap.
  const int64_t used = SizeValue(d.UserLogSizeText) + SizeValue(d.MasterLogSizeText);
  // For example, memory 1048576, user 524288 and master 262144 give used 786432 and free 262144. A
  // size text that is not a number counts as 0.
  const int64_t free = SizeValue(d.MemorySizeText) - used;

  std::array<QString, kFrontInfoCount> v;
  // Name and size come only from a saved log. Otherwise they stay empty here and get the "not
  // saved" text below.
  if (!log.FileTitle().isEmpty()) {
    v[kName] = log.FileTitle() + QStringLiteral(".kvm");
    v[kSize] = QString::number(log.FileSize()) + kBytes;
  }
  v[kReadOut] = Text(d.ReadOutDate) + QStringLiteral(" - ") + Text(d.ReadOutTime);
  v[kSoftware] = QStringLiteral("V") + Text(d.FileSoftwareVersion);
  v[kSerial] = Text(d.DeviceSerial);
  v[kFirmware] = Text(d.FirmwareVersion);
  v[kFlash] = Text(d.FlashSerial);
  v[kMemory] = Text(d.MemorySizeText) + kBytes;
  v[kFree] = QString::number(free) + kBytes;
  v[kUsed] = QString::number(used) + kBytes;
  // The entry count is the number of listed lines, not the number of lines in the raw log.
  v[kEntries] = QString::number(log.EntryLines().size());

  // Any log type other than "1", "2" or "3" leaves the type field empty. For type "3", every field
  // from read-out to used memory becomes "Unbekannt".
  if (log.LogType() == "1") {
    v[kType] = QStringLiteral("Userlog");
  } else if (log.LogType() == "2") {
    v[kType] = QStringLiteral("Masterlog");
  } else if (log.LogType() == "3") {
    v[kType] = QStringLiteral("Terminalprogramm");
    for (int i = kReadOut; i <= kUsed; ++i) v[static_cast<size_t>(i)] = kUnknown;
  }
  if (v[kName].isEmpty()) v[kName] = kNotSaved;
  if (v[kSize].isEmpty()) v[kSize] = kNotSaved;
  // This runs after the type-"3" block, so a terminal log whose sizes give 0 still shows "Keine
  // gültige Information" for free and used.
  if (used == 0 || free == 0) v[kFree] = v[kUsed] = kNoValidInfo;
  return v;
}

const std::vector<QString>& LegendLines() {
  static const std::vector<QString> lines = {
      QStringLiteral("- -  = Signalgruppe Aus"),
      QStringLiteral("RT = Signalgruppe Rot"),
      QStringLiteral("GE = Signalgruppe Gelb"),
      QStringLiteral("GN = Signalgruppe Grün"),
      QStringLiteral("RG = Signalgruppe Rotgelb"),
      QStringLiteral("GB = Signalgruppe Gelbblinken"),
      QStringLiteral("RD = Signalgruppe Rot & Gelbdauer"),
      QStringLiteral("RB = Signalgruppe Rot & Gelbblinken"),
      QStringLiteral("GD = Signalgruppe Grün & Gelbdauer"),
      QStringLiteral("GB = Signalgruppe Grün &Gelbblinken"),
      QStringLiteral("X  = Signalgruppe Grünblinken"),
      QStringLiteral("XD = Signalgruppe Grünblinken & Dauergelb"),
      QStringLiteral("XB = Signalgruppe Grünblinken & Gelbblinken"),
      QStringLiteral("QS = Quittungssignal"),
      QStringLiteral("WB = Wechselblinker"),
      QStringLiteral("DU = Signalgruppe Dunkel"),
      QStringLiteral("P   = Pilotton"),
      QStringLiteral("RP = Rot + Pilotton"),
      QStringLiteral("GP = Grün + Piltotton"),
      QStringLiteral("??  = Signalgruppe Farbbild Unbekannt"),
  };
  return lines;
}

QString SoftwareVersionText(const std::string& stored) {
  if (!stored.empty() && stored[0] == 'T') {
    // Missing digits stay empty, so "T4" reads "Panel-PC Version 4..". Each digit is a single
    // byte, converted on its own.
    const auto at = [&stored](size_t i) { return i < stored.size() ? Text(stored.substr(i, 1)) : QString(); };
    return QStringLiteral("Panel-PC Version ") + at(1) + QStringLiteral(".") + at(2) + QStringLiteral(".") + at(3);
  }
  return QStringLiteral("V") + Text(stored);
}

std::vector<FileInfoValue> FileInfoValues(const LogDocument& log) {
  const DeviceFields& d = log.Device();
  const bool terminal = log.LogType() == "3";
  // Unlike the front page, file name and size are shown even for type "3". The name carries no
  // ".kvm" and gets no "not saved" text.
  const auto device = [terminal](const QString& value) { return terminal ? kUnknown : value; };
  // Any type other than "2" or "3" reads "Userlog" here, where the front page would leave the type
  // empty.
  QString logType = QStringLiteral("Userlog");
  if (log.LogType() == "2") logType = QStringLiteral("Masterlog");
  if (terminal) logType = QStringLiteral("Terminalprogramm");
  return {
      {QStringLiteral("Akt. Dateiname:"), log.FileTitle()},
      {QStringLiteral("Akt. Dateigröße:"), QString::number(log.FileSize()) + kBytes},
      {QStringLiteral("Ausgelesen am:"), device(Text(d.ReadOutDate) + QStringLiteral(" - ") + Text(d.ReadOutTime))},
      {QStringLiteral("Software:"), device(SoftwareVersionText(d.FileSoftwareVersion))},
      {QStringLiteral("Serien Nr.:"), device(Text(d.DeviceSerial))},
      {QStringLiteral("Firmware:"), device(Text(d.FirmwareVersion))},
      {QStringLiteral("Speichergröße:"), device(Text(d.MemorySizeText) + kBytes)},
      {QStringLiteral("Flash-Serial:"), device(Text(d.FlashSerial))},
      {QStringLiteral("Mem 1:"), device(Text(d.UserLogSizeText) + kBytes)},
      {QStringLiteral("Mem 2:"), device(Text(d.MasterLogSizeText) + kBytes)},
      {QStringLiteral("Flash Referenz:"), device(Text(d.FlashReference))},
      {QStringLiteral("Logtype:"), logType},
  };
}

QString PrintDateLine(const QString& separator) {
  // The clock is read once, so the date and the time come from the same moment and cannot straddle
  // midnight.
  const QDateTime now = QDateTime::currentDateTime();
  return QStringLiteral("Druckdatum: ") + now.toString(QStringLiteral("dd.MM.yyyy")) + separator +
         now.toString(QStringLiteral("HH:mm:ss"));
}

}  // namespace printplan
