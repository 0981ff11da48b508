// The main window as it comes up: menus, tool buttons, filter box, status
// bar, clock, heights, activation and closing.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTime>
#include <QTimer>
#include <QToolButton>

#include "platform/core/settingsstore.h"
#include "tests/common/testutil.h"
#include "tests/support/scripteddialogs.h"
#include "workbench/ui/companion.h"
#include "workbench/ui/form1.h"
#include "workbench/ui/program.h"

namespace {

const QString kFirstStartWarning =
    QStringLiteral("Keinen gültigen Registry Eintrag gefunden,\rentsprechende Einträge werden erstellt!");

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QFile::remove(SettingsStore::filePath());
    CreateWindows();
    ASSERT_NE(Form1, nullptr);
  }
  void TearDown() override { DestroyWindows(); }

  // Writes a stored value before the windows are created again.
  static void Store(const QString& name, const QString& value) {
    SettingsStore s(kSettingsKeyPath);
    s.writeString(name, value);
    s.flush();
  }
  static QStringList MenuTexts(QMenu* m) {
    QStringList out;
    for (QAction* a : m->actions()) out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
  }
  ScriptedDialogs dialogs;
};

TEST_F(MainWindowTest, FirstStartWarnsOnceAndComesUpEmpty) {
  EXPECT_EQ(dialogs.texts(), QStringList{kFirstStartWarning});
  EXPECT_EQ(dialogs.shown.at(0).kind, MsgKind::Warning);
  EXPECT_EQ(Form1->windowTitle(), QStringLiteral("Auswertung Ablaufchronistik "));
  EXPECT_EQ(Form1->StatusPanels[2]->text(), QStringLiteral("0 Einträge"));
  EXPECT_EQ(Form1->StatusPanels[3]->text(), QStringLiteral("-----"));
  EXPECT_EQ(Form1->st.ProgramVersion, QStringLiteral("4.00"));
  EXPECT_EQ(Form1->st.ProgramDate, QStringLiteral("09.01.2023"));
  EXPECT_EQ(Form1->st.LogHeaderCode, "997");
  EXPECT_EQ(Form1->st.EntryCount, 0);
  EXPECT_EQ(Form1->ComboBox1->currentIndex(), 0);
  EXPECT_TRUE(Form1->Panel2->isHidden());
}

TEST_F(MainWindowTest, MenusHaveTheirItemsInOrder) {
  EXPECT_EQ(MenuTexts(Form1->MenuDatei), (QStringList{"Neu", "-", "Öffnen", "Speichern", "-", "Per E-Mail versenden",
                                                      "-", "Terminaldaten Import", "-", "Beenden"}));
  EXPECT_EQ(MenuTexts(Form1->MenuTagebuch),
            (QStringList{"Auslesen", "Löschen", "-", "Hardware Info", "-", "Tagebuch Neustart"}));
  EXPECT_EQ(MenuTexts(Form1->MenuDrucken),
            (QStringList{"Alles drucken", "Markierte Zeilen drucken", "-", "Drucker einrichten"}));
  EXPECT_FALSE(Form1->Druckereinrichten1->isVisible());
  EXPECT_EQ(MenuTexts(Form1->MenuHilfe), (QStringList{"Hilfe", "Info"}));
  QStringList top;
  for (QAction* a : Form1->menuBar()->actions()) top << a->text();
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
  for (const auto& c : cases) {
    ASSERT_NE(Form1->SpeedButton(c.n), nullptr) << c.n;
    EXPECT_EQ(Form1->SpeedButton(c.n)->toolTip(), QString::fromUtf8(c.hint)) << c.n;
  }
  EXPECT_EQ(Form1->SpeedButton(10)->text(), QStringLiteral("TE"));
  EXPECT_EQ(Form1->SpeedButton(13)->text(), QStringLiteral("F3"));
}

TEST_F(MainWindowTest, FilterBoxListsTheEighteenChoices) {
  ASSERT_EQ(Form1->ComboBox1->count(), 18);
  EXPECT_EQ(Form1->ComboBox1->itemText(0), QStringLiteral("Gesamtliste (alle Einträge)"));
  EXPECT_EQ(Form1->ComboBox1->itemText(17), QStringLiteral("Nicht verwendbare Einträge"));
  EXPECT_EQ(Form1->Label1->text(), QStringLiteral("Filter:"));
}

TEST_F(MainWindowTest, ActivationWritesThePanelsAndTheDefaultChoice) {
  Form1->st.Settings.MaxPrintPages = 7;
  Form1->st.Settings.OldestFirst = 1;
  Form1->st.Settings.ReadOutLimitBytes = 150 * 1024 + 1000;
  Form1->st.Settings.DataDirectory = QStringLiteral("/tmp");
  Form1->st.Settings.DefaultFilterIndex = 5;
  Form1->FormActivate();
  EXPECT_EQ(Form1->StatusPanels[4]->text(), QStringLiteral("Max. Druckseiten: 7"));
  EXPECT_EQ(Form1->StatusPanels[5]->text(), QStringLiteral("Ältester Eintrag Oben"));
  EXPECT_EQ(Form1->StatusPanels[6]->text(), QStringLiteral("150 kB"));
  EXPECT_EQ(Form1->StatusPanels[7]->text(), QStringLiteral("/tmp"));
  // No entries: the default choice of "StörAnz".
  EXPECT_EQ(Form1->ComboBox1->currentIndex(), 5);
  // Entries listed: the box keeps naming the choice the grid shows, and
  // nothing is rebuilt.
  Form1->st.EntryCount = 3;
  Form1->st.Settings.OldestFirst = 0;
  Form1->FormActivate();
  EXPECT_EQ(Form1->ComboBox1->currentIndex(), 5);
  EXPECT_EQ(Form1->st.EntryCount, 3);
  EXPECT_EQ(Form1->StatusPanels[5]->text(), QStringLiteral("Letzter Eintrag Oben"));
}

