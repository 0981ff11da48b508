// What the main window adds to the controller commands, against the
// controller simulator: the tool buttons, menu items and key chords that
// start them, the log header fields, the hardware window and the error box.
// The main window's own port runs over the scripted line, opened by the
// activation as at start, the simulator at the line's other end (each reply
// follows the write, purge or read it answers). The
// commands' own questions, replies and fallbacks are tested without windows
// with the device commands.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QTableView>
#include <QToolButton>

#include "platform/core/settingsstore.h"
#include "platform/ui/companionwindow.h"
#include "serialport/core/portlist.h"
#include "serialport/core/serport.h"
#include "tests/common/controllersim.h"
#include "tests/common/controls.h"
#include "tests/common/devicetexts.h"
#include "tests/common/testprogram.h"
#include "tests/common/testutil.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/serialdevice_scripted.h"
#include "workbench/ui/hardwareinfo.h"
#include "workbench/ui/mainwindow.h"
#include "workbench/ui/progressgauge.h"

namespace {

using testutil::Control;

using testutil::ControllerSim;
using Manner = ControllerSim::Manner;

using namespace devicetexts;
// The error text expected when the hardware reply is too short. The default simulated reply is 63
// characters (see the reply box in the start-values test), and the test below sends only 62.
const QString kIncomplete = QStringLiteral("Hardwareinformation nicht vollständig,\rVorgang wurde abbgebrochen!");
// A controller that deletes its log slowly: the reply comes only after the
// program has purged its input once more.
const Manner kSlowDelete = Manner::Normal().AfterPurge();

// Turns a brace list of C strings into the std::vector<std::string> type that sim.Commands()
// returns, so EXPECT_EQ compares like with like.
std::vector<std::string> List(std::initializer_list<const char*> items) { return {items.begin(), items.end()}; }

// Each test gets a fresh scripted line, a simulator on its far end, a port lister that reports
// only that line, and recorded dialogs. The program is started and stopped around every test, so
// no port, settings or window state carries over.
class DeviceCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Removing the settings file makes every run start from default settings, which is also why a
    // first-start warning appears and is cleared below.
    QFile::remove(SettingsStore::filePath());
    StartProgram(dialogs);
    ASSERT_NE(MainWin(), nullptr);
    // Both delays are zeroed before activation, so no configured pause applies to the commands
    // under test.
    State().Settings.CommandDelay = 0;
    State().Settings.SystemInfoDelay = 0;
    // The port name must be set before onActivate, because activation opens the configured port
    // just as at program start.
    State().Settings.PortName = QString::fromStdString(line.name());
    MainPeer().onActivate();
    ASSERT_TRUE(CommandPort().Connected());
    dialogs.shown.clear();  // the first-start warning
    // Cached so HardwareLabel and Gauge can look up the hardware window's controls without
    // searching the window list each time.
    hardwareWindow = Windows().hardwareInfoWindow;
    ASSERT_NE(hardwareWindow, nullptr);
  }
  void TearDown() override { StopProgram(); }

  // Returns whether the main window handled the chord. The tests expect false when the port is
  // closed or other modifiers are held.
  bool KeyDown(int key, Qt::KeyboardModifiers shift) { return MainPeer().onKeyDown(key, shift); }
  // Runs the hardware command with a system information of these fields.
  void HardwareInfoWith(const std::string& memory, const std::string& userLog, const std::string& masterLog) {
    // Only memory, user log and master log vary. The other fields are fixed, and the click runs
    // the same path as the hardware tool button, including the at/at+company probe.
    sim.SetSysInfo(ControllerSim::SysInfo("0815", memory, "V 4.12", "FS00012345", userLog, masterLog, "FR00000042"));
    Control<QToolButton>(*MainWin(), "SpeedButton11")->click();
  }
  // The hardware window's controls, by their object names.
  QLabel* HardwareLabel(const char* name) const { return Control<QLabel>(*hardwareWindow, QString::fromLatin1(name)); }
  ProgressGauge* Gauge() const { return Control<ProgressGauge>(*hardwareWindow, QStringLiteral("Gauge1")); }

  // Declaration order matters: line is taken from ports, and sim is then built on line, so these
  // members must stay in this order.
  serialdev::ScriptedSerialPorts ports;
  serialdev::ScriptedPort& line = ports.add("ttyS0");
  ControllerSim sim{line};
  // Scoped to the fixture, so the program sees exactly one port, the scripted line, while the test
  // runs.
  ScopedSerPortLister lister{[this] { return std::vector<std::string>{line.name()}; }};
  // Records every message box with its kind, buttons and text. The onShown hook lets a test look
  // at program state while a box is up.
  ScriptedDialogs dialogs;
  HardwareInfoWindow* hardwareWindow = nullptr;
};

