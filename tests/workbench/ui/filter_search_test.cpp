// The "Filter:" box and the search box on the main window: a user's choice
// narrows the list newest first, the fallback to the whole list, the
// re-apply on activation; opening, stepping through and closing a search.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "platform/core/settingsstore.h"
#include "tests/common/controls.h"
#include "tests/common/searchwindow_peer.h"
#include "tests/common/testprogram.h"
#include "tests/common/testutil.h"
#include "tests/decoding/line_builder.h"
#include "tests/support/scripteddialogs.h"
#include "workbench/core/entrygridmodel.h"
#include "workbench/ui/mainwindow.h"
#include "workbench/ui/searchwindow.h"
#include "workbench/ui/settingsdialog.h"

namespace {

using testutil::Control;
using testutil::EntryLineBuilder;
using testutil::Pump;
using testutil::U;
using testutil::W;

const std::string kHeader = "997KVM-File - Do not Edit!   04.00123400000012.03.202410:20:30";

std::string Line(const char* code, const char* time) {
  return EntryLineBuilder(code, "12.03.2024", time, "01", "000", "000").PadTo(40).str();
}

class FilterSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QFile::remove(SettingsStore::filePath());
    StartProgram(dialogs);
    ASSERT_NE(MainWin(), nullptr);
    f = MainWin();
    box = Windows().searchWindow;
    ASSERT_NE(box, nullptr);
    State().Settings.DefaultFilterIndex = 0;
    State().Settings.HideMonitorSwitching = 0;  // on after a reset
    dialogs.shown.clear();
  }
  void TearDown() override {
    StopProgram();
    Pump();
  }

  // Adopts a log as opening a file does: list newest first, grid filled.
  void Load(const LineList& raw) {
    DocState().RawLines = raw;
    DocState().EntryCount = static_cast<int32_t>(raw.size());
    MainWindowTestPeer(*f).BuildEntryList();
    MainWindowTestPeer(*f).ShowEntryCount();
    MainWindowTestPeer(*f).FillEntryGrid();
    dialogs.shown.clear();
  }
  // The file-order positions (1 = first entry) of the listed lines.
  std::vector<int> Listed() const {
    std::vector<int> out;
    for (const auto& l : Doc().EntryLines())
      for (size_t i = 1; i < Doc().RawLines().size(); ++i)
        if (Doc().RawLines()[i] == l) out.push_back(static_cast<int>(i));
    return out;
  }
  // The main window's controls.
  QComboBox* ListChoiceBox() const { return Control<QComboBox>(*f, QStringLiteral("ComboBox1")); }
  QTableView* Grid() const { return Control<QTableView>(*f, QStringLiteral("StringGrid1")); }
  EntryGridModel* GridModel() const { return qobject_cast<EntryGridModel*>(Grid()->model()); }
  QLabel* StatusPanel(int i) const { return Control<QLabel>(*f, QStringLiteral("StatusPanel%1").arg(i)); }
  QToolButton* SpeedButton(int n) const { return Control<QToolButton>(*f, QStringLiteral("SpeedButton%1").arg(n)); }
  // The menu-bar item with the caption `title` (the menus have no object
  // names).
  QAction* MenuBarItem(const QString& title) const {
    QAction* found = nullptr;
    for (QAction* a : f->menuBar()->actions())
      if (a->text() == title) found = a;
    EXPECT_NE(found, nullptr) << title.toStdString();
    return found;
  }
  // "?" / "Info": the about box, shown modal.
  void ShowAbout() const {
    for (QAction* a : MenuBarItem(QStringLiteral("?"))->menu()->actions())
      if (a->text() == QStringLiteral("Info")) a->trigger();
  }
  // The main window's activation, which follows its first showing and the
  // closing of a companion window.
  void ShowMainWindow() {
    f->show();
    Pump();
  }
  void Activate() {
    ASSERT_TRUE(f->isVisible());
    Windows().groupStateLegend->show();
    Windows().groupStateLegend->close();
    Pump();
  }
  // The search box's controls.
  QLineEdit* SearchText() const { return Control<QLineEdit>(*box, QStringLiteral("Edit1")); }
  QPushButton* SearchButton() const { return Control<QPushButton>(*box, QStringLiteral("Button1")); }
  QPushButton* CancelButton() const { return Control<QPushButton>(*box, QStringLiteral("Button2")); }
  QRadioButton* EventOnlyRadio() const { return Control<QRadioButton>(*box, QStringLiteral("RadioButton1")); }
  QRadioButton* WholeListRadio() const { return Control<QRadioButton>(*box, QStringLiteral("RadioButton2")); }
  bool& RestartPending() const { return SearchWindowTestPeer(*box).RestartPending; }

  // The user picks a choice in the drop-down list.
  void Pick(int index) {
    ListChoiceBox()->setCurrentIndex(index);
    emit ListChoiceBox()->activated(index);
  }
  static void Key(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(w, &press);
  }
  // Whether the main window takes a key pressed in its grid: a key that
  // neither the window nor the grid uses comes back unaccepted (the grid
  // passes Enter and Esc on).
  bool MainWindowTakes(int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(Grid(), &press);
    return press.isAccepted();
  }
  QModelIndex Current() const { return Grid()->currentIndex(); }
  // Types a new text and presses Enter in the text field.
  void SearchNew(const QString& text) {
    SearchText()->setText(text);
    Key(SearchText(), Qt::Key_Return);
  }
  // Enter in the main window's grid: the next step.
  void SearchOn() { Key(Grid(), Qt::Key_Return); }

  MainWindow* f = nullptr;
  SearchWindow* box = nullptr;
  ScriptedDialogs dialogs;
};

