// The main window's command port: the port box, the checks of the
// activation (installed, free) and opening, the busy-port lists and the
// settings command, which closes the port until the next activation.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>

#include "platform/core/serialdevice.h"
#include "platform/core/settingsstore.h"
#include "platform/ui/companionwindow.h"
#include "serialport/core/portlist.h"
#include "serialport/core/serport.h"
#include "serialport/ui/sercombobox.h"
#include "tests/common/controls.h"
#include "tests/common/ptypair.h"
#include "tests/common/testprogram.h"
#include "tests/common/testutil.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/serialdevice_scripted.h"
#include "workbench/ui/mainwindow.h"

namespace {

using testutil::Control;

const QString kNoPortFound = QStringLiteral("Keine Schnittstelle gefunden!");
const QString kPortMissing = QStringLiteral("Gewählte Schnittstelle nicht vorhanden,\rStandardwerte gesetzt!");
const QString kPortBusy = QStringLiteral(
    "Die gewählte Schnittstelle wird bereits von einer anderen Anwendung belegt,\rbitte andere Schnittstelle "
    "auswählen!");

QStringList ListTexts(const QListWidget* list) {
  QStringList out;
  for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
  return out;
}

// The main window over an installed-port list that the test sets; one
// pseudo-terminal is installed as the "free" port and sorts first.
class PortActivationTest : public ::testing::Test {
 protected:
  // Order matters here: the pty must be usable before the program starts, because its name is in
  // the installed list. The settings file is removed first, so the stored "Port" starts out as
  // "-----", as the fallback test reads back. The box list is cleared after start, so each test
  // sees only its own boxes.
  void SetUp() override {
    ASSERT_TRUE(pty.ok());
    QFile::remove(SettingsStore::filePath());
    StartProgram(dialogs);
    ASSERT_NE(MainWin(), nullptr);
    dialogs.shown.clear();  // the first-start warning
    State().Settings.CommandDelay = 0;
  }
  void TearDown() override { StopProgram(); }

  // The pty's device name as a QString, the form that the settings, the status panel and the port
  // box compare against.
  QString PtyName() const { return QString::fromStdString(pty.portName()); }
  // Activates with the setting "Port" and returns the texts shown.
  QStringList ActivateWith(const QString& portName) {
    // Clearing the recorded boxes first makes the returned list hold only what this one activation
    // showed, in the order shown.
    State().Settings.PortName = portName;
    dialogs.shown.clear();
    MainPeer().onActivate();
    return dialogs.texts();
  }
  // Reads three speed buttons and four menu actions together. `all` and `any` differ only in a
  // mixed state, which fails the test. For example, if only SpeedButton4 is on, all=false and
  // any=true, so the EXPECT fails and false is returned.
  bool DeviceCommandsEnabled() const {
    bool all = true, any = false;
    for (int n : {4, 5, 11}) {
      all = all && Control<QToolButton>(*MainWin(), QStringLiteral("SpeedButton%1").arg(n))->isEnabled();
      any = any || Control<QToolButton>(*MainWin(), QStringLiteral("SpeedButton%1").arg(n))->isEnabled();
    }
    for (QAction* a :
         {Control<QAction>(*MainWin(), "Auslesen1"), Control<QAction>(*MainWin(), "Lschen1"),
          Control<QAction>(*MainWin(), "agebuchneustarten1"), Control<QAction>(*MainWin(), "HardwareInfo1")}) {
      all = all && a->isEnabled();
      any = any || a->isEnabled();
    }
    EXPECT_EQ(all, any) << "device commands only partly enabled";
    return all;
  }
  QString Panel3() const { return Control<QLabel>(*MainWin(), "StatusPanel3")->text(); }
  // Every recorded box must be an error box with only an Ok button; with no boxes recorded the
  // check passes trivially.
  void ExpectOnlyErrorBoxes() const {
    for (const auto& s : dialogs.shown) {
      EXPECT_EQ(s.kind, MsgKind::Error) << s.text.toStdString();
      EXPECT_EQ(s.buttons, MsgButtons::Ok) << s.text.toStdString();
    }
  }

