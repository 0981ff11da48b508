// The main window as it comes up: menus, tool buttons, filter box, status
// bar, clock, heights, activation and closing.
#include "workbench/ui/mainwindow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTime>
#include <QTimer>
#include <QToolButton>

#include "platform/core/settingsstore.h"
#include "platform/ui/companionwindow.h"
#include "tests/common/controls.h"
#include "tests/common/testprogram.h"
#include "tests/common/testutil.h"
#include "tests/support/scripteddialogs.h"
#include "workbench/core/programinfo.h"

namespace {

using testutil::Control;

// Compared character for character, including the carriage return between its two sentences; it is
// the only message a first start is expected to show.
const QString kFirstStartWarning =
    QStringLiteral("Keinen gültigen Registry Eintrag gefunden,\rentsprechende Einträge werden erstellt!");

class MainWindowTest : public ::testing::Test {
 protected:
  // Deleting the settings file before StartProgram makes each test a first start on default
  // settings, so dialogs always begins holding just the first-start warning and PortName begins as
  // "-----"; tests below count on both.
  void SetUp() override {
    QFile::remove(SettingsStore::filePath());
    StartProgram(dialogs);
    ASSERT_NE(MainWin(), nullptr);
  }
  // Pairs with StartProgram in SetUp, so each test runs against a program run of its own.
  void TearDown() override { StopProgram(); }

