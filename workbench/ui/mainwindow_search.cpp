// The search box.
#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QToolButton>

#include "platform/core/dialogs.h"
#include "workbench/ui/mainwindow.h"
#include "workbench/ui/searchwindow.h"

void MainWindow::SetSearchLockedCommandsEnabled(bool on) {
  MainWindow& f = *this;
  for (int n : {1, 2, 3, 4, 5, 7, 11, 8, 12})
    if (QToolButton* b = f.SpeedButton(n)) b->setEnabled(on);
  if (on && f.SpeedButton(9)) f.SpeedButton(9)->setEnabled(true);
  f.listChoiceBox()->setEnabled(on);
  f.fileMenu()->menuAction()->setEnabled(on);
  f.logMenu()->menuAction()->setEnabled(on);
  f.settingsAction()->setEnabled(on);
}

void MainWindow::onSearch() {
  if (document_.EntryCount() <= 0) {
    ShowMessage(MsgKind::Error, QStringLiteral("Suchen in leerer Liste nicht möglich!"), MsgButtons::Ok, this);
    return;
  }
  auto* box = windows_.searchWindow;
  if (!box) return;
  SetSearchLockedCommandsEnabled(false);
  state_.SearchActive = true;
  box->ShowForSearch();
}
