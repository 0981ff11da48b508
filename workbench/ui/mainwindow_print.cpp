// Printing: the whole list or the marked rows, with an optional front page.
#include <QAction>
#include <QItemSelectionModel>
#include <QMenu>
#include <QTableView>
#include <QToolButton>
#include <set>

#include "platform/core/dialogs.h"
#include "platform/ui/printtarget.h"
#include "workbench/core/entrygridmodel.h"
#include "workbench/core/printplan.h"
#include "workbench/ui/mainwindow.h"
#include "workbench/ui/printlayouts.h"

namespace {

const QString kCancelled = QStringLiteral("Druckauftrag abgebrochen!");
const QString kEmptyList = QStringLiteral("Leere Liste kann nicht gedruckt werden!");

// The grid rows that show entries (an empty grid shows numbered empty rows).
int ListedGridRows(const MainWindow* f) {
  return f->gridModel && f->gridModel->showsLines() ? f->gridModel->rowCount() : 0;
}

// The text of a grid cell as the grid shows it (grid row r is model row r - 1).
QString GridCell(const MainWindow* f, int row, int column) {
  return f->gridModel->data(f->gridModel->index(row - 1, column)).toString();
}

// The marked grid rows (0-based model rows) in grid order; the row of the
// current cell when nothing is marked.
std::vector<int> MarkedModelRows(const MainWindow* f) {
  const int listed = ListedGridRows(f);
  std::set<int> rows;
  if (QItemSelectionModel* sel = f->entryGrid->selectionModel())
    for (const QModelIndex& i : sel->selectedIndexes())
      if (i.row() < listed) rows.insert(i.row());
  if (rows.empty() && listed > 0) rows.insert(std::clamp(f->entryGrid->currentIndex().row(), 0, listed - 1));
  return {rows.begin(), rows.end()};
}

// Title and print date of the list page.
void FillListHead(const MainWindow* f, ListPageLayout* list, const QString& dateSeparator) {
  list->SetText(QStringLiteral("RepLabel1"), f->st.PrintTitle + QStringLiteral(" - Version ") + f->st.ProgramVersion);
  list->SetText(QStringLiteral("RepLabel5"), printplan::PrintDateLine(dateSeparator));
}

// Asks before a run longer than the setting "Pages"; false when the user
// aborts (then the run prints nothing).
bool AcceptPageLimit(MainWindow* f, bool markedRows) {
  const int maxPages = f->st.Settings.MaxPrintPages;
  if (f->PrintPageCount <= maxPages) return true;
  if (ShowMessage(MsgKind::Information, printplan::PageLimitQuestion(maxPages, markedRows), MsgButtons::YesAbort, f) ==
      MsgResult::Yes) {
    f->PrintPageCount = maxPages;
    return true;
  }
  ShowMessage(MsgKind::Information, kCancelled, MsgButtons::Ok, f);
  return false;
}

// Prints the sheets of one run: the front page and the list pages, those
// of the pages chosen in the print dialog.
template <class CellFn>
void PrintSheets(FrontPageLayout* front, ListPageLayout* list, const std::vector<printplan::Sheet>& sheets, CellFn cell) {
  const PageRange pages = PrintTarget::instance().ChosenPages();
  const bool withFrontPage = !sheets.empty() && sheets.front().frontPage;
  for (const printplan::Sheet& sheet : sheets) {
    if (!pages.contains(printplan::SheetPage(sheet, withFrontPage))) continue;
    if (sheet.frontPage) {
      front->SetText(QStringLiteral("RepLabel6"), sheet.pageText);
      front->Print();
    } else {
      list->FillListPage(sheet.first, sheet.last, sheet.pageText, cell);
      list->Print();
    }
  }
}

}  // namespace

void MainWindow::SetUpPrinting() {
  // "Markierte Zeilen drucken" heads the grid's pop-up menu.
  printMarkedPopupAction = new QAction(QStringLiteral("Markierte Zeilen drucken"), gridPopup);
  printMarkedPopupAction->setObjectName(QStringLiteral("MarkierungDrucken1"));
  const QList<QAction*> items = gridPopup->actions();
  gridPopup->insertAction(items.isEmpty() ? nullptr : items.first(), printMarkedPopupAction);
  connect(printMarkedPopupAction, &QAction::triggered, this, [this] { onPrintMarkedRows(); });
  connect(SpeedButton(6), &QToolButton::clicked, this, [this] { onPrintAll(); });
  connect(SpeedButton(10), &QToolButton::clicked, this, [this] { FillFrontPage(); });
  connect(printAllAction, &QAction::triggered, this, [this] { SpeedButton(6)->click(); });
  connect(printMarkedAction, &QAction::triggered, this, [this] { printMarkedPopupAction->trigger(); });
  connect(printerSetupAction, &QAction::triggered, this, [this] { onPrinterSetup(); });
}

