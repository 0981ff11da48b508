// Each window's key chords as a user presses them: they work whichever of
// the window's controls has the focus (the grid, a combo box, an edit
// field, a button), and a window's chords do nothing in another window.
#include "tests/common/keys.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include "tests/common/controls.h"
#include "tests/common/testprogram.h"
#include "tests/common/testutil.h"
#include "tests/workbench/ui/log_fixture.h"
#include "workbench/ui/fileinfo.h"
#include "workbench/ui/memoryview.h"
#include "workbench/ui/searchwindow.h"
#include "workbench/ui/settingsdialog.h"
#include "workbench/ui/settingsdialog_controls.h"

namespace {

using testutil::Control;
using testutil::Describe;
using testutil::FocusableControls;
using testutil::PressOn;
using testutil::Pump;

constexpr Qt::KeyboardModifiers kShiftCtrl = Qt::ShiftModifier | Qt::ControlModifier;
constexpr Qt::KeyboardModifiers kShiftAltCtrl = Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier;
const QString kNotFound = QStringLiteral("Suchbegriff nicht gefunden!");

class KeysTest : public logtest::MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    // Entries to search and a file whose information can be shown.
    OpenSample();
  }
  void TearDown() override {
    MainWindowFixture::TearDown();
    Pump();
  }

  QTableView* Grid() const { return Control<QTableView>(*f, QStringLiteral("StringGrid1")); }
  QWidget* SearchBox() const { return Windows().searchWindow; }
  QLineEdit* SearchText() const { return Control<QLineEdit>(*SearchBox(), QStringLiteral("Edit1")); }
  QWidget* MemoryView() const { return Windows().memoryView; }

  // Whether `press` shows the modal file information window (which is
  // closed again at once).
  static bool ShowsFileInfo(const std::function<void()>& press) {
    QWidget* info = Windows().fileInfoWindow;
    bool shown = false;
    QObject whileShown;  // the check runs in the window's modal loop or not at all
    QTimer::singleShot(0, &whileShown, [info, &shown] {
      shown = info->isVisible();
      info->close();
    });
    press();
    return shown;
  }
  // The search box with a text that no entry holds.
  void OpenSearchFor(const QString& text) {
    Control<QToolButton>(*f, QStringLiteral("SpeedButton12"))->click();
    ASSERT_TRUE(SearchBox()->isVisible());
    SearchText()->setText(text);
    dialogs.shown.clear();
  }
  void CloseSearch() {
    SearchBox()->close();
    Pump();
  }
};