// Entries in file order: 1 "101", 2 "026", 3 "163", 4 "159", 5 "001", 6 "251", 7 "026", 8 "700".
LineList FilterLog() {
  return {kHeader,
          Line("101", "08:00:01"),
          Line("026", "08:00:02"),
          Line("163", "08:00:03"),
          Line("159", "08:00:04"),
          Line("001", "08:00:05"),
          Line("251", "08:00:06"),
          Line("026", "08:00:07"),
          Line("700", "08:00:08")};
}

TEST_F(FilterSearchTest, AUsersChoiceListsItsEntriesNewestFirst) {
  const struct {
    int choice;
    uint8_t oldestFirst;
    std::vector<int> listed;
  } cases[] = {
      {4, 0, {5}}, {1, 0, {7, 5, 2, 1}}, {1, 1, {7, 5, 2, 1}},  // newest first also with "DSort" 1
      {3, 1, {6}}, {17, 0, {8}},         {0, 1, {7, 6, 5, 4, 3, 2, 1}},
  };
  for (const auto& c : cases) {
    State().Settings.OldestFirst = c.oldestFirst;
    Load(FilterLog());
    Pick(c.choice);
    EXPECT_EQ(Listed(), c.listed) << "choice " << c.choice;
    EXPECT_EQ(Doc().EntryCount(), static_cast<int>(c.listed.size()));
    EXPECT_EQ(GridModel()->rowCount(), static_cast<int>(c.listed.size()));
    EXPECT_EQ(StatusPanel(2)->text(), QStringLiteral("%1 Einträge").arg(c.listed.size()));
    EXPECT_EQ(ListChoiceBox()->currentIndex(), c.choice);
    EXPECT_TRUE(dialogs.shown.empty()) << "choice " << c.choice;
    // Row 1 shows the newest listed entry.
    EXPECT_EQ(GridModel()->CellBytes(0, 2), Doc().RawLines()[static_cast<size_t>(c.listed[0])].substr(13, 8));
  }
}