void MainWindow::FillFrontPage() {
  st.SuppressLegendPage = 0;
  if (st.Settings.AskPrintLegend == 1 && ShowMessage(MsgKind::Information, QStringLiteral("Legende mit ausdrucken?"),
                                                     MsgButtons::YesNo, this) != MsgResult::Yes)
    st.SuppressLegendPage = 1;
  auto* front = windows_.frontPageLayout;
  if (!front) return;
  front->SetText(QStringLiteral("RepLabel1"), st.PrintTitle + QStringLiteral(" - Version ") + st.ProgramVersion);
  front->SetText(QStringLiteral("RepLabel5"), printplan::PrintDateLine(QStringLiteral(" / ")));
  front->ClearFrontPageInfo();
  const auto values = printplan::FrontPageInfo(document_);
  for (size_t i = 0; i < values.size(); ++i) front->SetText(QStringLiteral("RepLabel%1").arg(133 + i), values[i]);
}

void MainWindow::onPrintAll() { PrintAllEntries(); }

void MainWindow::PrintAllEntries() {
  auto* front = windows_.frontPageLayout;
  auto* list = windows_.listPageLayout;
  if (!front || !list) return;
  // A grid without entries prints nothing, also when the count says
  // otherwise (a log whose entries were all hidden).
  if (document_.EntryCount() <= 0 || ListedGridRows(this) == 0) {
    ShowMessage(MsgKind::Error, kEmptyList, MsgButtons::Ok, this);
    return;
  }
  FillFrontPage();
  int copies = printCopies;
  if (!PrintTarget::instance().ChoosePrinter(copies, printplan::JobTitle(document_), this)) {
    ShowMessage(MsgKind::Information, kCancelled, MsgButtons::Ok, this);
    return;
  }
  PrintJobGuard job;
  printCopies = copies;
  FillListHead(this, list, QStringLiteral(" / "));
  const int rows = ListedGridRows(this);
  PrintPageCount = printplan::ListPageCount(rows);
  if (!AcceptPageLimit(this, false)) return;
  // Each copy is a whole set: front page and every list page.
  const auto sheets = printplan::PlanRun(rows, PrintPageCount, st.SuppressLegendPage == 0);
  for (int copy = 0; copy < copies; ++copy)
    PrintSheets(front, list, sheets, [this](int row, int column) { return GridCell(this, row, column); });
}

void MainWindow::onPrintMarkedRows() {
  auto* front = windows_.frontPageLayout;
  auto* list = windows_.listPageLayout;
  auto* stage = windows_.markedRowsStaging;
  if (!front || !list || !stage) return;
  FillFrontPage();
  [&] {
    if (document_.EntryCount() < 1 || ListedGridRows(this) == 0) {
      ShowMessage(MsgKind::Error, kEmptyList, MsgButtons::Ok, this);
      return;
    }
    printCopies = 1;
    int copies = 1;
    if (!PrintTarget::instance().ChoosePrinter(copies, printplan::JobTitle(document_), this)) {
      ShowMessage(MsgKind::Information, kCancelled, MsgButtons::Ok, this);
      return;
    }
    PrintJobGuard job;
    printCopies = copies;
    // The marked rows into the staging grid, in grid order.
    const std::vector<int> rows = MarkedModelRows(this);
    stage->SetRowCount(static_cast<int>(rows.size()) + 1);
    for (size_t i = 0; i < rows.size(); ++i)
      for (int c = 0; c < ListPageLayout::kColumns; ++c)
        stage->SetCell(static_cast<int>(i) + 1, c, GridCell(this, rows[i] + 1, c));
    FillListHead(this, list, QStringLiteral("/ "));
    MarkedRowCount = stage->RowCount() - 1;
    PrintPageCount = printplan::ListPageCount(MarkedRowCount);
    if (!AcceptPageLimit(this, true)) return;
    // The front page once, each list page `copies` times in a row.
    PrintSheets(front, list, printplan::PlanRun(MarkedRowCount, PrintPageCount, st.SuppressLegendPage == 0, copies),
                [stage](int row, int column) { return stage->Cell(row, column); });
  }();
  // The marking ends: the current cell returns to the top row.
  if (gridModel && gridModel->rowCount() > 0) {
    entryGrid->clearSelection();
    SetGridCell(0, 2);
    SetGridCell(0, 1);
  }
}

void MainWindow::onPrinterSetup() {
  // Chooses the printer for the following print runs; prints nothing.
  int copies = printCopies;
  if (PrintTarget::instance().ChoosePrinter(copies, printplan::JobTitle(document_), this)) printCopies = copies;
  PrintTarget::instance().EndJob();
}
