// The read-out command: the main window checks that its data may go,
// probes the controller, reads its system information and hands its port
// over to the read-out window readOutWindow, which announces the log it
// took over; ShowReadOutLog lists and shows it.
#include <QCoreApplication>
#include <QThread>
#include <QToolButton>

#include "controller/core/commandchannel.h"
#include "controller/core/devicecommands.h"
#include "serialport/core/serport.h"
#include "serialport/ui/guardserport.h"
#include "workbench/ui/mainwindow.h"
#include "workbench/ui/readoutwindow.h"

void MainWindow::CreateReadOutCommand() {
  // Qt calls in here: a port failure ends in the error box.
  connect(readOutButton_, &QToolButton::clicked, this, [this] {
    GuardSerPort(
        dialogs(), [this] { onReadOut(); }, this);
  });
}

void MainWindow::ShowReadOutLog() { ShowLoadedLog(LoadedLog::ReadOut); }

void MainWindow::onReadOut() {
  if (!QuerySaveChanges()) return;
  if (!deviceCommands_.Probe()) return;
  // An incomplete system information is dealt with when the reading starts.
  QuerySystemInfo();
  controller::Pause(state_.Settings.SystemInfoDelay);

  document_.ClearLines();
  // A short pause, then the queued events run (the probe's and the system
  // information's boxes closing, repaints), before the grid is emptied.
  QThread::msleep(10);
  QCoreApplication::processEvents();
  ResetEntryGrid();
  SelectListChoice(state_.Settings.DefaultFilterIndex);

  ReadOutWindow* readOut = windows_.readOutWindow;
  setEnabled(false);
  readOut->TakeOverPort(commandPort_->Port());
  try {
    commandPort_->Close();
  } catch (...) {
    setEnabled(true);  // a port failure gives the window back
    throw;
  }
  // The disabled main window and the empty grid are drawn before the
  // read-out window comes up over them.
  QCoreApplication::processEvents();
  readOut->show();
  readOut->raise();
  readOut->activateWindow();
}