// --- system information ------------------------------------------------------------------

TEST_F(DeviceCommandsTest, TheSystemInformationFillsTheDeviceFields) {
  // This field is not part of the reply, so the query must leave this value alone.
  Doc().Device().ReadOutDate = "01.02.2023";
  // Called directly, the query sends only at+sysinfo, without the at/at+company probe that the
  // tool button adds.
  MainPeer().QuerySystemInfo();
  const DeviceFields& d = Doc().Device();
  EXPECT_EQ(d.DeviceSerial, "4711");
  EXPECT_EQ(d.MemorySizeText, "0016777216");
  EXPECT_EQ(d.FirmwareVersion, "V 4.12");
  EXPECT_EQ(d.FlashSerial, "FS00012345");
  EXPECT_EQ(d.UserLogSizeText, "0000131072");
  EXPECT_EQ(d.MasterLogSizeText, "0000065536");
  EXPECT_EQ(d.FlashReference, "FR00000042");
  // The numeric sizes are parsed from the ten-digit texts, e.g. "0000131072" gives 131072.
  EXPECT_EQ(d.UserLogSize, 131072);
  EXPECT_EQ(d.MasterLogSize, 65536);
  EXPECT_EQ(d.ReadOutDate, "01.02.2023");  // not a system-information field
  EXPECT_FALSE(Commands().SystemInfoIncomplete());
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(sim.Commands(), List({"at+sysinfo"}));
}

// With ShowSystemInfoReply set, the raw reply is shown in a box. The onShown snapshot therefore
// catches the fields mid-query: they have been reset to placeholders, not to the earlier 9999 and
// 0000000001.
TEST_F(DeviceCommandsTest, TheFieldsHoldTheirStartValuesWhileTheQueryRuns) {
  State().Settings.ShowSystemInfoReply = 1;
  Doc().Device().DeviceSerial = "9999";
  Doc().Device().UserLogSizeText = "0000000001";
  DeviceFields during;
  dialogs.onShown = [&](const ScriptedDialogs::Shown&) { during = Doc().Device(); };
  MainPeer().QuerySystemInfo();
  EXPECT_EQ(during.DeviceSerial, "----");
  EXPECT_EQ(during.MemorySizeText, "----------");
  EXPECT_EQ(during.FirmwareVersion, "------");
  EXPECT_EQ(during.FlashSerial, "----------");
  EXPECT_EQ(during.UserLogSizeText, "");
  EXPECT_EQ(during.MasterLogSizeText, "");
  EXPECT_EQ(during.FlashReference, "----------");
  // The box holds the prefix, the reply itself, and the count of received characters, 63 for the
  // default reply.
  EXPECT_EQ(dialogs.texts(),
            QStringList{QStringLiteral("Sysinfo: ") + QString::fromLatin1(ControllerSim::kDefaultSysInfo) +
                        QStringLiteral("\r\n\n\r63 empfangene Zeichen")});
  // Once the box is dismissed, the parsed values replace the placeholders.
  EXPECT_EQ(Doc().Device().DeviceSerial, "4711");
}

// --- delete ----------------------------------------------------------------------------------

