// The mail and print commands: the button, menu and pop-up items wired to
// the log's mailer and printer, with the rows of the grid handed over.
#include <QAction>
#include <QItemSelectionModel>
#include <QMenu>
#include <QTableView>
#include <QToolButton>
#include <set>

#include "platform/core/dialogs.h"
#include "workbench/core/entrygridmodel.h"
#include "workbench/core/programinfo.h"
#include "workbench/ui/logmailer.h"
#include "workbench/ui/logprinter.h"
#include "workbench/ui/mainwindow.h"
#include "workbench/ui/printlayouts.h"

namespace {

// The grid rows that show entries (an empty grid shows numbered empty rows).
int ListedGridRows(const EntryGridModel* model) { return model && model->showsLines() ? model->rowCount() : 0; }

// The text of a grid cell as the grid shows it (grid row r is model row r - 1).
QString GridCell(const EntryGridModel* model, int row, int column) {
  return model->data(model->index(row - 1, column)).toString();
}

// The marked grid rows (1-based) in grid order; the row of the current
// cell when nothing is marked.
std::vector<int> MarkedGridRows(const QTableView* grid, const EntryGridModel* model) {
  const int listed = ListedGridRows(model);
  std::set<int> rows;
  if (QItemSelectionModel* sel = grid->selectionModel())
    for (const QModelIndex& i : sel->selectedIndexes())
      if (i.row() < listed) rows.insert(i.row() + 1);
  if (rows.empty() && listed > 0) rows.insert(std::clamp(grid->currentIndex().row(), 0, listed - 1) + 1);
  return {rows.begin(), rows.end()};
}

}  // namespace

// --- mail ---------------------------------------------------------------------

void MainWindow::CreateMailComponents() {
  mailer_ = std::make_unique<LogMailer>(services(), state_, programinfo::OwnTexts(), document_, mailNoticePanel_);
  mailNoticePanel_->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
  connect(mailButton_, &QToolButton::clicked, this, [this] {
    try {
      onMailLog();
    } catch (const std::exception& e) {
      ReportException(dialogs(), e, this);
    }
  });
  connect(mailLogAction_, &QAction::triggered, this, [this] { mailButton_->click(); });
}

LogMailer& MainWindow::Mailer() { return *mailer_; }

void MainWindow::onMailLog() {
  // A log whose entries the settings hide all counts 1 but lists nothing:
  // nothing to send either, as for an empty list.
  if (document_.EntryCount() > 0 && !document_.ListsEntries()) {
    ShowMessage(MsgKind::Error, QStringLiteral("Keine Daten zum Versenden vorhanden!"), MsgButtons::Ok, this);
    return;
  }
  if (!mailer_->ConfirmMailing(this)) return;
  // Off while sending, so that the message runs cannot start a second
  // sending; on again after every outcome.
  mailButton_->setEnabled(false);
  mailLogAction_->setEnabled(false);
  struct Reenable {
    MainWindow* f;
    ~Reenable() {
      f->mailButton_->setEnabled(true);
      f->mailLogAction_->setEnabled(true);
    }
  } reenable{this};
  mailer_->Send(this);
}

// --- printing -------------------------------------------------------------------

void MainWindow::SetUpPrinting() {
  // "Markierte Zeilen drucken" heads the grid's pop-up menu.
  printMarkedPopupAction_ = new QAction(QStringLiteral("Markierte Zeilen drucken"), gridPopup_);
  printMarkedPopupAction_->setObjectName(QStringLiteral("MarkierungDrucken1"));
  const QList<QAction*> items = gridPopup_->actions();
  gridPopup_->insertAction(items.isEmpty() ? nullptr : items.first(), printMarkedPopupAction_);
  connect(printMarkedPopupAction_, &QAction::triggered, this, [this] { onPrintMarkedRows(); });
  connect(printAllButton_, &QToolButton::clicked, this, [this] { onPrintAll(); });
  connect(frontPageButton_, &QToolButton::clicked, this, [this] { printer_.FillFrontPage(this); });
  connect(printAllAction_, &QAction::triggered, this, [this] { printAllButton_->click(); });
  connect(printMarkedAction_, &QAction::triggered, this, [this] { printMarkedPopupAction_->trigger(); });
  connect(printerSetupAction_, &QAction::triggered, this, [this] { onPrinterSetup(); });
}

void MainWindow::onPrintAll() {
  printer_.PrintAll(
      ListedGridRows(gridModel_), [this](int row, int column) { return GridCell(gridModel_, row, column); }, this);
}

void MainWindow::onPrintMarkedRows() {
  printer_.PrintMarkedRows(
      ListedGridRows(gridModel_), MarkedGridRows(entryGrid_, gridModel_),
      [this](int row, int column) { return GridCell(gridModel_, row, column); }, this);
  // The marking ends: the current cell returns to the top row.
  if (gridModel_ && gridModel_->rowCount() > 0) {
    entryGrid_->clearSelection();
    SetGridCell(0, 2);
    SetGridCell(0, 1);
  }
}

void MainWindow::onPrinterSetup() { printer_.SetUpPrinter(this); }