  // Member order is needed: `installed` reads the pty's name, so `pty` must be built first. The
  // lister returns `installed` by reference to the fixture each time it runs, so a test that
  // clears it changes what the next scan sees.
  testutil::PtyPair pty;
  std::vector<std::string> installed{pty.portName(), "ttyZ9"};
  ScopedSerPortLister lister{[this] { return installed; }};
  ScriptedDialogs dialogs;
};

// Checks the line settings of the command port before any activation: 115200 8N1 with no flow
// control and DTR/RTS off. It also checks that the port is still closed.
TEST_F(PortActivationTest, ThePortObjectCarriesTheControllerLineSettings) {
  const TSerPort& p = CommandPort();
  EXPECT_EQ(p.BaudRate(), br115200);
  EXPECT_EQ(p.DataBits(), dbEight);
  EXPECT_EQ(p.Parity().Bits(), prNone);
  EXPECT_EQ(p.StopBits(), sbOneStopBit);
  EXPECT_EQ(p.FlowControl().FlowControl(), fcNone);
  EXPECT_FALSE(p.FlowControl().OutDSRFlow());
  EXPECT_EQ(p.FlowControl().ControlDTR(), dtrDisable);
  EXPECT_EQ(p.FlowControl().ControlRTS(), rtsDisable);
  EXPECT_EQ(p.Events(), TSerEvents::All());
  EXPECT_EQ(p.Timeouts().ReadTotalMultiplier(), 1);
  EXPECT_EQ(p.Timeouts().ReadInterval(), -1);
  EXPECT_EQ(p.Timeouts().ReadTotalConstant(), 0);
  EXPECT_FALSE(p.Connected());
  // The port box lists the installed ports, bound to the port, choices only
  // pending.
  EXPECT_EQ(Control<TSerComboBox>(*MainWin(), "SerComboBox1")->SerPort(), &CommandPort());
  EXPECT_EQ(Control<TSerComboBox>(*MainWin(), "SerComboBox1")->SerProperty(), cpPort);
  EXPECT_FALSE(Control<TSerComboBox>(*MainWin(), "SerComboBox1")->AutoApply());
  EXPECT_EQ(Control<TSerComboBox>(*MainWin(), "SerComboBox1")->count(), 2);
  EXPECT_EQ(Control<TSerComboBox>(*MainWin(), "SerComboBox1")->ItemIndex(), 0);
  EXPECT_EQ(Control<TSerComboBox>(*MainWin(), "SerComboBox1")->parentWidget(), Control<QWidget>(*MainWin(), "Panel2"));
}

// "-----" is the setting for no port chosen: activation shows no box, opens nothing, and the
// status panel shows the same text.
TEST_F(PortActivationTest, NoPortChosenLeavesThePortAloneAndSaysNothing) {
  EXPECT_TRUE(ActivateWith(QStringLiteral("-----")).isEmpty());
  EXPECT_FALSE(CommandPort().Connected());
  EXPECT_FALSE(DeviceCommandsEnabled());
  EXPECT_EQ(Panel3(), QStringLiteral("-----"));
}

TEST_F(PortActivationTest, AFreePortIsOpened) {
  // Turning the commands off first shows that the activation itself turns them on.
  MainPeer().SetDeviceCommandsEnabled(false);
  EXPECT_TRUE(ActivateWith(PtyName()).isEmpty());
  EXPECT_TRUE(CommandPort().Connected());
  EXPECT_EQ(CommandPort().Port(), pty.portName());
  EXPECT_TRUE(DeviceCommandsEnabled());
  EXPECT_EQ(Panel3(), PtyName());
  EXPECT_EQ(Control<TSerComboBox>(*MainWin(), "SerComboBox1")->Text(), PtyName());
  EXPECT_TRUE(MainPeer().configuredPortFree());
  // ListBox2 is the busy list; ttyZ9 appears there because no device opens under that name.
  // ListBox1 keeps the installed order, pty first.
  EXPECT_EQ(ListTexts(Control<QListWidget>(*MainWin(), "ListBox2")),
            QStringList{"ttyZ9"});  // listed, but no device opens
  EXPECT_EQ(ListTexts(Control<QListWidget>(*MainWin(), "ListBox1")), (QStringList{PtyName(), "ttyZ9"}));
  // The port talks to the other end.
  EXPECT_EQ(CommandPort().WriteStr("at\r\n"), 4);
  // Bytes written through the command port must arrive at the pty's other end: four bytes, waited
  // for up to 10000.
  EXPECT_EQ(pty.receive(4, 10000), "at\r\n");
  // Open at the next activation: nothing is checked again, commands keep
  // their state.
  MainPeer().SetDeviceCommandsEnabled(false);
  // With no installed port left, any new check would report kNoPortFound. An empty result
  // therefore shows that an already open port is not checked again, and the commands stay off as
  // set.
  installed.clear();
  EXPECT_TRUE(ActivateWith(PtyName()).isEmpty());
  EXPECT_FALSE(DeviceCommandsEnabled());
  EXPECT_TRUE(CommandPort().Connected());
}

// The setting keeps the letter case the user typed and the panel shows it that way. The device is
// opened, and the port box set, under the installed spelling.
TEST_F(PortActivationTest, APortNameInOtherLetterCaseCountsAsInstalled) {
  const QString upper = PtyName().toUpper();
  EXPECT_TRUE(ActivateWith(upper).isEmpty());
  EXPECT_TRUE(CommandPort().Connected());
  EXPECT_EQ(CommandPort().Port(), pty.portName());  // the device by its installed name
  EXPECT_EQ(State().Settings.PortName, upper);
  EXPECT_EQ(Panel3(), upper);
  EXPECT_EQ(Control<TSerComboBox>(*MainWin(), "SerComboBox1")->Text(), PtyName());
}

// The program is restarted with an empty list so that it rebuilds its port box from it.
// CommandDelay must be set again because the restart brings back the program state.
TEST_F(PortActivationTest, NoInstalledPortIsReported) {
  installed.clear();
  StopProgram();
  StartProgram(dialogs);
  State().Settings.CommandDelay = 0;
  MainPeer().SetDeviceCommandsEnabled(true);
  EXPECT_EQ(ActivateWith(PtyName()), QStringList{kNoPortFound});
  ExpectOnlyErrorBoxes();
  EXPECT_EQ(Panel3(), QStringLiteral("-----"));
  EXPECT_FALSE(DeviceCommandsEnabled());
  EXPECT_FALSE(CommandPort().Connected());
  // Again at every activation while the cause lasts.
  EXPECT_EQ(ActivateWith(PtyName()), QStringList{kNoPortFound});
}

TEST_F(PortActivationTest, APortListThatCannotBeReadMeansNoPort) {
  // This lister throws while it lives, so the restart reads no ports: the box stays empty and
  // activation reports no port found.
  ScopedSerPortLister broken([]() -> std::vector<std::string> { throw ESerPort(23, 2); });
  StopProgram();
  StartProgram(dialogs);
  State().Settings.CommandDelay = 0;
  EXPECT_EQ(ActivateWith(PtyName()), QStringList{kNoPortFound});
  EXPECT_EQ(Control<TSerComboBox>(*MainWin(), "SerComboBox1")->count(), 0);
}

// The pty is installed first, so it is the fallback. Only the in-memory setting changes; the
// stored "Port" still reads "-----".
TEST_F(PortActivationTest, AMissingPortFallsBackToTheFirstInstalledOne) {
  EXPECT_EQ(ActivateWith(QStringLiteral("ttyUSB7")), QStringList{kPortMissing});
  ExpectOnlyErrorBoxes();
  // The first installed port for this run; the stored setting is not touched.
  EXPECT_EQ(State().Settings.PortName, PtyName());
  EXPECT_EQ(SettingsStore(kSettingsKeyPath).readString(QStringLiteral("Port")), QStringLiteral("-----"));
  EXPECT_TRUE(CommandPort().Connected());
  EXPECT_EQ(CommandPort().Port(), pty.portName());
  EXPECT_EQ(Panel3(), PtyName());
  EXPECT_EQ(Control<TSerComboBox>(*MainWin(), "SerComboBox1")->Text(), PtyName());
  EXPECT_TRUE(DeviceCommandsEnabled());
}

// The settings dialog's box is moved to index 1 first, so that resetting it to 0 is an observable
// change.
TEST_F(PortActivationTest, AMissingPortSelectsTheFirstPortInTheSettingsDialogToo) {
  auto* dialogBox = testutil::Control<TSerComboBox>(*Windows().settingsDialog, "SerComboBox1");
  dialogBox->SetItemIndex(1);
  ActivateWith(QStringLiteral("ttyUSB7"));
  EXPECT_EQ(dialogBox->ItemIndex(), 0);
}

// A second open of the pty device from outside the program makes it busy. The box then says busy
// rather than missing, and the commands are turned off.
TEST_F(PortActivationTest, APortHeldByAnotherProgramIsReportedBusy) {
  std::unique_ptr<serialdev::SerialDevice> holder;
  ASSERT_EQ(serialdev::OpenSerialDevice(pty.portName(), holder), 0);
  MainPeer().SetDeviceCommandsEnabled(true);
  EXPECT_EQ(ActivateWith(PtyName()), QStringList{kPortBusy});
  ExpectOnlyErrorBoxes();
  EXPECT_EQ(Panel3(), QStringLiteral("-----"));
  EXPECT_FALSE(DeviceCommandsEnabled());
  EXPECT_FALSE(CommandPort().Connected());
  EXPECT_FALSE(MainPeer().configuredPortFree());
  EXPECT_EQ(ListTexts(Control<QListWidget>(*MainWin(), "ListBox2")),
            (QStringList{PtyName(), "ttyZ9"}));  // ttyZ9 has no device at all
  EXPECT_EQ(ListTexts(Control<QListWidget>(*MainWin(), "ListBox1")), (QStringList{PtyName(), "ttyZ9"}));
  // The other program lets go: the next activation opens the port.
  holder.reset();
  EXPECT_TRUE(ActivateWith(PtyName()).isEmpty());
  EXPECT_TRUE(CommandPort().Connected());
  EXPECT_TRUE(DeviceCommandsEnabled());
}

// The missing port falls back to the pty, which is busy, so both boxes come in that order and
// nothing is opened.
TEST_F(PortActivationTest, AMissingPortThatIsReplacedByABusyOneGivesBothMessages) {
  std::unique_ptr<serialdev::SerialDevice> holder;
  ASSERT_EQ(serialdev::OpenSerialDevice(pty.portName(), holder), 0);
  EXPECT_EQ(ActivateWith(QStringLiteral("ttyUSB7")), (QStringList{kPortMissing, kPortBusy}));
  EXPECT_EQ(Panel3(), QStringLiteral("-----"));
}

// Showing the window starts the first activation, so the test waits for the port to connect
// instead of calling onActivate. SpeedButton7 is the settings command: it closes the port before
// the scan, and closing the dialog reconnects it.
TEST_F(PortActivationTest, TheSettingsCommandClosesThePortUntilTheNextActivation) {
  State().Settings.PortName = PtyName();
  MainWin()->show();
  // The first activation opens the port.
  ASSERT_TRUE(testutil::PumpUntil([] { return CommandPort().Connected(); }, 5000));
  Control<QToolButton>(*MainWin(), "SpeedButton7")->click();
  EXPECT_FALSE(CommandPort().Connected());
  EXPECT_TRUE(Windows().settingsDialog->isVisible());
  // The scan ran after the port was closed: our own port is not busy.
  EXPECT_TRUE(ListTexts(Control<QListWidget>(*MainWin(), "ListBox2")).filter(PtyName()).isEmpty());
  EXPECT_TRUE(MainPeer().configuredPortFree());
  Windows().settingsDialog->close();
  EXPECT_TRUE(testutil::PumpUntil([] { return CommandPort().Connected(); }, 5000));
  EXPECT_EQ(Panel3(), PtyName());
}

// After the scan, the program's own open port is listed as busy, like a port held by another
// program.
TEST_F(PortActivationTest, TheScanButtonListsBusyAndInstalledPorts) {
  ActivateWith(PtyName());
  ASSERT_TRUE(CommandPort().Connected());
  Control<QToolButton>(*MainWin(), "SpeedButton16")->click();  // our own open port counts as busy
  EXPECT_EQ(ListTexts(Control<QListWidget>(*MainWin(), "ListBox2")), (QStringList{PtyName(), "ttyZ9"}));
  EXPECT_EQ(ListTexts(Control<QListWidget>(*MainWin(), "ListBox1")), (QStringList{PtyName(), "ttyZ9"}));
  EXPECT_FALSE(MainPeer().configuredPortFree());
}

// Over the scripted device: what the open does to the device, and a free
// port that fails when it is configured.
class ScriptedPortActivationTest : public ::testing::Test {
 protected:
  // Here no pty is used: the program sees the one scripted device "ttyS4". `com` must follow
  // `devices`, since it refers to an entry that `devices` owns.
  void SetUp() override {
    QFile::remove(SettingsStore::filePath());
    StartProgram(dialogs);
    dialogs.shown.clear();
    State().Settings.CommandDelay = 0;
  }
  void TearDown() override { StopProgram(); }

