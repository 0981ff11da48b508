// A window manager's close of the main window (the title bar's close
// button: the ClientMessage WM_DELETE_WINDOW), on the xcb platform of a
// real X server. While a companion window that works on the main window's
// data is shown, the main window is disabled, and a disabled window is not
// closed: the companion stays the one the user deals with. An enabled main
// window takes the close as always.
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QFile>
#include <QGuiApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/settingsstore.h"
#include "serialport/core/portlist.h"
#include "tests/common/controllersim.h"
#include "tests/common/controls.h"
#include "tests/common/readoutwindow_peer.h"
#include "tests/common/testprogram.h"
#include "tests/common/testutil.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/serialdevice_scripted.h"
#include "tests/workbench/xcb/xserver.h"

namespace {

using testutil::Control;
using testutil::ControllerSim;

const QString kAskSave = QStringLiteral("Die aktuellen Daten wurden noch nicht gespeichert!\rDaten speichern?");
const QString kAskAdopt = QStringLiteral("Die Datenübertragung wurde abgebrochen,\rausgelesene Daten übernehmen?");

// A window of the test's own that marks where the main window's close
// message has been dealt with: the server delivers the close messages in
// the order they were sent, and the program's client handles them in that
// order, so once this window got its own (sent second), the main window's
// was handled.
class Marker : public QWidget {
 public:
  Marker() {
    setWindowTitle(QStringLiteral("marker"));
    resize(40, 40);
  }
  std::function<void()> onClose;
  bool closed = false;

 protected:
  void closeEvent(QCloseEvent* event) override {
    closed = true;
    if (onClose) onClose();
    event->accept();
  }
};

// The X window of a top-level window, shown and mapped.
uint32_t ShownWindow(QWidget& w) {
  w.show();
  EXPECT_TRUE(testutil::PumpUntil([&w] { return w.windowHandle() && w.windowHandle()->isExposed(); }, 30000))
      << w.objectName().toStdString() << " never showed";
  return static_cast<uint32_t>(w.winId());
}

class CloseRequestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
      GTEST_SKIP() << "no X server: Xvfb could not be started";
    ASSERT_TRUE(close.ok());
    QFile::remove(SettingsStore::filePath());
    StartProgram(dialogs);
    SetQuickReadOut(line.name());
    main = ShownWindow(*MainWin());
    ASSERT_TRUE(testutil::PumpUntil([] { return CommandPort().Connected(); }, 30000))
        << dialogs.texts().join(" | ").toStdString();
    dialogs.shown.clear();  // the first start's settings warning
    marker = std::make_unique<Marker>();
    markerWindow = ShownWindow(*marker);
  }
  void TearDown() override {
    poll.reset();
    marker.reset();
    StopProgram();
  }

  // The close message to the main window, then to the marker; returns once
  // the marker got its own.
  void CloseMainWindow() {
    SendCloses();
    EXPECT_TRUE(testutil::PumpUntil([this] { return marker->closed; }, 30000)) << "the marker got no close message";
  }
  void SendCloses() {
    close.Send(main);
    close.Send(markerWindow);
  }

  serialdev::ScriptedSerialPorts ports;
  serialdev::ScriptedPort& line = ports.add("ttyS0");
  ControllerSim sim{line};
  ScopedSerPortLister lister{[this] { return std::vector<std::string>{line.name()}; }};
  ScriptedDialogs dialogs;
  xtest::WindowManagerClose close;
  uint32_t main = 0;
  std::unique_ptr<Marker> marker;
  uint32_t markerWindow = 0;
  std::unique_ptr<QObject> poll;
};

// The enabled main window takes the message: with unsaved data it asks,
// and "Abbrechen" keeps it open. (This shows that the message arrives.)
TEST_F(CloseRequestTest, TheEnabledMainWindowAsksBeforeItCloses) {
  Doc().SetUnsaved(true);
  dialogs.answer(MsgResult::Cancel);
  CloseMainWindow();
  EXPECT_EQ(dialogs.texts().join(" | ").toStdString(), kAskSave.toStdString());
  EXPECT_TRUE(MainWin()->isVisible());
  Doc().SetUnsaved(false);
}