TEST_F(DeviceCommandsTest, DeleteAsksTwiceThenDeletesAndReports) {
  // The slow delete only answers after a further purge, so the reply reaches the program only if
  // it purges once more before reading.
  sim.SetManner("at+logdelete", kSlowDelete);
  // The two confirmations are followed by the probe and then at+logdelete. The final information
  // box appears only after the slow reply has been read.
  Control<QToolButton>(*MainWin(), "SpeedButton5")->click();
  EXPECT_EQ(dialogs.texts(), (QStringList{kAskDelete1, kAskDelete2, kDeleted}));
  EXPECT_EQ(dialogs.shown[0].kind, MsgKind::Confirmation);
  EXPECT_EQ(dialogs.shown[0].buttons, MsgButtons::YesNo);
  EXPECT_EQ(dialogs.shown[1].kind, MsgKind::Confirmation);
  EXPECT_EQ(dialogs.shown[1].buttons, MsgButtons::YesNo);
  EXPECT_EQ(dialogs.shown[2].kind, MsgKind::Information);
  EXPECT_EQ(sim.Commands(), List({"at", "at+company", "at+logdelete"}));
  EXPECT_FALSE(sim.UserLogPresent());
}

// With no user log in the simulator, the delete reply reports that there is nothing to delete, and
// this is shown as an error rather than information.
TEST_F(DeviceCommandsTest, TheDeleteMenuItemDeletesToo) {
  sim.SetUserLogPresent(false);
  sim.SetManner("at+logdelete", kSlowDelete);
  Control<QAction>(*MainWin(), "Lschen1")->trigger();
  EXPECT_EQ(dialogs.texts(),
            (QStringList{kAskDelete1, kAskDelete2,
                         QStringLiteral("Tagebuch kann nicht gelöscht werden, \rKeine Einträge vorhanden!")}));
  EXPECT_EQ(dialogs.shown[2].kind, MsgKind::Error);
}

// --- restart ---------------------------------------------------------------------------------

TEST_F(DeviceCommandsTest, RestartAsksTwiceAndSendsTheCommandWithoutReading) {
  // The list ends at at+reset, and no dialog follows the two questions.
  Control<QAction>(*MainWin(), "agebuchneustarten1")->trigger();
  EXPECT_EQ(dialogs.texts(), (QStringList{kAskRestart1, kAskRestart2}));
  EXPECT_EQ(dialogs.shown[1].buttons, MsgButtons::YesNo);
  EXPECT_EQ(sim.Commands(), List({"at", "at+company", "at+reset"}));
}

// --- flash change (Ctrl+C) -------------------------------------------------------------------------

TEST_F(DeviceCommandsTest, CtrlCAsksThenChangesTheFlashMemory) {
  // The chord is handled (true). The change then probes again by itself, which is why
  // at/at+company appear twice before at+diskchange.
  EXPECT_TRUE(KeyDown(Qt::Key_C, Qt::ControlModifier));
  EXPECT_EQ(dialogs.texts(), (QStringList{kAskFlashChange, QStringLiteral("Neuer Flashspeicher akzeptiert!")}));
  EXPECT_EQ(dialogs.shown[0].kind, MsgKind::Confirmation);
  EXPECT_EQ(dialogs.shown[0].buttons, MsgButtons::YesNo);
  EXPECT_EQ(dialogs.shown[1].kind, MsgKind::Information);
  // The chord's probe, then the change's own.
  EXPECT_EQ(sim.Commands(), List({"at", "at+company", "at", "at+company", "at+diskchange 4Hn7QWd2"}));
}

// With the port closed, neither chord is handled, no box appears and the terminal stays hidden.
TEST_F(DeviceCommandsTest, CtrlCAndCtrlTNeedAnOpenPort) {
  CommandPort().Close();
  EXPECT_FALSE(KeyDown(Qt::Key_C, Qt::ControlModifier));
  EXPECT_FALSE(KeyDown(Qt::Key_T, Qt::ControlModifier));
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_FALSE(Windows().serviceTerminal->isVisible());
  // Other modifiers are other keys.
  MainPeer().onActivate();
  ASSERT_TRUE(CommandPort().Connected());
  // Only a bare Control chord counts. Adding Shift or Alt makes it unhandled and sends nothing.
  EXPECT_FALSE(KeyDown(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier));
  EXPECT_FALSE(KeyDown(Qt::Key_T, Qt::ControlModifier | Qt::AltModifier));
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_TRUE(sim.Commands().empty());
}

// --- service terminal (Ctrl+T) -------------------------------------------------------------------

