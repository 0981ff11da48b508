// The controller commands' handlers: the commands are controller/core's
// DeviceCommands; here their results go into the log header document_.Device() and
// into the windows.
#include <QAction>
#include <QToolButton>

#include "controller/core/commandchannel.h"
#include "controller/core/devicecommands.h"
#include "controller/ui/serviceterminal.h"
#include "platform/core/cp1252.h"
#include "platform/core/dialogs.h"
#include "platform/ui/companionwindow.h"
#include "serialport/core/serport.h"
#include "serialport/ui/guardserport.h"
#include "workbench/ui/hardwareinfo.h"
#include "workbench/ui/mainwindow.h"

namespace {

// Error text shown when the device reports the system information as incomplete after a query.
const QString kHardwareInfoIncomplete =
    QStringLiteral("Hardwareinformation nicht vollständig,\rVorgang wurde abbgebrochen!");

// The text fields of a system information into the device fields.
void CopyTexts(DeviceFields& d, const controller::SystemInfoFields& f) {
  // Only the text fields are copied; the numeric log sizes are set separately in QuerySystemInfo,
  // after a successful query.
  d.DeviceSerial = f.DeviceSerial;
  d.MemorySizeText = f.MemorySizeText;
  d.FirmwareVersion = f.FirmwareVersion;
  d.FlashSerial = f.FlashSerial;
  d.UserLogSizeText = f.UserLogSizeText;
  d.MasterLogSizeText = f.MasterLogSizeText;
  d.FlashReference = f.FlashReference;
}

}  // namespace

void MainWindow::CreateDeviceCommands() {
  // Qt calls in here: a port failure ends in the error box.
  connect(deleteDeviceLogButton_, &QToolButton::clicked, this, [this] {
    GuardSerPort(
        dialogs(), [this] { onDeleteDeviceLog(); }, this);
  });
  // Both device buttons and the restart action run their handler inside GuardSerPort, so a serial
  // port failure ends in an error box instead of leaving the Qt slot.
  connect(hardwareInfoButton_, &QToolButton::clicked, this, [this] {
    GuardSerPort(
        dialogs(), [this] { onHardwareInfo(); }, this);
  });
  // The menu item clicks the button instead of calling the handler directly, so it goes through
  // the same port guard.
  connect(hardwareInfoAction_, &QAction::triggered, this, [this] { onHardwareInfoMenu(); });
  connect(restartDeviceLogAction_, &QAction::triggered, this, [this] {
    GuardSerPort(
        dialogs(), [this] { onRestartDeviceLog(); }, this);
  });
}

void MainWindow::QuerySystemInfo() {
  // The header gets the pre-query texts first, so if the query throws it holds those and not the
  // previous device's texts.
  CopyTexts(document_.Device(), controller::SystemInfoBeforeQuery());
  deviceCommands_.QuerySystemInfo();
  const controller::SystemInfoFields& fields = deviceCommands_.SystemInfo();
  CopyTexts(document_.Device(), fields);
  // The numeric sizes are written only once the query has returned.
  document_.Device().UserLogSize = fields.UserLogSize;
  document_.Device().MasterLogSize = fields.MasterLogSize;
}

void MainWindow::onDeleteDeviceLog() { deviceCommands_.DeleteLog(); }

void MainWindow::onRestartDeviceLog() { deviceCommands_.RestartLog(); }

void MainWindow::onHardwareInfoMenu() { hardwareInfoButton_->click(); }

void MainWindow::onHardwareInfo() {
  controller::DeviceCommands& device = deviceCommands_;
  // A failed probe returns before the window is disabled, so nothing needs to be restored.
  if (!device.Probe()) return;
  // The window stays disabled through the query and the configured pause that follows it.
  setEnabled(false);
  try {
    QuerySystemInfo();
    controller::Pause(state_.Settings.SystemInfoDelay);
  } catch (...) {
    setEnabled(true);  // a port failure gives the window back
    throw;
  }
  if (device.SystemInfoIncomplete()) {
    setEnabled(true);
    ShowMessage(MsgKind::Error, kHardwareInfoIncomplete, MsgButtons::Ok, this);
    // The flag is cleared after the message, so the next press starts without it.
    device.ClearSystemInfoIncomplete();
    return;
  }

  const controller::SystemInfoFields& d = device.SystemInfo();
  HardwareFigures figures;
  figures.deviceSerial = cp1252::ToQString(d.DeviceSerial);
  figures.firmwareVersion = cp1252::ToQString(d.FirmwareVersion);
  figures.flashSerial = cp1252::ToQString(d.FlashSerial);
  figures.flashReference = cp1252::ToQString(d.FlashReference);
  figures.memorySizeText = cp1252::ToQString(d.MemorySizeText);
  // UpdateMemoryFigures runs before the three memory getters below, and its result records whether
  // the log sizes are known.
  figures.logSizesKnown = device.UpdateMemoryFigures();
  figures.memorySizeMb = device.MemorySizeMb();
  figures.totalMemoryBytes = device.TotalMemoryBytes();
  figures.freeMemoryBytes = device.FreeMemoryBytes();
  windows_.hardwareInfoWindow->ShowFigures(figures);

  // Pending events are processed before the hardware window is shown and raised.
  controller::ProcessMessages();
  windows_.hardwareInfoWindow->show();
  windows_.hardwareInfoWindow->raise();
  windows_.hardwareInfoWindow->activateWindow();
}

void MainWindow::ServiceTerminalChord() {
  // As with hardware info, a failed probe leaves the window enabled and opens no terminal.
  if (!deviceCommands_.Probe()) return;
  setEnabled(false);
  windows_.serviceTerminal->ShowTerminal();
}

void MainWindow::FlashChangeChord() { deviceCommands_.AskAndChangeFlashMemory(); }