TEST_F(KeysTest, TheMainWindowsChordsWorkWhicheverOfItsControlsHasTheFocus) {
  const QList<QWidget*> controls = FocusableControls(*f);
  ASSERT_TRUE(controls.contains(Grid()));
  ASSERT_TRUE(controls.contains(Control<QWidget>(*f, QStringLiteral("ComboBox1"))));
  for (QWidget* c : controls) {
    SCOPED_TRACE(Describe(c));
    PressOn(c, Qt::Key_F3, kShiftCtrl);
    EXPECT_TRUE(MemoryView()->isVisible());
    MemoryView()->close();

    EXPECT_TRUE(ShowsFileInfo([c] { PressOn(c, Qt::Key_D, kShiftAltCtrl); }));

    PressOn(c, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(SearchBox()->isVisible());
    EXPECT_TRUE(State().SearchActive);
    // While the box is open, Enter and Esc in the main window are its
    // buttons; the controls that the search locks cannot have the focus.
    if (c->isEnabled()) {
      SearchText()->setText(QStringLiteral("zz"));
      dialogs.shown.clear();
      PressOn(c, Qt::Key_Return);
      EXPECT_EQ(dialogs.texts(), QStringList{kNotFound});
      PressOn(c, Qt::Key_Escape);
      EXPECT_FALSE(SearchBox()->isVisible());
      EXPECT_FALSE(State().SearchActive);
    }
    CloseSearch();
    dialogs.shown.clear();
  }
}

TEST_F(KeysTest, EnterAndEscWithModifiersAreTheSearchBoxsButtonsToo) {
  for (const Qt::KeyboardModifiers mods : {Qt::KeyboardModifiers(Qt::ShiftModifier), kShiftAltCtrl}) {
    SCOPED_TRACE(mods.toInt());
    OpenSearchFor(QStringLiteral("zz"));
    PressOn(Grid(), Qt::Key_Enter, mods);
    EXPECT_EQ(dialogs.texts(), QStringList{kNotFound});
    PressOn(Grid(), Qt::Key_Escape, mods);
    EXPECT_FALSE(SearchBox()->isVisible());
    CloseSearch();
  }
}

TEST_F(KeysTest, TheMainWindowsChordsDoNothingInItsCompanionWindows) {
  // The memory view is open beside the enabled main window.
  PressOn(Grid(), Qt::Key_F3, kShiftCtrl);
  ASSERT_TRUE(MemoryView()->isVisible());
  ASSERT_FALSE(FocusableControls(*MemoryView()).isEmpty());
  for (QWidget* c : FocusableControls(*MemoryView())) {
    SCOPED_TRACE(Describe(c));
    EXPECT_FALSE(ShowsFileInfo([c] { PressOn(c, Qt::Key_D, kShiftAltCtrl); }));
    PressOn(c, Qt::Key_F, Qt::ControlModifier);
    EXPECT_FALSE(SearchBox()->isVisible());
    // Enter and Esc there are not the open search box's.
    OpenSearchFor(QStringLiteral("zz"));
    PressOn(c, Qt::Key_Return);
    PressOn(c, Qt::Key_Escape);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_TRUE(SearchBox()->isVisible());
    CloseSearch();
  }
  MemoryView()->close();
  // In the open search box.
  OpenSearchFor(QStringLiteral("zz"));
  for (QWidget* c : FocusableControls(*SearchBox())) {
    SCOPED_TRACE(Describe(c));
    PressOn(c, Qt::Key_F3, kShiftCtrl);
    EXPECT_FALSE(MemoryView()->isVisible());
    EXPECT_FALSE(ShowsFileInfo([c] { PressOn(c, Qt::Key_D, kShiftAltCtrl); }));
  }
  CloseSearch();
}

TEST_F(KeysTest, EscClosesTheSearchBoxWhicheverOfItsControlsHasTheFocus) {
  OpenSearchFor(QString());
  const QList<QWidget*> controls = FocusableControls(*SearchBox());
  ASSERT_TRUE(controls.contains(SearchText()));
  ASSERT_GE(controls.size(), 4);  // the text field, a button, the options
  for (QWidget* c : controls) {
    SCOPED_TRACE(Describe(c));
    OpenSearchFor(QString());
    PressOn(c, Qt::Key_Escape);
    EXPECT_FALSE(SearchBox()->isVisible());
    EXPECT_FALSE(State().SearchActive);
    Pump();
  }
}

TEST_F(KeysTest, EnterInTheSearchTextSearches) {
  OpenSearchFor(QStringLiteral("zz"));
  PressOn(SearchText(), Qt::Key_Return);
  EXPECT_EQ(dialogs.texts(), QStringList{kNotFound});
  CloseSearch();
}

class SettingsKeysTest : public KeysTest {
 protected:
  void SetUp() override {
    KeysTest::SetUp();
    dlg = Windows().settingsDialog;
    helpConnection = QObject::connect(dlg, &SettingsDialog::helpRequested, dlg, [this] { ++helpAsked; });
  }
  void TearDown() override {
    QObject::disconnect(helpConnection);
    KeysTest::TearDown();
  }
  QTabWidget* Tabs() const { return dlg->findChild<QTabWidget*>(); }
  bool Shown(int tab) const { return Tabs()->isTabVisible(tab); }

  SettingsDialog* dlg = nullptr;
  QMetaObject::Connection helpConnection;
  int helpAsked = 0;
};

TEST_F(SettingsKeysTest, TheDialogsChordsWorkWhicheverOfItsControlsHasTheFocus) {
  Control<QToolButton>(*f, QStringLiteral("SpeedButton7"))->click();
  ASSERT_TRUE(dlg->isVisible());
  // The hidden tabs shown, their controls too.
  Tabs()->setTabVisible(settingsdialog::kTabWorkshop, true);
  Tabs()->setTabVisible(settingsdialog::kTabService, true);
  int pressed = 0;
  for (int tab = 0; tab < Tabs()->count(); ++tab) {
    Tabs()->setCurrentIndex(tab);
    for (QWidget* c : FocusableControls(*dlg)) {
      SCOPED_TRACE(testing::Message() << "tab " << tab << " " << Describe(c));
      ++pressed;
      Tabs()->setTabVisible(settingsdialog::kTabWorkshop, false);
      Tabs()->setTabVisible(settingsdialog::kTabService, false);
      PressOn(c, Qt::Key_W, Qt::ControlModifier);
      EXPECT_TRUE(Shown(settingsdialog::kTabWorkshop));
      EXPECT_FALSE(Shown(settingsdialog::kTabService));
      PressOn(c, Qt::Key_S, kShiftAltCtrl);
      EXPECT_TRUE(Shown(settingsdialog::kTabService));
      const int before = helpAsked;
      PressOn(c, Qt::Key_F1);
      EXPECT_EQ(helpAsked, before + 1);
      Tabs()->setCurrentIndex(tab);
    }
  }
  EXPECT_GE(pressed, 20);
  EXPECT_TRUE(dialogs.shown.empty()) << dialogs.texts().join(" | ").toStdString();
  Control<QWidget>(*dlg, QStringLiteral("Button1"))->setFocus();
  dlg->close();
}

TEST_F(SettingsKeysTest, TheDialogsChordsDoNothingInTheMainWindow) {
  PressOn(Grid(), Qt::Key_F1);
  PressOn(Grid(), Qt::Key_W, Qt::ControlModifier);
  PressOn(Grid(), Qt::Key_S, kShiftAltCtrl);
  EXPECT_EQ(helpAsked, 0);
  EXPECT_FALSE(Shown(settingsdialog::kTabWorkshop));
  EXPECT_FALSE(Shown(settingsdialog::kTabService));
}

}  // namespace
