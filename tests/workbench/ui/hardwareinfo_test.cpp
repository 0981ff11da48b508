// The hardware information window: its fields, closing, the memory message
// (Ctrl+F10) and copying the flash serial.
#include "workbench/ui/hardwareinfo.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include "platform/core/settingsstore.h"
#include "tests/common/controls.h"
#include "tests/common/hardwareinfo_peer.h"
#include "tests/common/keys.h"
#include "tests/common/testprogram.h"
#include "tests/common/testutil.h"
#include "tests/support/scripteddialogs.h"
#include "workbench/ui/mainwindow.h"
#include "workbench/ui/progressgauge.h"

namespace {

// Each test starts the program afresh with no settings file and with a message-box recorder; the
// device's two log sizes and flash serial are fixed so that later expected texts can be written
// out in full.
class HardwareInfoWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QFile::remove(SettingsStore::filePath());
    StartProgram(dialogs);
    ASSERT_NE(MainWin(), nullptr);
    hardwareWindow = Windows().hardwareInfoWindow;
    ASSERT_NE(hardwareWindow, nullptr);
    // Messages from start-up are dropped, so each test counts only the message boxes it causes
    // itself.
    dialogs.shown.clear();
    // These two sizes appear unchanged in the Ctrl+F10 text: UserLogSize becomes "Mem 1" and
    // MasterLogSize becomes "Mem 2".
    Doc().Device().UserLogSize = 131072;
    Doc().Device().MasterLogSize = 65536;
    // Equal to the text that Open puts into Label7, so the first copy check alone cannot tell the
    // field from the label; the copy test changes it later for that reason.
    Doc().Device().FlashSerial = "FS00012345";
  }
  void TearDown() override { StopProgram(); }

  // Shown as the hardware command shows it: main window disabled first.
  void Open() {
    // The main window is disabled before showing so the close tests can see that closing enables
    // it again.
    MainWin()->setEnabled(false);
    Label("Label4")->setText(QStringLiteral("4711"));
    Label("Label5")->setText(QStringLiteral("V 4.12"));
    Label("Label7")->setText(QStringLiteral("FS00012345"));
    Label("Label9")->setText(QStringLiteral("FR00000042"));
    Label("Label11")->setText(QStringLiteral("0016777216 Bytes (16 MB)"));
    // The gauge is set away from its start state (700 of 1000, red) so the close tests can check
    // which of these closing resets and which it keeps.
    Gauge()->SetMaxValue(1000);
    Gauge()->SetProgress(700);
    Gauge()->SetBackColor(gaugecolor::Red);
    hardwareWindow->show();
    testutil::Pump();
  }
  // A key pressed while the button has the focus: the window sees it first.
  void Press(int key, Qt::KeyboardModifiers shift) {
    QKeyEvent press(QEvent::KeyPress, key, shift);
    QCoreApplication::sendEvent(CloseButton(), &press);
  }

  // The window's controls, by their object names.
  QLabel* Label(const char* name) const {
    return testutil::Control<QLabel>(*hardwareWindow, QString::fromLatin1(name));
  }
  ProgressGauge* Gauge() const { return testutil::Control<ProgressGauge>(*hardwareWindow, QStringLiteral("Gauge1")); }
  QPushButton* CloseButton() const {
    return testutil::Control<QPushButton>(*hardwareWindow, QStringLiteral("Button1"));
  }

  // Records each message box the program asks for in shown, with its kind, buttons and text,
  // instead of showing it.
  ScriptedDialogs dialogs;
  HardwareInfoWindow* hardwareWindow = nullptr;
};

