// The search box.
#include <QAction>
#include <QComboBox>
#include <QMenu>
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
