// Printing: the whole list or the marked rows, with an optional front page.
#include "workbench/ui/logprinter.h"

#include "platform/core/dialogs.h"
#include "platform/ui/printtarget.h"
#include "workbench/core/logdocument.h"
#include "workbench/core/programstate.h"
#include "workbench/ui/printlayouts.h"

namespace {

const QString kCancelled = QStringLiteral("Druckauftrag abgebrochen!");
const QString kEmptyList = QStringLiteral("Leere Liste kann nicht gedruckt werden!");

// The title line of every page.
QString PrintHeading(const programinfo::ProgramTexts& texts) {
  return texts.printTitle + QStringLiteral(" - Version ") + texts.version;
}

}  // namespace

LogPrinter::LogPrinter(const UiServices& services, PrintTarget& paper, const ProgramState& state,
                       const programinfo::ProgramTexts& texts, const LogDocument& log, FrontPageLayout& front,
                       ListPageLayout& list, MarkedRowsStaging& staging)
    : UsesDialogs(services),
      paper_(paper),
      st_(state),
      texts_(texts),
      log_(log),
      front_(front),
      list_(list),
      staging_(staging) {}

void LogPrinter::FillFrontPage(QWidget* parent) {
  withFrontPage_ = true;
  if (st_.Settings.AskPrintLegend == 1 && ShowMessage(MsgKind::Information, QStringLiteral("Legende mit ausdrucken?"),
                                                      MsgButtons::YesNo, parent) != MsgResult::Yes)
    withFrontPage_ = false;
  front_.SetText(QStringLiteral("RepLabel1"), PrintHeading(texts_));
  front_.SetText(QStringLiteral("RepLabel5"), printplan::PrintDateLine(QStringLiteral(" / ")));
  front_.ClearFrontPageInfo();
  const auto values = printplan::FrontPageInfo(log_);
  for (size_t i = 0; i < values.size(); ++i) front_.SetText(QStringLiteral("RepLabel%1").arg(133 + i), values[i]);
}

// Title and print date of the list page.
void LogPrinter::FillListHead(const QString& dateSeparator) {
  list_.SetText(QStringLiteral("RepLabel1"), PrintHeading(texts_));
  list_.SetText(QStringLiteral("RepLabel5"), printplan::PrintDateLine(dateSeparator));
}

// Asks before a run longer than the setting "Pages"; false when the user
// aborts (then the run prints nothing).
bool LogPrinter::AcceptPageLimit(bool markedRows, QWidget* parent) {
  const int maxPages = st_.Settings.MaxPrintPages;
  if (pageCount_ <= maxPages) return true;
  if (ShowMessage(MsgKind::Information, printplan::PageLimitQuestion(maxPages, markedRows), MsgButtons::YesAbort,
                  parent) == MsgResult::Yes) {
    pageCount_ = maxPages;
    return true;
  }
  ShowMessage(MsgKind::Information, kCancelled, MsgButtons::Ok, parent);
  return false;
}

// Prints the sheets of one run (the front page and the list pages) in the
// order `order` puts them on paper. The print target leaves out those
// outside the pages chosen in the dialog.
void LogPrinter::PrintSheets(const std::vector<printplan::Sheet>& sheets, const printplan::CopyOrder& order,
                             const CellText& cell) {
  const PageRange pages = paper_.ChosenPages();
  const bool withFrontPage = !sheets.empty() && sheets.front().frontPage;
  const printplan::PaperOrder onPaper(sheets, order);
  size_t filled = sheets.size();  // the list page the layout holds
  for (size_t n = 0; n < onPaper.count(); ++n) {
    const size_t index = onPaper.SheetAt(n);
    const printplan::Sheet& sheet = sheets[index];
    const int page = printplan::SheetPage(sheet, withFrontPage);
    if (sheet.frontPage) {
      front_.SetText(QStringLiteral("RepLabel6"), sheet.pageText);
      front_.Print(paper_, page);
    } else {
      // Filling a page costs; one left out, or filled for the sheet before,
      // is not filled again.
      if (pages.contains(page) && filled != index) {
        list_.FillListPage(sheet.first, sheet.last, sheet.pageText, cell);
        filled = index;
      }
      list_.Print(paper_, page);
    }
  }
}

void LogPrinter::PrintAll(int rows, const CellText& cell, QWidget* parent) {
  // A grid without entries prints nothing, also when the count says
  // otherwise (a log whose entries were all hidden).
  if (log_.EntryCount() <= 0 || rows == 0) {
    ShowMessage(MsgKind::Error, kEmptyList, MsgButtons::Ok, parent);
    return;
  }
  FillFrontPage(parent);
  // Each copy a whole set (front page and every list page), unless the
  // user chooses otherwise.
  PrintCopies copies{copies_, true, false};
  if (!paper_.ChoosePrinter(copies, printplan::JobTitle(log_), parent)) {
    ShowMessage(MsgKind::Information, kCancelled, MsgButtons::Ok, parent);
    return;
  }
  PrintJobGuard job(paper_);
  copies_ = copies.count;
  FillListHead(QStringLiteral(" / "));
  pageCount_ = printplan::ListPageCount(rows);
  if (!AcceptPageLimit(false, parent)) return;
  PrintSheets(printplan::PlanRun(rows, pageCount_, withFrontPage_),
              {copies.count, copies.collate, copies.lastFirst, false}, cell);
}

void LogPrinter::PrintMarkedRows(int listedRows, const std::vector<int>& markedRows, const CellText& cell,
                                 QWidget* parent) {
  FillFrontPage(parent);
  if (log_.EntryCount() < 1 || listedRows == 0) {
    ShowMessage(MsgKind::Error, kEmptyList, MsgButtons::Ok, parent);
    return;
  }
  copies_ = 1;
  // The front page once, then each list page as many times in a row as
  // copies are chosen, unless the user chooses whole sets.
  PrintCopies copies{1, false, false};
  if (!paper_.ChoosePrinter(copies, printplan::JobTitle(log_), parent)) {
    ShowMessage(MsgKind::Information, kCancelled, MsgButtons::Ok, parent);
    return;
  }
  PrintJobGuard job(paper_);
  copies_ = copies.count;
  // The marked rows into the staging grid, in grid order.
  staging_.SetRowCount(static_cast<int>(markedRows.size()) + 1);
  for (size_t i = 0; i < markedRows.size(); ++i)
    for (int c = 0; c < ListPageLayout::kColumns; ++c)
      staging_.SetCell(static_cast<int>(i) + 1, c, cell(markedRows[i], c));
  FillListHead(QStringLiteral("/ "));
  markedRowCount_ = staging_.RowCount() - 1;
  pageCount_ = printplan::ListPageCount(markedRowCount_);
  if (!AcceptPageLimit(true, parent)) return;
  PrintSheets(printplan::PlanRun(markedRowCount_, pageCount_, withFrontPage_),
              {copies.count, copies.collate, copies.lastFirst, true},
              [this](int row, int column) { return staging_.Cell(row, column); });
}

void LogPrinter::SetUpPrinter(QWidget* parent) {
  // Chooses the printer for the following print runs; prints nothing.
  PrintCopies copies{copies_, true, false};
  if (paper_.ChoosePrinter(copies, printplan::JobTitle(log_), parent)) copies_ = copies.count;
  paper_.EndJob();
}
