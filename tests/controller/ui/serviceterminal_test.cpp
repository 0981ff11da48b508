// The service terminal window: its terminal is linked to the main window's
// command port for the whole run; showing it starts with an empty screen,
// closing it enables the main window again.
#include "controller/ui/serviceterminal.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFontInfo>
#include <QImage>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>
#include <cstdlib>

#include "platform/core/settingsstore.h"
#include "serialport/core/portlist.h"
#include "serialport/core/serport.h"
#include "serialport/ui/serterminal.h"
#include "tests/common/controls.h"
#include "tests/common/testprogram.h"
#include "tests/common/testutil.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/serialdevice_scripted.h"
#include "workbench/ui/mainwindow.h"

namespace {

// Fixture: starts the whole program with scripted dialogs and a scripted ttyS4 and opens the
// command port on it. The terminal under test is the control SerTerminal1 on the program's service
// terminal window.
class ServiceTerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The settings file is removed before start-up, so the program does not start with settings
    // stored by an earlier run.
    QFile::remove(SettingsStore::filePath());
    StartProgram(dialogs);
    ASSERT_NE(MainWin(), nullptr);
    form = Windows().serviceTerminal;
    ASSERT_NE(form, nullptr);
    term = testutil::Control<TSerTerminal>(*form, "SerTerminal1");
    ASSERT_NE(term, nullptr);
    // Both settings are set before onActivate, because activation is what opens the port with
    // them.
    State().Settings.CommandDelay = 0;
    State().Settings.PortName = QStringLiteral("ttyS4");
    MainPeer().onActivate();  // opens the command port
    ASSERT_TRUE(CommandPort().Connected());
    // Dialogs and the device record from start-up are cleared, so each test sees only its own
    // traffic.
    dialogs.shown.clear();
    com.clearRecord();
  }
  void TearDown() override { StopProgram(); }

  // Reads row y of the buffer, columns 1 to Columns, with NUL cells as blanks and trailing blanks
  // cut. For an all-blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the result
  // is "".
  std::string Row(int y) const {
    std::string s;
    for (int x = 1; x <= term->Columns(); ++x) {
      const char c = term->Buffer().GetChar(x, y).Ch;
      s += c ? c : ' ';
    }
    return s.substr(0, s.find_last_not_of(' ') + 1);
  }
  // Bytes from the controller, waited for until they are on the screen.
  bool Arrive(const std::string& bytes, int row, const std::string& expected) {
    com.receive(bytes);
    QElapsedTimer t;
    t.start();
    while (Row(row) != expected) {
      if (t.elapsed() > 10000) return false;
      testutil::Pump(1);
    }
    return true;
  }
  void Type(int key, const QString& text) {
    // The key event goes straight to the terminal widget, so the test does not depend on window
    // focus.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(term, &press);
  }
  // As the main window's Ctrl+T does after a good probe.
  void Open() {
    // The main window is disabled first, so ClosingEnablesTheMainWindow can see the form enable it
    // again.
    MainWin()->setEnabled(false);
    form->ShowTerminal();
    testutil::Pump();
  }

  serialdev::ScriptedSerialPorts devices;
  serialdev::ScriptedPort& com = devices.add("ttyS4");
  ScopedSerPortLister lister{[] { return std::vector<std::string>{"ttyS4"}; }};
  ScriptedDialogs dialogs;
  ServiceTerminalWindow* form = nullptr;
  TSerTerminal* term = nullptr;
};

TEST_F(ServiceTerminalTest, WindowAndTerminalSettings) {
  EXPECT_EQ(form->objectName(), QStringLiteral("Form10"));
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Service Terminal"));
  EXPECT_TRUE(form->reenablesMain());
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(testutil::Control<QToolButton>(*form, "SpeedButton1")->toolTip(), QStringLiteral("Anzeige löschen"));
  EXPECT_EQ(testutil::Control<QPushButton>(*form, "Button1")->text(), QStringLiteral("Beenden"));
  EXPECT_FALSE(form->windowFlags() & Qt::WindowCloseButtonHint) << "no border icons";

  // The terminal uses the program's command port, and its own link is among the port's registered
  // links.
  EXPECT_EQ(term->SerPort(), &CommandPort());
  const std::vector<TSerLink*>& links = CommandPort().Links();
  EXPECT_NE(std::find(links.begin(), links.end(), &term->SerLink()), links.end());
  EXPECT_TRUE(CommandPort().HasReceiveLink());
  EXPECT_EQ(term->Columns(), 100);
  EXPECT_EQ(term->Rows(), 24);
  EXPECT_EQ(term->Emulation(), teVT100orANSI);
  EXPECT_TRUE(term->LocalEcho());
  EXPECT_TRUE(term->SendLF());
  EXPECT_EQ(term->ScrollBars(), ssNone);
  EXPECT_EQ(term->Color(), QColor(192, 220, 192));
  EXPECT_EQ(term->AltColor(), QColor(Qt::black));
  EXPECT_EQ(term->FontColor(), QColor(Qt::black));
  EXPECT_EQ(term->Font().pixelSize(), 12);
  EXPECT_TRUE(QFontInfo(term->Font()).fixedPitch());
  EXPECT_FALSE(term->AppendLF() || term->WrapLines());
}