TEST_F(FilterSearchTest, AChoiceTheProgramMakesDoesNotFilter) {
  Load(FilterLog());
  const LineList before = Doc().EntryLines();
  MainWindowTestPeer(*f).SelectListChoice(4);
  EXPECT_EQ(ListChoiceBox()->currentIndex(), 4);
  ListChoiceBox()->setCurrentIndex(5);
  EXPECT_EQ(Doc().EntryLines(), before);
  EXPECT_EQ(Doc().EntryCount(), 9);
  for (int outside : {-1, 18, 200}) {
    MainWindowTestPeer(*f).SelectListChoice(outside);
    EXPECT_EQ(ListChoiceBox()->currentIndex(), -1) << outside;
  }
}

TEST_F(FilterSearchTest, AnEmptyChoiceFallsBackToTheWholeList) {
  State().Settings.HideMonitorSwitching = 1;  // "UeSwitch": choice 9 lists nothing
  State().Settings.HideGreenWaveInputs = 1;
  Load(FilterLog());
  DocState().HiddenEntryCount = 1;
  Pick(9);
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].kind, MsgKind::Information);
  EXPECT_EQ(dialogs.shown[0].buttons, MsgButtons::Ok);
  EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Kein Eintrag gefunden für:\r\r\"Überwachungen schalten\"\r\r"
                                                  "Alle Ereignisse werden angezeigt !"));
  EXPECT_EQ(ListChoiceBox()->currentIndex(), 0);
  EXPECT_EQ(ListChoiceBox()->currentText(), QStringLiteral("Gesamtliste (alle Einträge)"));
  // The whole list without 163, 159 and the code above 650, newest first.
  EXPECT_EQ(Listed(), (std::vector<int>{7, 6, 5, 2, 1}));
  EXPECT_EQ(Doc().EntryCount(), 5);
  // The hidden count of the last list build still shows.
  EXPECT_EQ(StatusPanel(2)->text(), QStringLiteral("5 Einträge + 1 ausgebl."));
}

TEST_F(FilterSearchTest, WhenTheWholeListIsEmptyTooTheGridShowsNoRow) {
  Load({kHeader, Line("700", "08:00:00"), Line("999", "08:00:01")});
  ASSERT_EQ(GridModel()->rowCount(), 2);
  Pick(4);
  EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Kein Eintrag gefunden für:\r\r\"Defekte Lampen\"\r\r"
                                                        "Alle Ereignisse werden angezeigt !")});
  EXPECT_TRUE(Doc().EntryLines().empty());
  EXPECT_EQ(Doc().EntryCount(), 0);
  EXPECT_EQ(GridModel()->rowCount(), 0);
  EXPECT_EQ(StatusPanel(2)->text(), QStringLiteral("0 Einträge"));
  EXPECT_EQ(ListChoiceBox()->currentIndex(), 0);
}

TEST_F(FilterSearchTest, AChoiceOnAnEmptyListIsRefused) {
  State().Settings.DefaultFilterIndex = 3;
  Pick(6);
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].kind, MsgKind::Error);
  EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Leere Liste kann nicht sortiert werden!"));
  EXPECT_EQ(ListChoiceBox()->currentIndex(), 3);
  EXPECT_EQ(Doc().EntryCount(), 0);
  EXPECT_TRUE(Doc().EntryLines().empty());
}

