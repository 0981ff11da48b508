#pragma once
// What a print run prints: the pages of the list, their page texts, the
// page limit, and the values of the front page and of the file-information
// sheet. No painting here; the layouts in workbench/ui fill their fields
// from these texts.

#include <QString>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "workbench/core/logdocument.h"

namespace printplan {

// Rows on one list page.
constexpr int kRowsPerPage = 30;

// List pages for `rows` rows: 30 a page, a remainder counting as one more.
int ListPageCount(int rows);

// The question before a run that has more pages than the setting "Pages".
// The whole-list and the marked-rows runs ask it in slightly different words.
QString PageLimitQuestion(int maxPages, bool markedRows);

// "Seite <page> von <total>".
QString PageText(int page, int total);

// One sheet of a print run.
struct Sheet {
  bool frontPage = false;
  int first = 0;  // first and last source row (1-based) of a list page
  int last = -1;
  QString pageText;
  bool operator==(const Sheet&) const = default;
};

// The page number that a sheet carries ("Seite <n> von ..."): the front
// page is 1 and the list pages follow it; without it they start at 1.
int SheetPage(const Sheet& sheet, bool withFrontPage);

// The name of a print job in the printer's queue: the log's file name, or
// "Ablaufchronistik" for a log that has none yet.
QString JobTitle(const LogDocument& log);

// The sheets of one print run over `sourceRows` rows with `pages` list pages
// (already capped by the page limit). `withFrontPage`: the legend page
// comes first.
std::vector<Sheet> PlanRun(int sourceRows, int pages, bool withFrontPage);

// How the copies of a run come out, as chosen in the print dialog.
struct CopyOrder {
  int copies = 1;
  // Whole sets one after the other; false: each sheet `copies` times in a row.
  bool collate = true;
  // The whole order turned round: the last sheet first.
  bool lastFirst = false;
  // A front page at the head of the run comes once, ahead of the copies of
  // the other sheets, instead of with each copy.
  bool frontPageOnce = false;
};

// The order in which the sheets of a run go to paper: the n-th sheet on
// paper is the sheet SheetAt(n) of the run. The whole list prints whole
// sets, first sheet first; the marked rows print the front page once and
// each list page `copies` times in a row. Needs no memory of its own, however
// many copies of however many sheets.
class PaperOrder {
 public:
  // `run`: the sheets of one run, as PlanRun gives them.
  PaperOrder(const std::vector<Sheet>& run, const CopyOrder& order);
  // Sheets on paper.
  size_t count() const { return front_ + body_ * copies_; }
  size_t SheetAt(size_t n) const;

 private:
  size_t front_ = 0;  // 1: the run's front page comes once, first
  size_t body_ = 0;   // the sheets that each copy repeats
  size_t copies_ = 1;
  bool collate_ = true;
  bool lastFirst_ = false;
};

// The value fields of the front page's "Informationen:" block, in the order
// of their captions (log type, file name, file size, read-out, software,
// serial, firmware, flash serial, memory size, free, used, entries).
constexpr int kFrontInfoCount = 12;
std::array<QString, kFrontInfoCount> FrontPageInfo(const LogDocument& log);
const std::array<QString, kFrontInfoCount>& FrontPageInfoCaptions();

// The lines of the front page's legend of the group states.
const std::vector<QString>& LegendLines();

// A size text of the header as a number; 0 when it is not one.
int64_t SizeValue(const std::string& text);

// The software version of a log file as the file information shows it:
// "T123" reads "Panel-PC Version 1.2.3", anything else "V" + the text.
QString SoftwareVersionText(const std::string& stored);

// The file information values, in the order of their captions.
struct FileInfoValue {
  QString caption;
  QString value;
};
std::vector<FileInfoValue> FileInfoValues(const LogDocument& log);

// "Druckdatum: <date><separator><time>" in the German short date and long
// time formats.
QString PrintDateLine(const QString& separator);

}  // namespace printplan
