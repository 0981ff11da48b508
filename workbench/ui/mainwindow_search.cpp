// The search box and the grid as the box steers it.
#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QTableView>
#include <QToolButton>

#include "platform/core/dialogs.h"
#include "workbench/ui/mainwindow.h"
#include "workbench/ui/searchwindow.h"

void MainWindow::SetSearchLockedCommandsEnabled(bool on) {
  for (QToolButton* b : {newButton_, openButton_, saveButton_, readOutButton_, deleteDeviceLogButton_, settingsButton_,
                         hardwareInfoButton_, mailButton_, searchButton_})
    b->setEnabled(on);
  if (on) reverseListButton_->setEnabled(true);
  listChoiceBox_->setEnabled(on);
  fileMenu_->menuAction()->setEnabled(on);
  logMenu_->menuAction()->setEnabled(on);
  settingsAction_->setEnabled(on);
}

void MainWindow::onSearch() {
  // Also a log whose entries are all hidden lists none to search.
  if (!document_.ListsEntries()) {
    ShowMessage(MsgKind::Error, QStringLiteral("Suchen in leerer Liste nicht möglich!"), MsgButtons::Ok, this);
    return;
  }
  LockListCommands(true);
  state_.SearchActive = true;
  windows_.searchWindow->ShowForSearch();
}

const EntryGridModel* MainWindow::SearchedRows() const { return gridModel_; }

int MainWindow::CurrentRow() const { return entryGrid_->currentIndex().row(); }

int MainWindow::CurrentColumn() const { return entryGrid_->currentIndex().column(); }

void MainWindow::MoveCurrentCell(int row, int column) {
  QAbstractItemModel* model = entryGrid_->model();
  if (!model || row < 0 || row >= model->rowCount()) return;
  SetGridCell(row, column);
}

void MainWindow::SelectWholeRows(bool on) {
  entryGrid_->setSelectionBehavior(on ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}

void MainWindow::FocusGrid() {
  // The main window becomes the active window; the box stays on top.
  activateWindow();
  entryGrid_->setFocus(Qt::OtherFocusReason);
}

void MainWindow::LockListCommands(bool locked) { SetSearchLockedCommandsEnabled(!locked); }