TEST_F(HardwareInfoWindowTest, TheWindowAndItsControls) {
  EXPECT_EQ(hardwareWindow->objectName(), QStringLiteral("Form6"));
  EXPECT_EQ(hardwareWindow->windowTitle(), QStringLiteral("Hardware Informationen Ablaufchronistik"));
  EXPECT_TRUE(hardwareWindow->reenablesMain());
  EXPECT_FALSE(hardwareWindow->isVisible());
  EXPECT_EQ(CloseButton()->text(), QStringLiteral("Schließen"));
  QStringList captions;
  // Only unnamed labels count as captions; the named ones hold values or the image, and the list
  // order is that of findChildren.
  for (QLabel* l : hardwareWindow->findChildren<QLabel*>())
    if (l->objectName().isEmpty()) captions << l->text();
  EXPECT_EQ(captions, (QStringList{"Serien Nr.:", "Firmwareversion:", "Flashserial.:", "Flash Referenz:",
                                   "Speichergröße:", "Freier Speicherplatz:"}));
  for (QLabel* value : {Label("Label4"), Label("Label5"), Label("Label7"), Label("Label9"), Label("Label11")})
    EXPECT_TRUE(value->font().bold()) << value->objectName().toStdString();
  EXPECT_FALSE(Label("Image1")->pixmap().isNull());
  // Green bar on white at start.
  EXPECT_EQ(Gauge()->ForeColor(), gaugecolor::Green);
  EXPECT_EQ(Gauge()->BackColor(), gaugecolor::White);
  EXPECT_EQ(Gauge()->Progress(), 0);
}

TEST_F(HardwareInfoWindowTest, CloseResetsTheWindowAndGivesTheMainWindowBack) {
  Open();
  ASSERT_FALSE(MainWin()->isEnabled());
  CloseButton()->click();
  // Enabling the main window may come through the event queue, so events are pumped until it
  // happens, up to the 5000 limit, instead of checking at once.
  EXPECT_TRUE(testutil::PumpUntil([] { return MainWin()->isEnabled(); }, 5000));
  EXPECT_FALSE(hardwareWindow->isVisible());
  EXPECT_EQ(Label("Label4")->text(), QString());
  EXPECT_EQ(Label("Label5")->text(), QString());
  EXPECT_EQ(Label("Label11")->text(), QString());
  EXPECT_EQ(Label("Label7")->text(), QStringLiteral("FS00012345"));  // kept until the next fill
  EXPECT_EQ(Label("Label9")->text(), QStringLiteral("FR00000042"));
  EXPECT_EQ(Gauge()->Progress(), 0);
  // The maximum survives closing while the progress and colour go back to their start values.
  EXPECT_EQ(Gauge()->MaxValue(), 1000);
  EXPECT_EQ(Gauge()->BackColor(), gaugecolor::White);
}

TEST_F(HardwareInfoWindowTest, TheCloseBoxDoesTheSame) {
  Open();
  hardwareWindow->close();  // as the window's close box
  EXPECT_TRUE(testutil::PumpUntil([] { return MainWin()->isEnabled(); }, 5000));
  EXPECT_EQ(Label("Label4")->text(), QString());
  EXPECT_EQ(Gauge()->BackColor(), gaugecolor::White);
}

TEST_F(HardwareInfoWindowTest, CtrlF10ShowsTheLogSizesOncePerOpening) {
  Open();
  Press(Qt::Key_F10, Qt::ControlModifier);
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].kind, MsgKind::Information);
  EXPECT_EQ(dialogs.shown[0].buttons, MsgButtons::Ok);
  // Lines are split by a bare CR, and the sizes are read from the device fields when the key is
  // pressed.
  EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Speicher Information:\rMem 1: 131072 Bytes\rMem 2: 65536 Bytes"));
  // The peer exposes the once-per-opening flag, which is why the second press below adds no
  // message.
  EXPECT_TRUE(HardwareInfoWindowTestPeer(*hardwareWindow).MemoryMessageShown());
  Press(Qt::Key_F10, Qt::ControlModifier);
  EXPECT_EQ(dialogs.shown.size(), 1u);
  // Again after closing and opening.
  hardwareWindow->close();
  // Closing clears the flag, so the next opening may show the message again.
  EXPECT_FALSE(HardwareInfoWindowTestPeer(*hardwareWindow).MemoryMessageShown());
  Open();
  // The sizes are set after Open, so the expected zeros show that the text is built at key time,
  // not when the window opens.
  Doc().Device().UserLogSize = 0;
  Doc().Device().MasterLogSize = 0;
  Press(Qt::Key_F10, Qt::ControlModifier);
  ASSERT_EQ(dialogs.shown.size(), 2u);
  EXPECT_EQ(dialogs.shown[1].text, QStringLiteral("Speicher Information:\rMem 1: 0 Bytes\rMem 2: 0 Bytes"));
}