TEST_F(MainWindowTest, ScreenSettingSetsWindowAndGridHeights) {
  const struct {
    int screen, window, grid;
  } cases[] = {{1, 528, 420}, {2, 768, 661}, {3, 922, 822}, {0, 528, 420}, {4, 528, 420}};
  for (const auto& c : cases) {
    Form1->st.Settings.ScreenSize = static_cast<uint8_t>(c.screen);
    Form1->FormActivate();
    EXPECT_EQ(Form1->height(), c.window) << c.screen;
    EXPECT_EQ(Form1->width(), 1021) << c.screen;
    EXPECT_EQ(Form1->StringGrid1->height(), c.grid) << c.screen;
  }
}

TEST_F(MainWindowTest, NoPortDisablesTheDeviceCommands) {
  ASSERT_EQ(Form1->st.Settings.PortName, QStringLiteral("-----"));
  Form1->FormActivate();
  for (int n : {4, 5, 11}) EXPECT_FALSE(Form1->SpeedButton(n)->isEnabled()) << n;
  for (QAction* a : {Form1->Auslesen1, Form1->Lschen1, Form1->agebuchneustarten1, Form1->HardwareInfo1})
    EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
  // Other commands stay usable, and no port message was shown.
  EXPECT_TRUE(Form1->SpeedButton(2)->isEnabled());
  EXPECT_EQ(dialogs.shown.size(), 1u);
}

TEST_F(MainWindowTest, HelpItemOnlyWhenTheHandbookIsThere) {
  QTemporaryDir dir;
  Form1->st.StartDirectory = dir.path();
  Form1->FormActivate();
  EXPECT_FALSE(Form1->Hilfe1->isVisible());
  ASSERT_TRUE(testutil::WriteFile(QDir(dir.path()).filePath("Handbuch Ablaufchronistik.pdf"), "%PDF"));
  Form1->FormActivate();
  EXPECT_TRUE(Form1->Hilfe1->isVisible());
}

TEST_F(MainWindowTest, ClockTickWritesDateAndTime) {
  Form1->StatusPanels[0]->clear();
  Form1->StatusPanels[1]->clear();
  Form1->Timer1Timer();
  EXPECT_EQ(Form1->StatusPanels[0]->text(), QDate::currentDate().toString("dd.MM.yyyy"));
  EXPECT_TRUE(QTime::fromString(Form1->StatusPanels[1]->text(), "HH:mm:ss").isValid());
  EXPECT_EQ(Form1->Timer1->interval(), 1000);
  EXPECT_TRUE(Form1->Timer1->isActive());
}

TEST_F(MainWindowTest, SettingsCommandDisablesMainUntilTheDialogCloses) {
  Form1->show();
  testutil::Pump(20);
  Form1->SpeedButton7Click();
  EXPECT_FALSE(Form1->isEnabled());
  EXPECT_TRUE(Form1->Form2->isVisible());
  Form1->Form2->close();
  testutil::Pump(20);
  EXPECT_TRUE(Form1->isEnabled());
}

TEST_F(MainWindowTest, KeyChordsNeedTheirConditions) {
  // Shift+Alt+Ctrl+D with no log file does nothing.
  Form1->FormKeyDown(Qt::Key_D, Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier);
  EXPECT_FALSE(Form1->Form12->isVisible());
  // Shift+Ctrl+F3 shows the memory view and leaves the main window enabled.
  Form1->FormKeyDown(Qt::Key_F3, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_TRUE(Form1->Form3->isVisible());
  EXPECT_TRUE(Form1->isEnabled());
  // Ctrl+F3 alone is no chord.
  Form1->Form3->hide();
  EXPECT_FALSE(Form1->FormKeyDown(Qt::Key_F3, Qt::ControlModifier));
  EXPECT_FALSE(Form1->Form3->isVisible());
}

TEST_F(MainWindowTest, CompanionWindowsAreTopLevelWithTheirCaptions) {
  const struct {
    CompanionWindow* w;
    const char* caption;
  } cases[] = {
      {Form1->AboutBox, "Info"},
      {Form1->Form2, "Programmeinstellungen"},
      {Form1->Form3, "Memory"},
      {Form1->Form7, "Ablaufchronistik auslesen"},
      {Form1->Form8, "Suchen nach Ereignis"},
      {Form1->Form10, "Service Terminal"},
      {Form1->Form12, "File Information"},
      {Form1->Form16, "Paßwort-Dialog"},
  };
  for (const auto& c : cases) {
    ASSERT_NE(c.w, nullptr);
    EXPECT_TRUE(c.w->isWindow());
    EXPECT_EQ(c.w->windowTitle(), QString::fromUtf8(c.caption));
  }
}

}  // namespace
