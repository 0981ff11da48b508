// The command port and the device commands.
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QThread>
#include <QToolButton>

#include "controller/core/controllerline.h"
#include "controller/core/portprobe.h"
#include "platform/core/dialogs.h"
#include "serialport/core/serport.h"
#include "serialport/ui/sercombobox.h"
#include "workbench/ui/companion.h"
#include "workbench/ui/form1.h"

namespace {

const QString kNoPort = QStringLiteral("-----");
const QString kNoPortFound = QStringLiteral("Keine Schnittstelle gefunden!");
const QString kPortMissing = QStringLiteral("Gewählte Schnittstelle nicht vorhanden,\rStandardwerte gesetzt!");
const QString kPortBusy = QStringLiteral(
    "Die gewählte Schnittstelle wird bereits von einer anderen Anwendung belegt,\rbitte andere Schnittstelle "
    "auswählen!");

}  // namespace

void TForm1::CreatePortComponents() {
  SerPort1 = new TSerPort();
  ApplyControllerLineSettings(*SerPort1);
  // A read of N bytes ends when they came or after N ms.
  SerPort1->Timeouts().SetReadTotalMultiplier(1);

  SerComboBox1 = new TSerComboBox(Panel2);
  SerComboBox1->setObjectName(QStringLiteral("SerComboBox1"));
  SerComboBox1->SetSerProperty(cpPort);
  SerComboBox1->SetSerPort(SerPort1);
  // Whenever ports are installed one of them is selected, so that no
  // selection means no port.
  if (SerComboBox1->count() > 0) SerComboBox1->SetItemIndex(0);
  Panel2->layout()->addWidget(SerComboBox1);

  connect(SpeedButton16, &QToolButton::clicked, this, [this] { SpeedButton16Click(); });
}

void TForm1::DestroyPortComponents() {
  if (!SerPort1) return;
  SerComboBox1->Notification(SerPort1);
  delete SerPort1;  // closes the port
  SerPort1 = nullptr;
}

void TForm1::ScanBusySerPorts() {
  const BusyPortScan scan = ScanSerPorts();
  ListBox2->clear();
  for (const std::string& name : scan.busy) ListBox2->addItem(QString::fromStdString(name));
  ListBox1->clear();
  for (const std::string& name : scan.present) ListBox1->addItem(QString::fromStdString(name));
  ConfiguredPortFree = IsConfiguredPortFree(scan.busy, st.Settings.PortName) ? 1 : 0;
}

void TForm1::SpeedButton16Click() { ScanBusySerPorts(); }

void TForm1::OpenConfiguredPort() {
  QString& portName = st.Settings.PortName;
  const bool portChosen = portName != kNoPort;
  if (portChosen) SerComboBox1->SetText(portName);
  if (SerPort1->Connected() || !portChosen) return;

  const auto portUnusable = [this] {
    StatusPanels[3]->setText(kNoPort);
    SetDeviceCommandsEnabled(false);
  };
  if (SerComboBox1->ItemIndex() < 0) {  // no port installed
    portUnusable();
    ShowMessage(MsgKind::Error, kNoPortFound, MsgButtons::Ok, this);
    return;
  }
  int installed = SerComboBox1->findText(portName, Qt::MatchFixedString);
  if (installed < 0) {
    // The first installed port for this run; the stored setting stays.
    SerComboBox1->SetItemIndex(0);
    if (Form2)
      if (auto* dialogBox = Form2->findChild<TSerComboBox*>(QStringLiteral("SerComboBox1"))) dialogBox->SetItemIndex(0);
    portName = SerComboBox1->Text();
    installed = 0;
    ShowMessage(MsgKind::Error, kPortMissing, MsgButtons::Ok, this);
  }

  ScanBusySerPorts();
  if (ConfiguredPortFree != 1) {
    portUnusable();
    ShowMessage(MsgKind::Error, kPortBusy, MsgButtons::Ok, this);
    return;
  }
  // The device is opened by its installed name, which may differ from the
  // setting in letter case.
  const std::string device = SerComboBox1->itemText(installed).toStdString();
  const bool opened = GuardSerPort(
      [&] {
        SerPort1->SetPort(device);
        SerPort1->Open();
        SerPort1->ClearBuffer(true, true);
      },
      this);
  if (!opened) {
    // The port is free but could not be used (its error box was shown).
    GuardSerPort([this] { SerPort1->Close(); }, this);
    portUnusable();
    return;
  }
  SetDeviceCommandsEnabled(true);
  if (st.Settings.CommandDelay > 0) QThread::msleep(static_cast<unsigned long>(st.Settings.CommandDelay));
  SerComboBox1->SetText(portName);
  StatusPanels[3]->setText(portName);
}