TEST_F(DeviceCommandsTest, CtrlTProbesAndShowsTheServiceTerminal) {
  // The window is shown and events pumped so the key press goes through real event delivery to the
  // grid.
  MainWin()->show();
  testutil::Pump();
  QKeyEvent press(QEvent::KeyPress, Qt::Key_T, Qt::ControlModifier);
  QCoreApplication::sendEvent(Control<QTableView>(*MainWin(), "StringGrid1"),
                              &press);  // the main window sees the key first
  EXPECT_EQ(sim.Commands(), List({"at", "at+company"}));
  EXPECT_TRUE(Windows().serviceTerminal->isVisible());
  // The main window stays disabled while the terminal is open. Closing it re-enables the main
  // window, possibly through queued events, hence PumpUntil with its 5000 ms limit.
  EXPECT_FALSE(MainWin()->isEnabled());
  EXPECT_TRUE(dialogs.shown.empty());
  Windows().serviceTerminal->close();
  EXPECT_TRUE(testutil::PumpUntil([] { return MainWin()->isEnabled(); }, 5000));
}

TEST_F(DeviceCommandsTest, CtrlTWithAFailedProbeShowsNoTerminal) {
  // A silent controller fails the probe. The chord still counts as handled, but only the no-answer
  // box appears.
  sim.SetManner("at", Manner::Silent());
  EXPECT_TRUE(KeyDown(Qt::Key_T, Qt::ControlModifier));
  EXPECT_EQ(dialogs.texts(), QStringList{kNoAnswer});
  EXPECT_FALSE(Windows().serviceTerminal->isVisible());
  EXPECT_TRUE(MainWin()->isEnabled());
}

// --- hardware information ----------------------------------------------------------------------------

TEST_F(DeviceCommandsTest, TheHardwareCommandFillsAndShowsTheHardwareWindow) {
  Control<QToolButton>(*MainWin(), "SpeedButton11")->click();
  EXPECT_TRUE(dialogs.shown.empty()) << dialogs.texts().join(" | ").toStdString();
  EXPECT_EQ(sim.Commands(), List({"at", "at+company", "at+sysinfo"}));
  ASSERT_TRUE(hardwareWindow->isVisible());
  EXPECT_FALSE(MainWin()->isEnabled());
  EXPECT_EQ(HardwareLabel("Label4")->text(), QStringLiteral("4711"));
  EXPECT_EQ(HardwareLabel("Label5")->text(), QStringLiteral("V 4.12"));
  EXPECT_EQ(HardwareLabel("Label7")->text(), QStringLiteral("FS00012345"));
  EXPECT_EQ(HardwareLabel("Label9")->text(), QStringLiteral("FR00000042"));
  // 16777216 / 1048576 gives 16 MB, appended after the ten-digit text.
  EXPECT_EQ(HardwareLabel("Label11")->text(), QStringLiteral("0016777216 Bytes (16 MB)"));
  EXPECT_EQ(Commands().MemorySizeMb(), 16);
  EXPECT_EQ(Commands().TotalMemoryBytes(), 16777216);
  // 16777216 - 131072 - 65536 = 16580608 free bytes.
  EXPECT_EQ(Commands().FreeMemoryBytes(), 16777216 - 131072 - 65536);
  EXPECT_EQ(Gauge()->MaxValue(), 16777216);
  EXPECT_EQ(Gauge()->Progress(), 16777216 - 131072 - 65536);
  // 16580608 / 16777216 is 98.8 %, shown as 98, so the percentage is truncated.
  EXPECT_EQ(Gauge()->PercentDone(), 98);
  EXPECT_EQ(Gauge()->ForeColor(), gaugecolor::Lime);
  EXPECT_EQ(Gauge()->BackColor(), gaugecolor::White);
  // Closing the window gives the main window back.
  hardwareWindow->close();
  EXPECT_TRUE(testutil::PumpUntil([] { return MainWin()->isEnabled(); }, 5000));
}

TEST_F(DeviceCommandsTest, TheHardwareMenuItemClicksTheToolButton) {
  // The menu item goes through the tool button, so one sysinfo query runs and the window appears.
  Control<QAction>(*MainWin(), "HardwareInfo1")->trigger();
  EXPECT_TRUE(hardwareWindow->isVisible());
  EXPECT_EQ(sim.Count("at+sysinfo"), 1);
}

