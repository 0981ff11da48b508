// The list choices of the "Filter:" box.
#include <QComboBox>
#include <QCoreApplication>
#include <QTableView>

#include "platform/core/dialogs.h"
#include "workbench/core/categories.h"
#include "workbench/ui/mainwindow.h"

void MainWindow::ApplyFilter() {
  const QString caption = listChoiceBox_->currentText();
  if (listChoiceBox_->currentIndex() < 0) SelectListChoice(0);

  if (document_.EntryCount() < 1) {
    ShowMessage(MsgKind::Error, QStringLiteral("Leere Liste kann nicht sortiert werden!"), MsgButtons::Ok, this);
    SelectListChoice(state_.Settings.DefaultFilterIndex);
    entryGrid_->setFocus();
    return;
  }

  // The box's new choice is drawn before the list is built, which can take
  // a moment on a long log.
  QCoreApplication::processEvents();
  FilterByChoice();
  if (!document_.EntryLines().empty()) {
    InitGridColumns();
    entryGrid_->setFocus();
    ReverseEntryList();  // newest first, whatever "DSort" says
    InitGridColumns();
    FillEntryGrid();
  } else {
    ShowMessage(MsgKind::Information,
                QStringLiteral("Kein Eintrag gefunden für:\r\r\"") + caption +
                    QStringLiteral("\"\r\rAlle Ereignisse werden angezeigt !"),
                MsgButtons::Ok, this);
    SelectListChoice(0);
    FilterByChoice();
    // The box closed and the box's choice went back to the whole list: both
    // are drawn before the grid is filled again.
    QCoreApplication::processEvents();
    ReverseEntryList();
    InitGridColumns();
    FillEntryGrid();
  }
  ShowEntryCount();
}

// Rebuilds EntryLines from RawLines by the selected choice (none selected:
// nothing listed); EntryCount becomes the number listed.
void MainWindow::FilterByChoice() { document_.ApplyChoice(listChoiceBox_->currentIndex(), state_.Settings); }

// Only a choice the user makes runs the filter; the program selects with
// SelectListChoice.
void MainWindow::onListChoiceChanged() { ApplyFilter(); }

void MainWindow::SelectListChoice(int index) {
  // A choice outside the list selects nothing.
  listChoiceBox_->setCurrentIndex(index >= 0 && index < listChoiceBox_->count() ? index : -1);
}