TEST_F(HardwareInfoWindowTest, OnlyCtrlF10ShowsTheMessage) {
  Open();
  // Only Ctrl alone with F10 counts: no modifier, an added Shift or Alt, or another function key
  // each give no message.
  Press(Qt::Key_F10, Qt::NoModifier);
  Press(Qt::Key_F10, Qt::ControlModifier | Qt::ShiftModifier);
  Press(Qt::Key_F10, Qt::ControlModifier | Qt::AltModifier);
  Press(Qt::Key_F9, Qt::ControlModifier);
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_FALSE(HardwareInfoWindowTestPeer(*hardwareWindow).MemoryMessageShown());
  // Also when the window itself has the key.
  QKeyEvent press(QEvent::KeyPress, Qt::Key_F10, Qt::ControlModifier);
  QCoreApplication::sendEvent(hardwareWindow, &press);
  EXPECT_EQ(dialogs.shown.size(), 1u);
}

TEST_F(HardwareInfoWindowTest, CtrlF10WorksWhicheverControlHasTheFocus) {
  Open();
  const QList<QWidget*> controls = testutil::FocusableControls(*hardwareWindow);
  ASSERT_TRUE(controls.contains(CloseButton()));
  for (QWidget* c : controls) {
    SCOPED_TRACE(testutil::Describe(c));
    dialogs.shown.clear();
    // Opened again on every pass because the close at the end of the previous pass reset the
    // window and its flag.
    Open();
    testutil::PressOn(c, Qt::Key_F10, Qt::ControlModifier);
    EXPECT_EQ(dialogs.shown.size(), 1u);
    hardwareWindow->close();
  }
}

TEST_F(HardwareInfoWindowTest, CtrlF10InTheMainWindowIsNotTheWindows) {
  // The hardware window exists but is hidden, so Ctrl+F10 on the main grid must reach neither the
  // message nor the flag.
  testutil::PressOn(testutil::Control<QWidget>(*MainWin(), QStringLiteral("StringGrid1")), Qt::Key_F10,
                    Qt::ControlModifier);
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_FALSE(HardwareInfoWindowTestPeer(*hardwareWindow).MemoryMessageShown());
}

TEST_F(HardwareInfoWindowTest, ADoubleClickOnTheFlashSerialCopiesIt) {
  Open();
  // The clipboard is preset so that a missing copy fails the check instead of matching leftover
  // text.
  QGuiApplication::clipboard()->setText(QStringLiteral("before"));
  const auto doubleClick = [this] {
    const QPointF at(2, 2);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, at, Label("Label7")->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    QCoreApplication::sendEvent(Label("Label7"), &dbl);
  };
  doubleClick();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("FS00012345"));
  // Exactly the device field, not the label's caption or text.
  Doc().Device().FlashSerial = " 12345 ";
  doubleClick();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral(" 12345 "));
}

TEST(GaugeTest, TheProgressStaysWithinZeroAndTheMaximum) {
  ProgressGauge g;
  EXPECT_EQ(g.MaxValue(), 100);
  // Progress is clamped to the default maximum of 100.
  g.SetProgress(150);
  EXPECT_EQ(g.Progress(), 100);
  g.SetProgress(-5);
  EXPECT_EQ(g.Progress(), 0);
  g.SetMaxValue(1000);
  g.SetProgress(400);
  EXPECT_EQ(g.PercentDone(), 40);
  g.SetMaxValue(300);  // a lower maximum pulls the progress down
  EXPECT_EQ(g.Progress(), 300);
  EXPECT_EQ(g.PercentDone(), 100);
  // With a zero maximum, both the progress and the percentage are 0.
  g.SetMaxValue(0);
  EXPECT_EQ(g.Progress(), 0);
  EXPECT_EQ(g.PercentDone(), 0);
  // A negative maximum is stored as 0.
  g.SetMaxValue(-5);
  EXPECT_EQ(g.MaxValue(), 0);
  // 2147483000 of 2147483647 is 99.99997 percent, so the expected 99 shows rounding down, and it
  // also shows no int overflow, since 2147483000 × 100 does not fit in 32 bits.
  g.SetMaxValue(2147483647);
  g.SetProgress(2147483000);
  EXPECT_EQ(g.PercentDone(), 99);
}

}  // namespace