TEST_F(DeviceCommandsTest, AnIncompleteHardwareInformationIsReportedAndNothingShown) {
  // 62 characters is one short of the default 63. The query is sent twice before the error box,
  // and the incomplete flag is clear again afterwards.
  sim.SetManner("at+sysinfo", Manner::Raw(std::string(62, '1')));
  Control<QToolButton>(*MainWin(), "SpeedButton11")->click();
  EXPECT_EQ(dialogs.texts(), QStringList{kIncomplete});
  EXPECT_EQ(dialogs.shown[0].kind, MsgKind::Error);
  EXPECT_FALSE(hardwareWindow->isVisible());
  EXPECT_TRUE(MainWin()->isEnabled());
  EXPECT_FALSE(Commands().SystemInfoIncomplete());
  EXPECT_EQ(sim.Count("at+sysinfo"), 2);
}

TEST_F(DeviceCommandsTest, TheHardwareCommandDoesNothingWhenTheProbeFails) {
  // An empty greeting fails the probe, so the wrong-firmware box appears and no sysinfo is ever
  // sent.
  sim.SetGreeting("");
  Control<QToolButton>(*MainWin(), "SpeedButton11")->click();
  EXPECT_EQ(dialogs.texts(), QStringList{kWrongFirmware});
  EXPECT_FALSE(hardwareWindow->isVisible());
  EXPECT_TRUE(MainWin()->isEnabled());
  EXPECT_EQ(sim.Count("at+sysinfo"), 0);
}

// 1048575 bytes is one below 1 MB, giving the unknown-size text and 0 MB. 1048576 gives exactly 1
// MB. The gauge still shows all memory as free because both logs are zero.
TEST_F(DeviceCommandsTest, AMemoryBelowOneMegabyteHasAnUnknownSize) {
  HardwareInfoWith("0001048575", "0000000000", "0000000000");
  EXPECT_EQ(HardwareLabel("Label11")->text(), QStringLiteral("Unbekannte Größe"));
  EXPECT_EQ(Commands().MemorySizeMb(), 0);
  EXPECT_EQ(Gauge()->Progress(), 1048575);
  hardwareWindow->close();
  HardwareInfoWith("0001048576", "0000000000", "0000000000");
  EXPECT_EQ(HardwareLabel("Label11")->text(), QStringLiteral("0001048576 Bytes (1 MB)"));
  EXPECT_EQ(Commands().MemorySizeMb(), 1);
}

// Memory is 100 bytes with 30 in the user log, so free is 70 minus the master log. 41 free is
// Lime, 39 Yellow, 19 Fuchsia, and 9 or 0 Red.
TEST_F(DeviceCommandsTest, TheBarColourFollowsTheFreeBytes) {
  const struct {
    const char* masterLog;  // of 100 bytes, 30 in the user log
    int32_t free;
    QColor colour;
  } cases[] = {
      {"0000000029", 41, gaugecolor::Lime},    {"0000000031", 39, gaugecolor::Yellow},
      {"0000000051", 19, gaugecolor::Fuchsia}, {"0000000061", 9, gaugecolor::Red},
      {"0000000070", 0, gaugecolor::Red},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.masterLog);
    HardwareInfoWith("0000000100", "0000000030", c.masterLog);
    EXPECT_EQ(Commands().FreeMemoryBytes(), c.free);
    EXPECT_EQ(Gauge()->Progress(), c.free);
    EXPECT_EQ(Gauge()->ForeColor(), c.colour);
    EXPECT_EQ(Gauge()->MaxValue(), 100);
    hardwareWindow->close();
  }
  // Exactly 40 keeps the colour it had.
  Gauge()->SetForeColor(gaugecolor::Black);
  HardwareInfoWith("0000000100", "0000000030", "0000000030");
  EXPECT_EQ(Gauge()->Progress(), 40);
  EXPECT_EQ(Gauge()->ForeColor(), gaugecolor::Black);
}

