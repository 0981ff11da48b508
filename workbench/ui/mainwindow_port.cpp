// The command port and the device commands.
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QThread>
#include <QToolButton>

#include "controller/core/portprobe.h"
#include "platform/core/dialogs.h"
#include "platform/ui/companionwindow.h"
#include "serialport/core/serport.h"
#include "serialport/ui/guardserport.h"
#include "serialport/ui/sercombobox.h"
#include "workbench/ui/mainwindow.h"
#include "workbench/ui/settingsdialog.h"

namespace {

const QString kNoPortFound = QStringLiteral("Keine Schnittstelle gefunden!");
const QString kPortMissing = QStringLiteral("Gewählte Schnittstelle nicht vorhanden,\rStandardwerte gesetzt!");
const QString kPortBusy = QStringLiteral(
    "Die gewählte Schnittstelle wird bereits von einer anderen Anwendung belegt,\rbitte andere Schnittstelle "
    "auswählen!");

}  // namespace

void MainWindow::CreatePortComponents() {
  portBox_ = new TSerComboBox(dialogs(), portPanel_);
  portBox_->setObjectName(QStringLiteral("SerComboBox1"));
  portBox_->SetSerProperty(cpPort);
  portBox_->SetSerPort(commandPort_);
  // Whenever ports are installed one of them is selected, so that no
  // selection means no port.
  if (portBox_->count() > 0) portBox_->SetItemIndex(0);
  portPanel_->layout()->addWidget(portBox_);

  connect(scanPortsButton_, &QToolButton::clicked, this, [this] { onScanPorts(); });
}

void MainWindow::ScanBusySerPorts() {
  const BusyPortScan scan = ScanSerPorts();
  busyPortsList_->clear();
  for (const std::string& name : scan.busy) busyPortsList_->addItem(QString::fromStdString(name));
  installedPortsList_->clear();
  for (const std::string& name : scan.present) installedPortsList_->addItem(QString::fromStdString(name));
  configuredPortFree_ = IsConfiguredPortFree(scan.busy, state_.Settings.PortName);
}

void MainWindow::onScanPorts() { ScanBusySerPorts(); }

void MainWindow::OpenConfiguredPort() {
  QString& portName = state_.Settings.PortName;
  const bool portChosen = portName != kNoPortSetting;
  if (portChosen) portBox_->SetText(portName);
  if (commandPort_->Connected() || !portChosen) return;

  const auto portUnusable = [this] {
    statusPanels_[3]->setText(kNoPortSetting);
    SetDeviceCommandsEnabled(false);
  };
  if (portBox_->ItemIndex() < 0) {  // no port installed
    portUnusable();
    ShowMessage(MsgKind::Error, kNoPortFound, MsgButtons::Ok, this);
    return;
  }
  int installed = portBox_->findText(portName, Qt::MatchFixedString);
  if (installed < 0) {
    // The first installed port for this run; the stored setting stays.
    portBox_->SetItemIndex(0);
    windows_.settingsDialog->SelectFirstPort();
    portName = portBox_->Text();
    installed = 0;
    ShowMessage(MsgKind::Error, kPortMissing, MsgButtons::Ok, this);
  }

  ScanBusySerPorts();
  if (configuredPortFree_ != 1) {
    portUnusable();
    ShowMessage(MsgKind::Error, kPortBusy, MsgButtons::Ok, this);
    return;
  }
  // The device is opened by its installed name, which may differ from the
  // setting in letter case.
  const std::string device = portBox_->itemText(installed).toStdString();
  const bool opened = GuardSerPort(
      dialogs(),
      [&] {
        commandPort_->SetPort(device);
        commandPort_->Open();
        commandPort_->ClearBuffer(true, true);
      },
      this);
  if (!opened) {
    // The port is free but could not be used (its error box was shown).
    GuardSerPort(
        dialogs(), [this] { commandPort_->Close(); }, this);
    portUnusable();
    return;
  }
  SetDeviceCommandsEnabled(true);
  if (state_.Settings.CommandDelay > 0) QThread::msleep(static_cast<unsigned long>(state_.Settings.CommandDelay));
  portBox_->SetText(portName);
  statusPanels_[3]->setText(portName);
}
