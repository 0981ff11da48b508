// The controller commands: connection probe, system information, delete
// and restart of the device log, hardware information, flash-memory change
// and the service terminal chord. The protocol is controller/core's
// command channel; here its results go into the main window's state.
#include <QAction>
#include <QLabel>
#include <QToolButton>
#include <algorithm>

#include "controller/core/commandchannel.h"
#include "controller/ui/serviceterminal.h"
#include "platform/core/bytes.h"
#include "platform/core/cp1252.h"
#include "platform/core/dialogs.h"
#include "serialport/core/serport.h"
#include "platform/ui/companionwindow.h"
#include "workbench/ui/mainwindow.h"
#include "workbench/ui/hardwareinfo.h"
#include "workbench/ui/progressgauge.h"

namespace {

const QString kHardwareInfoIncomplete =
    QStringLiteral("Hardwareinformation nicht vollständig,\rVorgang wurde abbgebrochen!");
const QString kUnknownSize = QStringLiteral("Unbekannte Größe");
constexpr int32_t kBytesPerMb = 1048576;

controller::CommandChannel Channel(MainWindow& f) { return {*f.commandPort, f.st.Settings.CommandDelay, &f}; }

// The text fields of a system information into the device fields.
void CopyTexts(DeviceFields& d, const controller::SystemInfoFields& f) {
  d.DeviceSerial = f.DeviceSerial;
  d.MemorySizeText = f.MemorySizeText;
  d.FirmwareVersion = f.FirmwareVersion;
  d.FlashSerial = f.FlashSerial;
  d.UserLogSizeText = f.UserLogSizeText;
  d.MasterLogSizeText = f.MasterLogSizeText;
  d.FlashReference = f.FlashReference;
}

// The gauge's bar colour for a number of free bytes, tested in order, a
// later match overriding an earlier one; exactly 40 keeps `current`.
QColor FreeMemoryColor(int32_t freeBytes, QColor current) {
  if (freeBytes >= 41) current = gaugecolor::Lime;
  if (freeBytes < 40) current = gaugecolor::Yellow;
  if (freeBytes < 20) current = gaugecolor::Fuchsia;
  if (freeBytes < 10) current = gaugecolor::Red;
  return current;
}

}  // namespace

void MainWindow::CreateDeviceCommands() {
  // Qt calls in here: a port failure ends in the error box.
  connect(SpeedButton(5), &QToolButton::clicked, this, [this] { GuardSerPort([this] { onDeleteDeviceLog(); }, this); });
  connect(SpeedButton(11), &QToolButton::clicked, this,
          [this] { GuardSerPort([this] { onHardwareInfo(); }, this); });
  connect(hardwareInfoAction, &QAction::triggered, this, [this] { onHardwareInfoMenu(); });
  connect(restartDeviceLogAction, &QAction::triggered, this,
          [this] { GuardSerPort([this] { onRestartDeviceLog(); }, this); });
}

void MainWindow::ProbeDevice() {
  DeviceProbeOk = 0;
  controller::CommandChannel channel = Channel(*this);
  DeviceProbeOk = controller::ProbeDevice(channel) ? 1 : 0;
}

void MainWindow::QuerySystemInfo() {
  CopyTexts(document_.Device(), controller::SystemInfoBeforeQuery());
  controller::CommandChannel channel = Channel(*this);
  const ProgramSettings& s = st.Settings;
  const std::string reply =
      controller::ReadSystemInfo(channel, {s.SystemInfoReadCount, s.SystemInfoDelay, s.ShowSystemInfoReply == 1});
  SystemInfoIncomplete = controller::IsSystemInfoComplete(reply) ? 0 : 1;
  const controller::SystemInfoFields fields = controller::CutSystemInfo(reply);
  CopyTexts(document_.Device(), fields);
  document_.Device().UserLogSize = fields.UserLogSize;
  document_.Device().MasterLogSize = fields.MasterLogSize;
}

void MainWindow::onDeleteDeviceLog() {
  ProbeDevice();
  if (DeviceProbeOk != 1) return;
  if (!controller::ConfirmTwice(controller::kAskDelete1, controller::kAskDelete2, this)) return;
  Channel(*this).Send(controller::kCmdLogDelete);  // no password
  CheckDeleteReply();
}