TEST_F(DeviceCommandsTest, MoreUsedThanThereIsMemoryKeepsTheGaugeAtZero) {
  // 100 - 90 - 90 = -80 free bytes. The gauge clamps its progress at 0 and turns red.
  HardwareInfoWith("0000000100", "0000000090", "0000000090");
  EXPECT_EQ(Commands().FreeMemoryBytes(), -80);
  EXPECT_EQ(Gauge()->Progress(), 0);
  EXPECT_EQ(Gauge()->ForeColor(), gaugecolor::Red);
}

TEST_F(DeviceCommandsTest, NoMemoryGivesAnEmptyRedGauge) {
  // Zero total memory gives the unknown-size label and an empty red gauge on white.
  HardwareInfoWith("0000000000", "0000000000", "0000000000");
  EXPECT_EQ(HardwareLabel("Label11")->text(), QStringLiteral("Unbekannte Größe"));
  EXPECT_EQ(Commands().TotalMemoryBytes(), 0);
  EXPECT_EQ(Gauge()->Progress(), 0);
  EXPECT_EQ(Gauge()->ForeColor(), gaugecolor::Red);
  EXPECT_EQ(Gauge()->BackColor(), gaugecolor::White);
}

// The first query sets the maximum to 1000. Its window is closed before the second query.
TEST_F(DeviceCommandsTest, ANegativeLogSizeFillsTheGaugeAndKeepsItsMaximum) {
  HardwareInfoWith("0000001000", "0000000100", "0000000100");
  ASSERT_EQ(Gauge()->MaxValue(), 1000);
  hardwareWindow->close();
  // With a negative user log size, the total and maximum stay at 1000 from the first query and
  // progress is 100. The label still uses the new text: 4000000 / 1048576 is 3.8, truncated to 3
  // MB.
  HardwareInfoWith("0004000000", "-000000001", "0000000100");
  EXPECT_EQ(Gauge()->MaxValue(), 1000);
  EXPECT_EQ(Gauge()->Progress(), 100);
  EXPECT_EQ(Commands().TotalMemoryBytes(), 1000);  // from the query before
  EXPECT_EQ(Gauge()->ForeColor(), gaugecolor::Lime);
  EXPECT_EQ(HardwareLabel("Label11")->text(), QStringLiteral("0004000000 Bytes (3 MB)"));
}

// --- port failures ----------------------------------------------------------------------------------------

TEST_F(DeviceCommandsTest, APortFailureDuringTheHardwareQueryIsShownAndGivesTheWindowBack) {
  // Hanging up on at+sysinfo and returning no chunks makes the next port operation fail.
  sim.SetHandler("at+sysinfo", [this](const std::string&) {
    sim.Hangup();
    return std::vector<ControllerSim::Chunk>{};
  });
  Control<QToolButton>(*MainWin(), "SpeedButton11")->click();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].kind, MsgKind::Error);
  // The read fails, or the repeated step's purge or write.
  EXPECT_TRUE(dialogs.shown[0].text.contains(QStringLiteral(" function failed (win error code: ")))
      << dialogs.shown[0].text.toStdString();
  // After the error box, the main window is enabled again and the hardware window was never shown.
  EXPECT_TRUE(MainWin()->isEnabled());
  EXPECT_FALSE(hardwareWindow->isVisible());
}

TEST_F(DeviceCommandsTest, APortFailureOfADeviceCommandIsShownInTheErrorBox) {
  // With the port closed, each command's first port operation is a purge. Only one box appears, so
  // for delete the failure comes before any confirmation question.
  CommandPort().Close();
  for (QToolButton* b :
       {Control<QToolButton>(*MainWin(), "SpeedButton5"), Control<QToolButton>(*MainWin(), "SpeedButton11")}) {
    dialogs.shown.clear();
    b->click();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, MsgKind::Error);
    EXPECT_TRUE(dialogs.shown[0].text.startsWith(QStringLiteral("PurgeComm function failed")))
        << dialogs.shown[0].text.toStdString();
  }
  dialogs.shown.clear();
  // Restart fails the same way, before its questions, and leaves the main window enabled.
  Control<QAction>(*MainWin(), "agebuchneustarten1")->trigger();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_TRUE(dialogs.shown[0].text.startsWith(QStringLiteral("PurgeComm function failed")));
  EXPECT_TRUE(MainWin()->isEnabled());
}

}  // namespace