  // Writes a stored value before the windows are created again.
  static void Store(const QString& name, const QString& value) {
    SettingsStore s(kSettingsKeyPath);
    s.writeString(name, value);
    s.flush();
  }
  // The user presses `key` with `shift` in the main window (on the entry grid).
  static void PressKey(int key, Qt::KeyboardModifiers shift) {
    // sendEvent delivers the press synchronously to the grid itself, so the window needs no focus
    // and a test can check the outcome on the very next line.
    QKeyEvent press(QEvent::KeyPress, key, shift);
    QApplication::sendEvent(Control<QTableView>(*MainWin(), "StringGrid1"), &press);
  }
  // Separators come out as "-", so an expected list also pins where each separator sits between
  // the items.
  static QStringList MenuTexts(QMenu* m) {
    QStringList out;
    for (QAction* a : m->actions()) out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
  }
  // Handed to StartProgram; its shown list and texts() are how the tests see which messages
  // appeared and of what kind.
  ScriptedDialogs dialogs;
};

TEST_F(MainWindowTest, FirstStartWarnsOnceAndComesUpEmpty) {
  EXPECT_EQ(dialogs.texts(), QStringList{kFirstStartWarning});
  EXPECT_EQ(dialogs.shown.at(0).kind, MsgKind::Warning);
  // The trailing space is part of the expected caption.
  EXPECT_EQ(MainWin()->windowTitle(), QStringLiteral("Auswertung Ablaufchronistik "));
  EXPECT_EQ(Control<QLabel>(*MainWin(), "StatusPanel2")->text(), QStringLiteral("0 Einträge"));
  EXPECT_EQ(Control<QLabel>(*MainWin(), "StatusPanel3")->text(), QStringLiteral("-----"));
  // These three program constants are pinned here, so a change to any of them fails this test.
  EXPECT_EQ(programinfo::kProgramVersion, QStringLiteral("4.00"));
  EXPECT_EQ(programinfo::kProgramDate, QStringLiteral("09.01.2023"));
  EXPECT_EQ(programinfo::kLogHeaderCode, "997");
  EXPECT_EQ(Doc().EntryCount(), 0);
  // With nothing stored yet, the filter box starts on its first choice.
  EXPECT_EQ(Control<QComboBox>(*MainWin(), "ComboBox1")->currentIndex(), 0);
  EXPECT_TRUE(Control<QWidget>(*MainWin(), "Panel2")->isHidden());
}

TEST_F(MainWindowTest, MenusHaveTheirItemsInOrder) {
  EXPECT_EQ(MenuTexts(testutil::Menu(*MainWin(), "Datei")),
            (QStringList{"Neu", "-", "Öffnen", "Speichern", "-", "Per E-Mail versenden", "-", "Terminaldaten Import",
                         "-", "Beenden"}));
  EXPECT_EQ(MenuTexts(testutil::Menu(*MainWin(), "Tagebuch")),
            (QStringList{"Auslesen", "Löschen", "-", "Hardware Info", "-", "Tagebuch Neustart"}));
  EXPECT_EQ(MenuTexts(testutil::Menu(*MainWin(), "Drucken")),
            (QStringList{"Alles drucken", "Markierte Zeilen drucken", "-", "Drucker einrichten"}));
  // The set-up item exists in the menu but is hidden.
  EXPECT_FALSE(testutil::MenuItem(*MainWin(), "Drucken", "Drucker einrichten")->isVisible());
  EXPECT_EQ(MenuTexts(testutil::Menu(*MainWin(), "?")), (QStringList{"Hilfe", "Info"}));
  QStringList top;
  for (QAction* a : Control<QMenuBar>(*MainWin(), "MainMenu1")->actions()) top << a->text();
  // Einstellungen is checked only as a top-level entry; its own items are not listed.
  EXPECT_EQ(top, (QStringList{"Datei", "Tagebuch", "Drucken", "Einstellungen", "?"}));
}

TEST_F(MainWindowTest, ToolButtonsCarryTheirHints) {
  const struct {
    int n;
    const char* hint;
  } cases[] = {
      {1, "Neu"},
      {2, "Ablaufchronistik öffnen"},
      {3, "Ablaufchronistik speichern"},
      {4, "Ablaufchronistik auslesen"},
      {5, "Ablaufchronistik löschen"},
      {6, "Alles drucken"},
      {7, "Einstellungen"},
      {8, "Daten per Email versenden"},
      {9, "Listenansicht spiegeln"},
      {11, "Hardware Informationen"},
      {12, "Nach Eintrag suchen"},
      {13, "Speicherinhalt anzeigen"},
  };
  // Button 10 is not in the table; it is checked below by its text "TE" instead of a hint, and
  // button 13 carries both a hint and the text "F3".
  for (const auto& c : cases) {
    QToolButton* button = Control<QToolButton>(*MainWin(), QStringLiteral("SpeedButton%1").arg(c.n));
    // ASSERT stops the test at the first missing button, before toolTip() would be called on a
    // null pointer.
    ASSERT_NE(button, nullptr) << c.n;
    EXPECT_EQ(button->toolTip(), QString::fromUtf8(c.hint)) << c.n;
  }
  EXPECT_EQ(Control<QToolButton>(*MainWin(), "SpeedButton10")->text(), QStringLiteral("TE"));
  EXPECT_EQ(Control<QToolButton>(*MainWin(), "SpeedButton13")->text(), QStringLiteral("F3"));
}

TEST_F(MainWindowTest, FilterBoxListsTheEighteenChoices) {
  // Only the first and the last of the 18 texts are checked.
  ASSERT_EQ(Control<QComboBox>(*MainWin(), "ComboBox1")->count(), 18);
  EXPECT_EQ(Control<QComboBox>(*MainWin(), "ComboBox1")->itemText(0), QStringLiteral("Gesamtliste (alle Einträge)"));
  EXPECT_EQ(Control<QComboBox>(*MainWin(), "ComboBox1")->itemText(17), QStringLiteral("Nicht verwendbare Einträge"));
  EXPECT_EQ(Control<QLabel>(*MainWin(), "Label1")->text(), QStringLiteral("Filter:"));
}

TEST_F(MainWindowTest, ActivationWritesThePanelsAndTheDefaultChoice) {
  // Settings are written straight into the shared State(), then onActivate reads them into the
  // status panels and the filter box, as a re-activation of the window would.
  State().Settings.MaxPrintPages = 7;
  State().Settings.OldestFirst = 1;
  State().Settings.ReadOutLimitBytes = 150 * 1024 + 1000;
  State().Settings.DataDirectory = QStringLiteral("/tmp");
  State().Settings.DefaultFilterIndex = 5;
  MainPeer().onActivate();
  EXPECT_EQ(Control<QLabel>(*MainWin(), "StatusPanel4")->text(), QStringLiteral("Max. Druckseiten: 7"));
  EXPECT_EQ(Control<QLabel>(*MainWin(), "StatusPanel5")->text(), QStringLiteral("Ältester Eintrag Oben"));
  // 150 * 1024 + 1000 = 154600 bytes, which is about 150.97 kB; the panel reads "150 kB", so the
  // value is cut down to whole kB rather than rounded.
  EXPECT_EQ(Control<QLabel>(*MainWin(), "StatusPanel6")->text(), QStringLiteral("150 kB"));
  EXPECT_EQ(Control<QLabel>(*MainWin(), "StatusPanel7")->text(), QStringLiteral("/tmp"));
  // No entries: the default choice of "StörAnz".
  EXPECT_EQ(Control<QComboBox>(*MainWin(), "ComboBox1")->currentIndex(), 5);
  // Entries listed: the box keeps naming the choice the grid shows, and
  // nothing is rebuilt.
  DocState().EntryCount = 3;
  // Flipping OldestFirst while entries are listed shows the panels are rewritten on every
  // activation, not only when the document is empty.
  State().Settings.OldestFirst = 0;
  MainPeer().onActivate();
  EXPECT_EQ(Control<QComboBox>(*MainWin(), "ComboBox1")->currentIndex(), 5);
  // The three entries are still there after activation, so a listed document is neither cleared
  // nor reloaded.
  EXPECT_EQ(Doc().EntryCount(), 3);
  EXPECT_EQ(Control<QLabel>(*MainWin(), "StatusPanel5")->text(), QStringLiteral("Letzter Eintrag Oben"));
}

TEST_F(MainWindowTest, ScreenSettingSetsWindowAndGridHeights) {
  const struct {
    int screen, window, grid;
  } cases[] = {{1, 528, 420}, {2, 768, 661}, {3, 922, 822}, {0, 528, 420}, {4, 528, 420}};
  // The cases run in order in one window, so screen 0 right after 3 shows an out-of-range value
  // resets to 528/420 instead of keeping the previous 922/822; 4 does the same.
  for (const auto& c : cases) {
    State().Settings.ScreenSize = static_cast<uint8_t>(c.screen);
    MainPeer().onActivate();
    EXPECT_EQ(MainWin()->height(), c.window) << c.screen;
    // Only the height follows the setting; the width is 1021 in every case.
    EXPECT_EQ(MainWin()->width(), 1021) << c.screen;
    EXPECT_EQ(Control<QTableView>(*MainWin(), "StringGrid1")->height(), c.grid) << c.screen;
  }
}

TEST_F(MainWindowTest, NoPortDisablesTheDeviceCommands) {
  // The default port after a first start; "-----" is also what StatusPanel3 shows at start-up.
  ASSERT_EQ(State().Settings.PortName, QStringLiteral("-----"));
  MainPeer().onActivate();
  // Buttons 4, 5 and 11 are the ones whose hints name reading out, deleting and hardware
  // information.
  for (int n : {4, 5, 11})
    EXPECT_FALSE(Control<QToolButton>(*MainWin(), QStringLiteral("SpeedButton%1").arg(n))->isEnabled()) << n;
  for (QAction* a : {Control<QAction>(*MainWin(), "Auslesen1"), Control<QAction>(*MainWin(), "Lschen1"),
                     Control<QAction>(*MainWin(), "agebuchneustarten1"), Control<QAction>(*MainWin(), "HardwareInfo1")})
    EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
  // Other commands stay usable, and no port message was shown.
  EXPECT_TRUE(Control<QToolButton>(*MainWin(), "SpeedButton2")->isEnabled());
  // The single message is the first-start warning, so activating without a port added none.
  EXPECT_EQ(dialogs.shown.size(), 1u);
}

TEST_F(MainWindowTest, HelpItemOnlyWhenTheHandbookIsThere) {
  QTemporaryDir dir;
  // An empty temporary directory serves as the start directory, so the handbook is absent at the
  // first activation.
  State().StartDirectory = dir.path();
  MainPeer().onActivate();
  EXPECT_FALSE(Control<QAction>(*MainWin(), "Hilfe1")->isVisible());
  // Once a file of that name is in the start directory, the next activation shows the item, so the
  // check runs on each activation and not once at start-up.
  ASSERT_TRUE(testutil::WriteFile(QDir(dir.path()).filePath("Handbuch Ablaufchronistik.pdf"), "%PDF"));
  MainPeer().onActivate();
  EXPECT_TRUE(Control<QAction>(*MainWin(), "Hilfe1")->isVisible());
}

TEST_F(MainWindowTest, ClockTickWritesDateAndTime) {
  // Clearing both labels first makes the checks prove the tick wrote them, not start-up.
  Control<QLabel>(*MainWin(), "StatusPanel0")->clear();
  Control<QLabel>(*MainWin(), "StatusPanel1")->clear();
  // The clock's tick.
  QMetaObject::invokeMethod(Control<QTimer>(*MainWin(), "Timer1"), "timeout");
  // The date is compared exactly, the time only for its format, since the seconds may move between
  // the tick and the check.
  EXPECT_EQ(Control<QLabel>(*MainWin(), "StatusPanel0")->text(), QDate::currentDate().toString("dd.MM.yyyy"));
  EXPECT_TRUE(QTime::fromString(Control<QLabel>(*MainWin(), "StatusPanel1")->text(), "HH:mm:ss").isValid());
  // Besides the tick fired by hand, the timer runs on its own once every 1000 ms.
  EXPECT_EQ(Control<QTimer>(*MainWin(), "Timer1")->interval(), 1000);
  EXPECT_TRUE(Control<QTimer>(*MainWin(), "Timer1")->isActive());
}

TEST_F(MainWindowTest, SettingsCommandDisablesMainUntilTheDialogCloses) {
  // The window is shown and events are pumped before the click, so the settings dialog opens over
  // a visible main window.
  MainWin()->show();
  testutil::Pump();
  // SpeedButton7 is the button hinted "Einstellungen".
  Control<QToolButton>(*MainWin(), "SpeedButton7")->click();
  EXPECT_FALSE(MainWin()->isEnabled());
  EXPECT_TRUE(Windows().settingsDialog->isVisible());
  Windows().settingsDialog->close();
  // Re-enabling may arrive through queued events, so events are pumped until it happens or 5000 ms
  // pass.
  EXPECT_TRUE(testutil::PumpUntil([] { return MainWin()->isEnabled(); }, 5000));
}

TEST_F(MainWindowTest, KeyChordsNeedTheirConditions) {
  // Shift+Alt+Ctrl+D with no log file does nothing.
  PressKey(Qt::Key_D, Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier);
  // This chord needs a loaded log file; with none, the file-information window stays hidden.
  EXPECT_FALSE(Windows().fileInfoWindow->isVisible());
  // Shift+Ctrl+F3 shows the memory view and leaves the main window enabled.
  PressKey(Qt::Key_F3, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_TRUE(Windows().memoryView->isVisible());
  // Unlike the settings dialog, the memory view leaves the main window enabled.
  EXPECT_TRUE(MainWin()->isEnabled());
  // Ctrl+F3 alone is no chord.
  Windows().memoryView->hide();
  // Called through the peer so its return value can be checked: without Shift, F3 is not taken and
  // the memory view stays hidden.
  EXPECT_FALSE(MainPeer().onKeyDown(Qt::Key_F3, Qt::ControlModifier));
  EXPECT_FALSE(Windows().memoryView->isVisible());
}

TEST_F(MainWindowTest, CompanionWindowsAreTopLevelWithTheirCaptions) {
  const struct {
    CompanionWindow* w;
    const char* caption;
  } cases[] = {
      {Windows().aboutBox, "Info"},
      {Windows().settingsDialog, "Programmeinstellungen"},
      {Windows().memoryView, "Memory"},
      {Windows().readOutWindow, "Ablaufchronistik auslesen"},
      {Windows().searchWindow, "Suchen nach Ereignis"},
      {Windows().serviceTerminal, "Service Terminal"},
      {Windows().fileInfoWindow, "File Information"},
      {Windows().passwordDialog, "Paßwort-Dialog"},
  };
  for (const auto& c : cases) {
    // ASSERT ends the test at the first missing window, before the pointer would be dereferenced.
    ASSERT_NE(c.w, nullptr);
    // isWindow() holds only for top-level widgets, so none of these is embedded in the main
    // window.
    EXPECT_TRUE(c.w->isWindow());
    EXPECT_EQ(c.w->windowTitle(), QString::fromUtf8(c.caption));
  }
}

}  // namespace