  serialdev::ScriptedSerialPorts devices;
  serialdev::ScriptedPort& com = devices.add("ttyS4");
  ScopedSerPortLister lister{[] { return std::vector<std::string>{"ttyS4"}; }};
  ScriptedDialogs dialogs;
};

// The scripted device records what opening did: the line state, the timeouts and each purge. The
// last purge must clear both the receive and the transmit queue.
TEST_F(ScriptedPortActivationTest, OpeningConfiguresTheDeviceAndPurgesBothQueues) {
  State().Settings.PortName = QStringLiteral("ttyS4");
  State().Settings.CommandDelay = 5;
  MainPeer().onActivate();
  EXPECT_TRUE(dialogs.shown.empty());
  ASSERT_TRUE(com.isOpen());
  const serialdev::LineState line = com.lineState();
  EXPECT_EQ(line.baudRate, 115200);
  EXPECT_EQ(line.byteSize, 8);
  EXPECT_EQ(line.parity, serialdev::Parity::None);
  EXPECT_EQ(line.stopBits, serialdev::StopBits::One);
  EXPECT_EQ(line.dtrControl, serialdev::DtrControl::Disable);
  EXPECT_EQ(line.rtsControl, serialdev::RtsControl::Disable);
  EXPECT_FALSE(line.outCtsFlow || line.outDsrFlow || line.outX || line.inX);
  EXPECT_EQ(com.timeouts().readTotalMultiplier, 1u);
  const std::vector<uint32_t> purges = com.purges();
  ASSERT_FALSE(purges.empty());
  EXPECT_EQ(purges.back(), serialdev::kPurgeRxClear | serialdev::kPurgeTxClear);
}

TEST_F(ScriptedPortActivationTest, AFreePortThatCannotBeConfiguredShowsTheError) {
  // Setting the line state fails with EIO. The box text carries that code through arg, and the
  // port ends closed on the device side too.
  com.failCall(serialdev::DeviceCall::SetLineState, EIO);
  MainPeer().SetDeviceCommandsEnabled(true);
  State().Settings.PortName = QStringLiteral("ttyS4");
  MainPeer().onActivate();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].kind, MsgKind::Error);
  EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("SetCommState function failed (win error code: %1)").arg(EIO));
  EXPECT_FALSE(CommandPort().Connected());
  EXPECT_FALSE(com.isOpen());
  EXPECT_EQ(Control<QLabel>(*MainWin(), "StatusPanel3")->text(), QStringLiteral("-----"));
  // Each failing button number is streamed into the failure message, so a broken button can be
  // told apart from the others.
  for (int n : {4, 5, 11})
    EXPECT_FALSE(Control<QToolButton>(*MainWin(), QStringLiteral("SpeedButton%1").arg(n))->isEnabled()) << n;
}

}  // namespace