// With the settings dialog open the main window is disabled: its close is
// not obeyed, and both windows stay as they were.
TEST_F(CloseRequestTest, WhileTheSettingsDialogIsOpenTheMainWindowStays) {
  Control<QToolButton>(*MainWin(), "SpeedButton7")->click();
  SettingsDialog* settings = Windows().settingsDialog;
  ASSERT_TRUE(settings->isVisible());
  ASSERT_FALSE(MainWin()->isEnabled());
  Doc().SetUnsaved(true);
  CloseMainWindow();
  EXPECT_TRUE(dialogs.shown.empty()) << dialogs.texts().join(" | ").toStdString();
  EXPECT_TRUE(MainWin()->isVisible());
  EXPECT_FALSE(MainWin()->isEnabled());
  EXPECT_TRUE(settings->isVisible());
  // "Abbrechen" gives the main window back.
  Control<QPushButton>(*settings, "Button1")->click();
  EXPECT_TRUE(testutil::PumpUntil([] { return MainWin()->isEnabled(); }, 30000));
  EXPECT_FALSE(settings->isVisible());
  Doc().SetUnsaved(false);
}

// During a read-out the main window is disabled: its close neither ends the
// transfer nor the program. The reading goes on until the user stops it in
// the read-out window, and what came stays as the unsaved log.
TEST_F(CloseRequestTest, DuringAReadOutTheMainWindowStaysAndNothingIsLost) {
  const std::string kEntry = "10201.03.202408:00:0001000000";
  const std::string record = ControllerSim::Record(kEntry);
  // A log of 10 MB that the controller sends on and on, four records every
  // tenth of a second (for five minutes), until the ESC of "Abbrechen"
  // stops it: the reading lasts as long as the test needs.
  State().Settings.ReadOutLimitKb = 10000;
  State().Settings.ReadOutLimitBytes = State().Settings.ReadOutLimitKb * 1024;
  sim.SetUserLog(record + record);
  sim.SetSysInfo(
      ControllerSim::SysInfo("4711", "0016777216", "V 4.12", "FS00012345", "0010000000", "0000065536", "FR00000042"));
  sim.SetHandler("at+logtype", [record](const std::string&) {
    return std::vector<ControllerSim::Chunk>(3000, ControllerSim::Chunk{record + record + record + record, 100});
  });
  ReadOutWindow* readOut = Windows().readOutWindow;
  // Once two records came (the progress bar moves with the bytes): the
  // close messages. Once the marker had its own: "Abbrechen".
  poll = std::make_unique<QObject>();
  bool sent = false;
  QObject::connect(Control<QProgressBar>(*readOut, "pg1"), &QProgressBar::valueChanged, poll.get(), [&] {
    if (sent || ReadOutWindowTestPeer(*readOut).Reader().RecordCount() < 2) return;
    sent = true;
    SendCloses();
  });
  // What the windows were when the main window's close had been dealt with.
  bool mainShown = false;
  bool stillReading = false;
  marker->onClose = [&] {
    mainShown = MainWin()->isVisible();
    stillReading = readOut->isVisible() && ReadOutWindowTestPeer(*readOut).Reader().Reading();
    Control<QPushButton>(*readOut, "Button3")->click();
  };
  dialogs.answer(MsgResult::Yes);  // keep what came

  Control<QToolButton>(*MainWin(), "SpeedButton4")->click();
  ASSERT_TRUE(readOut->isVisible()) << dialogs.texts().join(" | ").toStdString();
  ASSERT_FALSE(MainWin()->isEnabled());
  Control<QPushButton>(*readOut, "Button1")->click();  // "Start": reads until "Abbrechen"

  EXPECT_TRUE(sent);
  EXPECT_TRUE(marker->closed);
  EXPECT_TRUE(mainShown) << "the main window was closed";
  EXPECT_TRUE(stillReading) << "the read-out was ended";
  EXPECT_EQ(dialogs.texts().join(" | ").toStdString(), kAskAdopt.toStdString());
  EXPECT_TRUE(MainWin()->isVisible());
  EXPECT_TRUE(testutil::PumpUntil([] { return MainWin()->isEnabled(); }, 30000));
  EXPECT_FALSE(readOut->isVisible());
  ASSERT_GE(Doc().RawLines().size(), 3u);
  for (size_t i = 1; i < Doc().RawLines().size(); ++i) ASSERT_EQ(Doc().RawLines()[i], kEntry) << i;
  EXPECT_TRUE(Doc().Unsaved());
  // One ESC: that of "Abbrechen".
  EXPECT_TRUE(sim.WaitForReceived("\x1b", 5000));
  const std::string received = sim.Received();
  EXPECT_EQ(std::count(received.begin(), received.end(), '\x1b'), 1);
  Doc().SetUnsaved(false);
}

}  // namespace