TEST_F(FilterSearchTest, ADefaultChoiceOutsideTheListSelectsNothingAndFiltersTheWholeList) {
  ShowMainWindow();
  State().Settings.DefaultFilterIndex = 20;
  Activate();
  EXPECT_EQ(ListChoiceBox()->currentIndex(), -1);
  // Opening a log with such a default: nothing selected, then the filter
  // takes the whole list without a message.
  Load(FilterLog());
  EXPECT_EQ(ListChoiceBox()->currentIndex(), -1);
  MainWindowTestPeer(*f).ApplyFilter();
  EXPECT_EQ(ListChoiceBox()->currentIndex(), 0);
  EXPECT_EQ(Listed(), (std::vector<int>{7, 6, 5, 4, 3, 2, 1}));
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(FilterSearchTest, ActivationAppliesTheCurrentChoiceAgainWhileRequested) {
  ShowMainWindow();
  Load(FilterLog());
  MainPeer().RefilterPending() = false;
  Activate();
  EXPECT_EQ(Doc().EntryLines().size(), 8u);       // not filtered
  EXPECT_EQ(ListChoiceBox()->currentIndex(), 0);  // the choice the grid shows

  Pick(1);
  State().Settings.HidePreFaultStatus = 1;
  State().Settings.HideMonitorSwitching = 1;
  MainPeer().RefilterPending() = true;
  Activate();
  EXPECT_EQ(Listed(), (std::vector<int>{7, 5, 2, 1}));
  EXPECT_EQ(Doc().EntryCount(), 4);
  EXPECT_EQ(ListChoiceBox()->currentIndex(), 1);
  // Still requested: the next activation applies the choice again, now the
  // whole list that the user picked meanwhile, with the new settings.
  ListChoiceBox()->setCurrentIndex(0);
  emit ListChoiceBox()->activated(0);
  EXPECT_EQ(Listed(), (std::vector<int>{7, 6, 5, 3, 2, 1}));  // without 159 ("UeSwitch")
  State().Settings.HideGreenWaveInputs = 1;
  Activate();
  EXPECT_EQ(Listed(), (std::vector<int>{7, 6, 5, 2, 1}));  // and without 163 ("Syn")
  EXPECT_EQ(ListChoiceBox()->currentIndex(), 0);
  EXPECT_TRUE(MainPeer().RefilterPending());
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(FilterSearchTest, TheBoxNamesTheChoiceTheGridShowsAfterACompanionWindowCloses) {
  State().Settings.PortName = QStringLiteral("-----");
  f->show();
  Pump();
  Load(FilterLog());
  Pick(1);
  const std::vector<int> faults = {7, 5, 2, 1};
  ASSERT_EQ(Listed(), faults);
  const QString caption = QStringLiteral("Störungen während des Betriebs");
  // The window closes, the main window activates again.
  const auto closeAfterShown = [](QWidget* w) { QTimer::singleShot(0, w, [w] { w->close(); }); };
  const struct {
    const char* what;
    std::function<void()> open;
  } companions[] = {
      {"about box",
       [&] {
         closeAfterShown(Windows().aboutBox);
         ShowAbout();
       }},
      {"settings, Abbrechen",
       [&] {
         SpeedButton(7)->click();
         Pump();
         Control<QPushButton>(*Windows().settingsDialog, QStringLiteral("Button1"))->click();
       }},
      {"legend",
       [&] {
         closeAfterShown(Windows().groupStateLegend);
         Windows().groupStateLegend->ShowModal();
       }},
  };
  for (const auto& c : companions) {
    c.open();
    Pump();
    EXPECT_TRUE(f->isEnabled()) << c.what;
    EXPECT_EQ(ListChoiceBox()->currentIndex(), 1) << c.what;
    EXPECT_EQ(ListChoiceBox()->currentText().toStdString(), caption.toStdString()) << c.what;
    EXPECT_EQ(Listed(), faults) << c.what;
    EXPECT_EQ(StatusPanel(2)->text(), QStringLiteral("4 Einträge")) << c.what;
  }
  // A view setting changed while entries are listed: every activation
  // applies the choice that the box names, and the box keeps naming it.
  State().Settings.OldestFirst = 1;
  MainPeer().RefilterPending() = true;
  for (int i = 0; i < 2; ++i) {
    closeAfterShown(Windows().aboutBox);
    ShowAbout();
    Pump();
    EXPECT_EQ(ListChoiceBox()->currentText().toStdString(), caption.toStdString()) << i;
    EXPECT_EQ(Listed(), faults) << i;  // newest first after a choice
  }
  EXPECT_TRUE(dialogs.shown.empty());
  // A default choice outside the list leaves the box empty over the whole
  // list that the list builder made; the activation names that list.
  State().Settings.DefaultFilterIndex = 20;
  MainPeer().RefilterPending() = false;
  Load(FilterLog());
  ASSERT_EQ(ListChoiceBox()->currentIndex(), -1);
  const std::vector<int> whole = Listed();
  closeAfterShown(Windows().aboutBox);
  ShowAbout();
  Pump();
  EXPECT_EQ(ListChoiceBox()->currentIndex(), 0);
  EXPECT_EQ(Listed(), whole);
  // With no entries listed the activation selects the choice of "StörAnz".
  State().Settings.DefaultFilterIndex = 3;
  SpeedButton(1)->click();  // "Neu"
  closeAfterShown(Windows().aboutBox);
  ShowAbout();
  Pump();
  EXPECT_EQ(ListChoiceBox()->currentIndex(), 3);
}

// ---------------------------------------------------------------------------
// Search

// Grid rows (newest first): 1 "Rot A defekt", 2 "Störung Intern",
// 3 "Störung quittiert", 4 "Störung Intern", 5 "Störung Extern".
LineList SearchLog() {
  return {kHeader,
          Line("101", "08:00:01"),
          Line("026", "08:00:02"),
          Line("251", "08:00:03"),
          Line("026", "08:00:04"),
          Line("001", "08:00:05")};
}

class SearchTest : public FilterSearchTest {
 protected:
  void SetUp() override {
    FilterSearchTest::SetUp();
    Load(SearchLog());
    ASSERT_EQ(U(GridModel()->CellBytes(0, 3)), "Rot A defekt");
    ASSERT_EQ(U(GridModel()->CellBytes(1, 3)), "Störung Intern");
  }
  std::vector<QWidget*> Locked() const {
    std::vector<QWidget*> out;
    for (int n : {1, 2, 3, 4, 5, 7, 8, 11, 12}) out.push_back(SpeedButton(n));
    out.push_back(ListChoiceBox());
    return out;
  }
  std::vector<QAction*> LockedMenus() const {
    return {MenuBarItem(QStringLiteral("Datei")), MenuBarItem(QStringLiteral("Tagebuch")),
            MenuBarItem(QStringLiteral("Einstellungen"))};
  }
  void ExpectNotFound(const char* what) {
    ASSERT_EQ(dialogs.shown.size(), 1u) << what;
    EXPECT_EQ(dialogs.shown[0].kind, MsgKind::Plain) << what;
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Suchbegriff nicht gefunden!")) << what;
    EXPECT_TRUE(SearchText()->text().isEmpty()) << what;
    EXPECT_EQ(SearchButton()->text(), QStringLiteral("Suchen")) << what;
    EXPECT_FALSE(SearchButton()->isEnabled()) << what;
    dialogs.shown.clear();
  }
};

TEST_F(FilterSearchTest, SearchingAnEmptyListIsRefused) {
  SpeedButton(12)->click();
  EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Suchen in leerer Liste nicht möglich!")});
  EXPECT_EQ(dialogs.shown.at(0).kind, MsgKind::Error);
  EXPECT_FALSE(box->isVisible());
  EXPECT_FALSE(State().SearchActive);
  EXPECT_TRUE(SpeedButton(12)->isEnabled());
  EXPECT_TRUE(ListChoiceBox()->isEnabled());
}

TEST_F(SearchTest, OpeningLocksTheListCommandsAndStartsAFreshSearch) {
  WholeListRadio()->setChecked(true);
  SearchText()->setText(QStringLiteral("alt"));
  SearchButton()->setText(QStringLiteral("Weitersuchen"));
  Key(Grid(), Qt::Key_F, Qt::ControlModifier);  // Ctrl+F runs the search button
  EXPECT_TRUE(State().SearchActive);
  EXPECT_TRUE(box->isVisible());
  EXPECT_EQ(box->windowTitle(), QStringLiteral("Suchen nach Ereignis"));
  EXPECT_TRUE(box->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_FALSE(box->isModal());
  EXPECT_TRUE(SearchText()->text().isEmpty());
  EXPECT_EQ(SearchButton()->text(), QStringLiteral("Suchen"));
  EXPECT_FALSE(SearchButton()->isEnabled());
  EXPECT_TRUE(EventOnlyRadio()->isChecked());
  for (QWidget* w : Locked()) EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
  for (QAction* a : LockedMenus()) EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
  // Printing, reversing, the other menus and the grid stay usable.
  for (int n : {6, 9}) EXPECT_TRUE(SpeedButton(n)->isEnabled()) << n;
  EXPECT_TRUE(MenuBarItem(QStringLiteral("Drucken"))->isEnabled());
  EXPECT_TRUE(MenuBarItem(QStringLiteral("?"))->isEnabled());
  EXPECT_TRUE(Grid()->isEnabled());
  EXPECT_TRUE(f->isEnabled());
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(SearchTest, OneCharacterCannotBeSearched) {
  SpeedButton(12)->click();
  SearchText()->setText(QStringLiteral("s"));
  EXPECT_FALSE(SearchButton()->isEnabled());
  Key(SearchText(), Qt::Key_Return);
  Key(Grid(), Qt::Key_Return);
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(Current().row(), 0);
  EXPECT_EQ(SearchText()->text(), QStringLiteral("s"));
  SearchText()->setText(QStringLiteral("st"));
  EXPECT_TRUE(SearchButton()->isEnabled());
}

TEST_F(SearchTest, StepsThroughTheHitsDownwardsWithoutWrapping) {
  SpeedButton(12)->click();
  SearchNew(QStringLiteral("stör"));  // capital S folded
  EXPECT_EQ(Current().row(), 1);
  EXPECT_EQ(Current().column(), 3);
  EXPECT_EQ(SearchButton()->text(), QStringLiteral("Weitersuchen"));  // row 1 had none
  EXPECT_EQ(Grid()->selectionBehavior(), QAbstractItemView::SelectRows);
  EXPECT_TRUE(Grid()->selectionModel()->isRowSelected(1, QModelIndex()));
  for (int row : {2, 3, 4}) {
    SearchOn();
    EXPECT_EQ(Current().row(), row);
    EXPECT_EQ(Current().column(), 3);
  }
  EXPECT_TRUE(dialogs.shown.empty());
  SearchOn();
  ExpectNotFound("after the last hit");
  EXPECT_EQ(Current().row(), 4);

  // A new text starts at the top again, and finds row 1.
  SearchNew(QStringLiteral("ROT a"));
  EXPECT_EQ(Current().row(), 0);
  EXPECT_EQ(SearchButton()->text(), QStringLiteral("Suchen"));
  SearchOn();
  ExpectNotFound("no second hit");

  // Continuing from a lower row never looks above it.
  SearchNew(QStringLiteral("intern"));
  EXPECT_EQ(Current().row(), 1);
  Grid()->setCurrentIndex(GridModel()->index(2, 1));
  SearchText()->setText(QStringLiteral("rot a"));  // typed while the box is inactive
  SearchOn();
  ExpectNotFound("no wrap");
}

TEST_F(SearchTest, UmlautsAreNotFolded) {
  SpeedButton(12)->click();
  SearchNew(QStringLiteral("sTÖr"));
  ExpectNotFound("capital umlaut");
  EXPECT_EQ(Current().row(), 0);
}

TEST_F(SearchTest, EventOnlyOrTheWholeList) {
  // A text that stands in "Information (1)" and in no event name.
  std::string info;
  for (int r = 0; r < 5 && info.empty(); ++r) info = GridModel()->CellBytes(r, 7);
  ASSERT_GE(info.size(), 2u);
  const QString text = QString::fromStdString(U(info));
  for (int r = 0; r < 5; ++r) ASSERT_EQ(GridModel()->CellBytes(r, 3).find(info), std::string::npos);

  SpeedButton(12)->click();
  SearchNew(text);
  ExpectNotFound("event only");
  WholeListRadio()->setChecked(true);
  SearchNew(text);
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(Current().column(), 7);
  EXPECT_EQ(GridModel()->CellBytes(Current().row(), 7), info);

  // The whole list also finds dates and times.
  SearchNew(QStringLiteral("08:00:03"));
  EXPECT_EQ(Current().row(), 2);
  EXPECT_EQ(Current().column(), 2);
}

TEST_F(SearchTest, LeavingTheTextFieldRestartsActivatingTheBoxDoesNot) {
  const struct {
    Qt::FocusReason reason;
    bool restart;
  } cases[] = {
      {Qt::MouseFocusReason, true},
      {Qt::TabFocusReason, true},
      {Qt::OtherFocusReason, true},
      {Qt::ActiveWindowFocusReason, false},  // another window became active
  };
  for (const auto& c : cases) {
    RestartPending() = false;
    QFocusEvent out(QEvent::FocusOut, c.reason);
    QApplication::sendEvent(SearchText(), &out);
    EXPECT_EQ(RestartPending(), c.restart) << c.reason;
  }
  RestartPending() = true;
  QEvent activate(QEvent::WindowActivate);
  QApplication::sendEvent(box, &activate);
  EXPECT_FALSE(RestartPending());
}

TEST_F(SearchTest, ClosingReturnsToRowOneAndUnlocks) {
  const struct {
    const char* how;
    std::function<void(FilterSearchTest*)> close;
  } cases[] = {
      {"Esc in the main window",
       [](FilterSearchTest*) { Key(Control<QTableView>(*MainWin(), QStringLiteral("StringGrid1")), Qt::Key_Escape); }},
      {"Esc in the box",
       [](FilterSearchTest*) {
         Key(Control<QLineEdit>(*Windows().searchWindow, QStringLiteral("Edit1")), Qt::Key_Escape);
       }},
      {"Abbrechen",
       [](FilterSearchTest*) { Control<QPushButton>(*Windows().searchWindow, QStringLiteral("Button2"))->click(); }},
      {"close box", [](FilterSearchTest*) { Windows().searchWindow->close(); }},
  };
  for (const auto& c : cases) {
    SpeedButton(9)->setEnabled(false);
    SpeedButton(12)->click();
    WholeListRadio()->setChecked(true);
    SearchNew(QStringLiteral("quittiert"));
    ASSERT_EQ(Current().row(), 2) << c.how;
    c.close(this);
    EXPECT_FALSE(box->isVisible()) << c.how;
    EXPECT_FALSE(State().SearchActive) << c.how;
    EXPECT_EQ(Current().row(), 0) << c.how;
    EXPECT_EQ(Current().column(), 1) << c.how;
    for (QWidget* w : Locked()) EXPECT_TRUE(w->isEnabled()) << c.how << " " << w->objectName().toStdString();
    for (QAction* a : LockedMenus()) EXPECT_TRUE(a->isEnabled()) << c.how << " " << a->text().toStdString();
    EXPECT_TRUE(SpeedButton(9)->isEnabled()) << c.how;
    // Whole rows can be marked again.
    EXPECT_EQ(Grid()->selectionBehavior(), QAbstractItemView::SelectRows) << c.how;
    Pump();
  }
  // With the box closed, Enter and Esc in the main window do nothing.
  EXPECT_FALSE(MainWindowTakes(Qt::Key_Return));
  EXPECT_FALSE(MainWindowTakes(Qt::Key_Escape));
  EXPECT_TRUE(dialogs.shown.empty());
}

}  // namespace
