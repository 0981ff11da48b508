// The object names of the windows and of their controls, buttons and menu
// items: the program's names to the outside (tests, automation). Each name
// stands for exactly one object of its class in its window.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <vector>

#include "platform/core/settingsstore.h"
#include "serialport/ui/sercombobox.h"
#include "serialport/ui/serterminal.h"
#include "tests/common/controls.h"
#include "tests/common/testprogram.h"
#include "tests/support/scripteddialogs.h"
#include "workbench/ui/progressgauge.h"

namespace {

using testutil::Control;

// One named object of a window: its name and its class.
struct Named {
  // The object name looked up inside the window.
  QString name;
  // Taken from the class's meta-object and used only in the failure message.
  const char* className;
  // Tells whether the window holds an object of the listed class under that name; a plain function
  // pointer lets one vector hold entries of different classes.
  bool (*found)(const QObject& window, const QString& name);
};

// The lambda captures nothing, so it converts to the function pointer in Named while its body
// still fixes T for Control<T>.
template <class T>
Named Of(const QString& name) {
  return {name, T::staticMetaObject.className(),
          [](const QObject& window, const QString& n) { return Control<T>(window, n) != nullptr; }};
}

// `count` objects named `prefix` + number, numbered from `first`.
template <class T>
std::vector<Named> Numbered(const QString& prefix, int first, int count) {
  // Names run from first to first + count - 1: Numbered<QLabel>("StatusPanel", 0, 8) gives
  // StatusPanel0 to StatusPanel7, and a count of 0 gives an empty list.
  std::vector<Named> out;
  for (int i = first; i < first + count; ++i) out.push_back(Of<T>(prefix + QString::number(i)));
  return out;
}

// Concatenates the parts in the order given; nothing is merged, so a name listed twice is checked
// twice.
std::vector<Named> Join(std::initializer_list<std::vector<Named>> parts) {
  std::vector<Named> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// A window, its name, its caption and its named objects.
struct WindowNames {
  // Read from the running program, so it may be null; both tests assert it is not before using it.
  const QWidget* window;
  // Compared as Latin-1 against objectName(), while the caption is read as UTF-8 so that umlauts
  // and ß match.
  const char* objectName;
  const char* caption;
  std::vector<Named> named;
};

class ObjectNamesTest : public ::testing::Test {
 protected:
  // Same start as the main window's tests: a first start on default settings, with one program run
  // per test.
  void SetUp() override {
    QFile::remove(SettingsStore::filePath());
    StartProgram(dialogs);
    ASSERT_NE(MainWin(), nullptr);
  }
  void TearDown() override { StopProgram(); }

  // Built anew on each call from Windows() and MainWin(), so it holds live pointers and is valid
  // only between SetUp and TearDown.
  static std::vector<WindowNames> Table() {
    const ProgramWindows& w = Windows();
    // The main window lists SpeedButton1 to SpeedButton13 and then SpeedButton16; windows with an
    // empty list are checked only for their name and caption.
    return {
        {MainWin(), "Form1", "Auswertung Ablaufchronistik ",
         Join(
             {{Of<QToolBar>("CoolBar1")},
              Numbered<QToolButton>("SpeedButton", 1, 13),
              {Of<QWidget>("Panel1"), Of<QLabel>("Label1"), Of<QComboBox>("ComboBox1"), Of<QWidget>("Panel2"),
               Of<QToolButton>("SpeedButton16"), Of<QListWidget>("ListBox2"), Of<QListWidget>("ListBox1"),
               Of<TSerComboBox>("SerComboBox1"), Of<QLabel>("Panel4"), Of<QTableView>("StringGrid1"),
               Of<QStatusBar>("StatusBar1"), Of<QTimer>("Timer1")},
              Numbered<QLabel>("StatusPanel", 0, 8),
              // The main menu.
              {Of<QMenuBar>("MainMenu1"), Of<QAction>("Neu1"), Of<QAction>("ffnen1"), Of<QAction>("Speichern1"),
               Of<QAction>("perEmailversenden1"), Of<QAction>("erminaldatenImport1"), Of<QAction>("Beenden1"),
               Of<QAction>("Auslesen1"), Of<QAction>("Lschen1"), Of<QAction>("HardwareInfo1"),
               Of<QAction>("agebuchneustarten1"), Of<QAction>("GesamtesAblaufchronistikDrucken1"),
               Of<QAction>("Makierungdruckem1"), Of<QAction>("Einstellungen1"), Of<QAction>("Hilfe1"),
               Of<QAction>("Info1")},
              // The grid's pop-up menu.
              {Of<QMenu>("Print_Popup"), Of<QAction>("MarkierungDrucken1"), Of<QAction>("Markierungspeichern1"),
               Of<QAction>("N7"), Of<QAction>("Eintragzeigen1"), Of<QAction>("Eintragkopieren1"), Of<QAction>("N8"),
               Of<QAction>("FehlerhaftebEintraganzeigen1"), Of<QAction>("TLStatus1"), Of<QAction>("berwachungsstatus1"),
               Of<QAction>("FehlecodesStrungIntern1"), Of<QAction>("StatusaktiveGruppen1"),
               Of<QAction>("Allrotinformationen1"), Of<QAction>("N11"), Of<QAction>("LegendeGruppenstatus1")}})},
        {w.settingsDialog, "Form2", "Programmeinstellungen",
         Join({{Of<QTabWidget>("PageControl1"),
                Of<QWidget>("TabSheet1"),
                Of<QWidget>("TabSheet2"),
                Of<QWidget>("TabSheet3"),
                Of<QWidget>("TabSheet4"),
                Of<QPushButton>("Button1"),
                Of<QPushButton>("Button2"),
                Of<QPushButton>("Button3"),
                Of<QPushButton>("Button4"),
                Of<QComboBox>("DriveComboBox1"),
                Of<QLineEdit>("DirectoryListBox1"),
                Of<QPushButton>("DirectoryButton"),
                Of<TSerComboBox>("SerComboBox1"),
                Of<QListWidget>("BusyPortList"),
                Of<QSpinBox>("SpinEdit1"),
                Of<QFrame>("Panel1"),
                Of<QComboBox>("ComboBox1"),
                Of<QComboBox>("ComboBox2"),
                Of<QComboBox>("ComboBox3"),
                Of<QLineEdit>("Edit1"),
                Of<QLabel>("Label6"),
                Of<QLabel>("Label10"),
                Of<QLabel>("Label14"),
                Of<QLabel>("Label17"),
                Of<QLabel>("Label19")},
               Numbered<QCheckBox>("CheckBox", 1, 23),
               Numbered<QRadioButton>("RadioButton", 1, 5),
               Numbered<QLineEdit>("LabeledEdit", 1, 9),
               Numbered<QSlider>("TrackBar", 1, 4)})},
        {w.confirmationDialog,
         "Form15",
         "Bitte bestätigen",
         {Of<QRadioButton>("RadioButton1"), Of<QRadioButton>("RadioButton2"), Of<QPushButton>("Button1"),
          Of<QPushButton>("Button2")}},
        {w.memoryView, "Form3", "Memory", {Of<QListView>("ListBox1"), Of<QPlainTextEdit>("Memo1")}},
        {w.hardwareInfoWindow,
         "Form6",
         "Hardware Informationen Ablaufchronistik",
         {Of<QLabel>("Label4"), Of<QLabel>("Label5"), Of<QLabel>("Label7"), Of<QLabel>("Label9"), Of<QLabel>("Label11"),
          Of<ProgressGauge>("Gauge1"), Of<QLabel>("Image1"), Of<QPushButton>("Button1")}},
        {w.readOutWindow,
         "Form7",
         "Ablaufchronistik auslesen",
         {Of<QLabel>("Label1"), Of<QLabel>("Label4"), Of<QLabel>("Label5"), Of<QPushButton>("Button1"),
          Of<QPushButton>("Button3"), Of<QCheckBox>("CheckBox1"), Of<QSpinBox>("SpinEdit1"),
          Of<QSpinBox>("SpinEdit2")}},
        {w.passwordDialog,
         "Form16",
         "Paßwort-Dialog",
         {Of<QLineEdit>("Edit1"), Of<QPushButton>("OKBtn"), Of<QPushButton>("CancelBtn")}},
        {w.searchWindow,
         "Form8",
         "Suchen nach Ereignis",
         {Of<QLineEdit>("Edit1"), Of<QPushButton>("Button1"), Of<QPushButton>("Button2"),
          Of<QRadioButton>("RadioButton1"), Of<QRadioButton>("RadioButton2")}},
        {w.groupStateLegend, "Form9", "Info Gruppenstatus", {}},
        {w.ttlInfoWindow, "Form11", "TTL - Information",
         Join({Numbered<QLabel>("StateLabel", 0, 8), Numbered<QLabel>("MeaningLabel", 0, 8)})},
        {w.monitorStatusWindow, "Form17", "Überwachungs - Status", Numbered<QLabel>("ValueLabel", 1, 8)},
        {w.allRedInfoWindow, "Allrotinfo", "Allrot Informationen", Numbered<QLabel>("ValueLabel", 1, 16)},
        {w.fileInfoWindow, "Form12", "File Information",
         Join({{Of<QLabel>("Image1")}, Numbered<QLabel>("Value", 1, 12)})},
        {w.aboutBox, "AboutBox", "Info", {Of<QLabel>("Image2"), Of<QLabel>("Version"), Of<QLabel>("Maker")}},
        {w.frontPageLayout, "Form18", "Druckvorschau Deckblatt", {}},
        {w.listPageLayout, "Form4", "Druckvorschau Liste", {}},
        {w.markedRowsStaging, "Form5", "Markierte Zeilen", {}},
        {w.fileInfoSheet, "Form14", "Print File Information", {}},
        {w.serviceTerminal,
         "Form10",
         "Service Terminal",
         {Of<QToolButton>("SpeedButton1"), Of<TSerTerminal>("SerTerminal1"), Of<QPushButton>("Button1")}},
    };
  }

  ScriptedDialogs dialogs;
};

TEST_F(ObjectNamesTest, EveryWindowHasItsNameAndCaption) {
  const std::vector<WindowNames> table = Table();
  // EXPECT rather than ASSERT, so a wrong count still lets every listed window be checked.
  EXPECT_EQ(table.size(), 19u);
  for (const WindowNames& w : table) {
    // The expected object name serves as the failure note, since the pointer itself may be null.
    ASSERT_NE(w.window, nullptr) << w.objectName;
    EXPECT_EQ(w.window->objectName(), QString::fromLatin1(w.objectName));
    EXPECT_EQ(w.window->windowTitle(), QString::fromUtf8(w.caption)) << w.objectName;
  }
}

// Runs each entry's found function; numbered runs such as CheckBox1 to CheckBox23 have already
// been expanded into one entry per number.
TEST_F(ObjectNamesTest, EveryNamedControlIsThereOnceWithItsClass) {
  for (const WindowNames& w : Table()) {
    ASSERT_NE(w.window, nullptr) << w.objectName;
    // Each check runs against its own window, and a failure names the window, the object and the
    // class so the missing one can be traced.
    for (const Named& n : w.named)
      EXPECT_TRUE(n.found(*w.window, n.name))
          << w.objectName << ": " << n.name.toStdString() << " (" << n.className << ")";
  }
}

}  // namespace