TEST_F(ServiceTerminalTest, BytesReachTheScreenAlsoWhileHiddenAndEveryShowingStartsEmpty) {
  // The reply arrives before the form was ever shown; an input count of 0 shows the hidden
  // terminal took the bytes off the port.
  ASSERT_TRUE(Arrive("OK\r\n\n", 1, "OK")) << "the unread reply lands on the hidden terminal";
  EXPECT_EQ(CommandPort().InputCount(), 0);

  Open();
  EXPECT_TRUE(form->isVisible());
  // Showing clears the screen and puts the caret at 1,1.
  EXPECT_EQ(Row(1), "");
  EXPECT_EQ(term->CaretPos(), QPoint(1, 1));
  ASSERT_TRUE(Arrive("\033[1mHallo", 1, "Hallo"));
  // ESC[1m switches to bold, which is drawn in AltColor; with AltColor black the front colour
  // stays black.
  EXPECT_EQ(QColor::fromRgb(term->Buffer().GetChar(1, 1).FrontColor), QColor(Qt::black)) << "bold in AltColor";

  testutil::Control<QToolButton>(*form, "SpeedButton1")->click();
  EXPECT_EQ(Row(1), "");

  testutil::Control<QPushButton>(*form, "Button1")->click();
  EXPECT_FALSE(form->isVisible());
  ASSERT_TRUE(Arrive("zwischendurch", 1, "zwischendurch"));
  Open();
  // Text that arrived while the form was hidden is gone once it is shown again.
  EXPECT_EQ(Row(1), "") << "opened again: only what comes from now on";
  form->close();
}

TEST_F(ServiceTerminalTest, TypedKeysGoToTheControllerWithEcho) {
  Open();
  Type(Qt::Key_A, "a");
  Type(Qt::Key_T, "t");
  // The record is cleared after "a" and "t", so written() holds only what Enter sends: with SendLF
  // the CR becomes CR LF, in a single write.
  com.clearRecord();
  Type(Qt::Key_Return, "\r");
  EXPECT_EQ(com.written(), "\r\n");
  const std::vector<serialdev::DeviceCall> calls = com.calls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), serialdev::DeviceCall::Write), 1) << "Enter is one write";
  // The caret moves to row 2 after the echo of "at" and the line end.
  EXPECT_EQ(Row(1), "at");
  EXPECT_EQ(term->CaretPos(), QPoint(1, 2));
  form->close();
}

// What the user sees of attributes in the window's colours (black text
// and black bold on money green): bold stands out from normal text, and
// reversed text, bold or not, shows its characters.
TEST_F(ServiceTerminalTest, BoldAndReversedTextAreReadable) {
  Open();
  // Each attribute hits its own cell. Column 1 is normal, column 3 bold, column 5 bold and
  // reversed (ESC[7m adds to the bold), and column 7 reversed only (ESC[;7m resets first). The
  // final ESC[m leaves normal text.
  ASSERT_TRUE(Arrive("H \033[1mH \033[7mH \033[;7mH\033[m", 1, "H H H H"));
  const QImage image = term->viewport()->grab().toImage();
  const int w = term->FontWidth();
  const int h = term->FontHeight();
  // Pixels of a cell that stand apart from the cell's own background.
  auto ink = [&](int column) {
    const QColor back = QColor::fromRgb(term->Buffer().GetChar(column, 1).BackColor);
    int n = 0;
    for (int y = 0; y < h; ++y)
      for (int x = (column - 1) * w; x < column * w; ++x) {
        const QColor c(image.pixel(x, y));
        const int d =
            std::abs(c.red() - back.red()) + std::abs(c.green() - back.green()) + std::abs(c.blue() - back.blue());
        n += d > 96 ? 1 : 0;
      }
    return n;
  };
  const int normal = ink(1);
  const int bold = ink(3);
  const int boldReversed = ink(5);
  const int reversed = ink(7);
  EXPECT_GT(normal, 0);
  // Bold needs over 20% more ink, with integer division: if normal is 50, bold must exceed 60.
  EXPECT_GT(bold, normal + normal / 5) << "bold is heavier than normal text";
  EXPECT_GT(reversed, 0);
  EXPECT_GT(boldReversed, reversed + reversed / 5) << "bold reversed text is drawn, heavier than reversed text";
  form->close();
}

TEST_F(ServiceTerminalTest, ClosingEnablesTheMainWindow) {
  // Both paths are checked: the Beenden button and a plain close.
  for (bool byButton : {true, false}) {
    SCOPED_TRACE(byButton ? "Beenden" : "close");
    Open();
    ASSERT_FALSE(MainWin()->isEnabled());
    if (byButton)
      testutil::Control<QPushButton>(*form, "Button1")->click();
    else
      form->close();
    // Pumped for up to 5 s rather than checked at once, so the check does not depend on the enable
    // happening inside the click or close call itself.
    EXPECT_TRUE(testutil::PumpUntil([] { return MainWin()->isEnabled(); }, 5000));
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(CommandPort().Connected()) << "the terminal never closes the port";
  }
}

}  // namespace