void MainWindow::CheckDeleteReply() {
  controller::CommandChannel channel = Channel(*this);
  controller::CheckDeleteReply(channel);
}

void MainWindow::onRestartDeviceLog() {
  ProbeDevice();
  if (DeviceProbeOk != 1) return;
  if (!controller::ConfirmTwice(controller::kAskRestart1, controller::kAskRestart2, this)) return;
  Channel(*this).Send(controller::kCmdLogRestart);  // no reply is read
}

void MainWindow::ChangeFlashMemory() {
  ProbeDevice();
  if (DeviceProbeOk != 1) {
    controller::ProcessMessages();
    return;
  }
  controller::CommandChannel channel = Channel(*this);
  controller::SendFlashChange(channel);
}

void MainWindow::onHardwareInfoMenu() { SpeedButton(11)->click(); }

void MainWindow::onHardwareInfo() {
  ProbeDevice();
  if (DeviceProbeOk != 1) return;
  setEnabled(false);
  try {
    SystemInfoIncomplete = 0;
    QuerySystemInfo();
    controller::Pause(st.Settings.SystemInfoDelay);
  } catch (...) {
    setEnabled(true);  // a port failure gives the window back
    throw;
  }
  if (SystemInfoIncomplete == 1) {
    setEnabled(true);
    ShowMessage(MsgKind::Error, kHardwareInfoIncomplete, MsgButtons::Ok, this);
    SystemInfoIncomplete = 0;
    return;
  }

  auto* f6 = windows_.hardwareInfoWindow;
  if (f6) {
    const DeviceFields& d = document_.Device();
    f6->Label4->setText(cp1252::ToQString(d.DeviceSerial));
    f6->Label5->setText(cp1252::ToQString(d.FirmwareVersion));
    f6->Label7->setText(cp1252::ToQString(d.FlashSerial));
    f6->Label9->setText(cp1252::ToQString(d.FlashReference));

    const int32_t u = bytes::ToIntDef(d.UserLogSizeText, 0);
    const int32_t m = bytes::ToIntDef(d.MasterLogSizeText, 0);
    const int32_t t = bytes::ToIntDef(d.MemorySizeText, 0);
    ProgressGauge* gauge = f6->Gauge1;
    MemorySizeMb = t / kBytesPerMb;
    if (MemorySizeMb <= 0) {
      f6->Label11->setText(kUnknownSize);
      gauge->SetProgress(0);
      gauge->SetBackColor(gaugecolor::Red);
    } else {
      f6->Label11->setText(cp1252::ToQString(d.MemorySizeText) + QStringLiteral(" Bytes (") +
                           QString::number(MemorySizeMb) + QStringLiteral(" MB)"));
    }
    if (u < 0 || m < 0) {
      gauge->SetProgress(100);
    } else {
      TotalMemoryBytes = t;
      const int64_t free = int64_t{t} - u - m;
      FreeMemoryBytes = bytes::ClampToInt32(free);
      gauge->SetMaxValue(t);
      gauge->SetProgress(FreeMemoryBytes);
      gauge->SetBackColor(gaugecolor::White);
    }
    gauge->SetForeColor(FreeMemoryColor(gauge->Progress(), gauge->ForeColor()));
    if (TotalMemoryBytes == 0) {
      gauge->SetProgress(0);
      gauge->SetForeColor(gaugecolor::Red);
    }
  }

  controller::ProcessMessages();
  windows_.hardwareInfoWindow->show();
  windows_.hardwareInfoWindow->raise();
  windows_.hardwareInfoWindow->activateWindow();
}

void MainWindow::ServiceTerminalChord() {
  ProbeDevice();
  if (DeviceProbeOk != 1) return;
  setEnabled(false);
  if (auto* terminal = windows_.serviceTerminal) terminal->ShowTerminal();
}

void MainWindow::FlashChangeChord() {
  if (ShowMessage(MsgKind::Confirmation, QString::fromUtf8(controller::kAskFlashChange), MsgButtons::YesNo, this) !=
      MsgResult::Yes)
    return;
  controller::ProcessMessages();
  ChangeFlashMemory();
}
