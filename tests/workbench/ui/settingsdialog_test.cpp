// The settings dialog "Programmeinstellungen" and its reset question
// "Bitte bestätigen": loading the controls, storing with "OK", leaving with
// "Abbrechen", the tab resets, the hidden tabs and their key chords, the
// list-choice request to the main window and the main window's state
// around the dialog.
#include "workbench/ui/settingsdialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <utility>

#include "platform/core/bytes.h"
#include "platform/core/settingsstore.h"
#include "platform/core/systeminfo.h"
#include "serialport/core/portlist.h"
#include "serialport/ui/sercombobox.h"
#include "tests/common/controls.h"
#include "tests/common/ptypair.h"
#include "tests/common/settingsdialog_peer.h"
#include "tests/common/testprogram.h"
#include "tests/common/testutil.h"
#include "tests/support/scripteddialogs.h"
#include "workbench/ui/confirmationdialog.h"
#include "workbench/ui/mainwindow.h"
#include "workbench/ui/settingsdialog_controls.h"

namespace {

// Every value that "OK" writes, in its order.
const char* const kStoredNames[] = {
    "Pfad",        "Port",     "Data 2",   "Portdata",   "Pages",           "Color",         "Flat",
    "Service",     "Zähler 1", "Zähler 2", "Zähler 3",   "Telegramm",       "System",        "Meldung 1",
    "Meldung 2",   "DSort",    "Status",   "Screen",     "UeSwitch",        "Syn",           "Sisi_1",
    "Sisi_2",      "Sisi_3",   "Sisi_4",   "Bedienterm", "Dr_1_Page",       "Telegramminfo", "DatErr",
    "StörAnz",     "StAus",    "Sendtype", "Clientype",  "Bodytype",        "Name",          "Firma",
    "Phone",       "Fax",      "Email",    "Provider",   "Mailserver",      "Mailport",      "Mailkennung",
    "ServiceMail", "Auth",     "Data",     "Data 1",     "Karteninfo Sisi",
};

// The plain check boxes: number, stored value, field.
struct BoxCase {
  int n;
  const char* name;
  // Member pointer into ProgramSettings, so one loop can clear, set and read any box's setting
  // through S().*field without naming the member.
  uint8_t ProgramSettings::*field;
};
// Twenty-one boxes whose checked state is stored as "1" or "0". CheckBox3 and CheckBox13 are left
// out: they show the workshop and service tabs, and when checked they store other values, such as
// "56" for "System" in UncheckingTheWorkshopBoxHidesTheTabFromTheNextOpening.
const BoxCase kBoxes[] = {
    {1, "Flat", &ProgramSettings::FlatButtons},
    {2, "DSort", &ProgramSettings::OldestFirst},
    {4, "Auth", &ProgramSettings::MailAuth},
    {5, "Sendtype", &ProgramSettings::MailSendType},
    {6, "Bodytype", &ProgramSettings::MailBodyType},
    {7, "Status", &ProgramSettings::HidePreFaultStatus},
    {8, "UeSwitch", &ProgramSettings::HideMonitorSwitching},
    {9, "Syn", &ProgramSettings::HideGreenWaveInputs},
    {10, "DatErr", &ProgramSettings::ShowFaultyRecords},
    {11, "Karteninfo Sisi", &ProgramSettings::HideCardNumber},
    {12, "Meldung 1", &ProgramSettings::ShowLogByteCount},
    {14, "Meldung 2", &ProgramSettings::ShowSystemInfoReply},
    {15, "StAus", &ProgramSettings::HideFailureStatus},
    {16, "Telegramm", &ProgramSettings::ShowEventNumber},
    {17, "Sisi_1", &ProgramSettings::HideLampTestCardLogic},
    {18, "Sisi_2", &ProgramSettings::HideLampTestGroupLogic},
    {19, "Sisi_3", &ProgramSettings::HideLampTestSkippedChecks},
    {20, "Sisi_4", &ProgramSettings::HideLampTestUncheckedMonitors},
    {21, "Bedienterm", &ProgramSettings::HideTerminalEntries},
    {22, "Dr_1_Page", &ProgramSettings::AskPrintLegend},
    {23, "Telegramminfo", &ProgramSettings::ExtendedTelegramView},
};

// A control of a window by its object name.
template <class T>
T* Ctl(const QWidget& window, const QString& name) {
  // Looks the control up by object name within the window. The caller fixes the expected Qt type
  // through T.
  return testutil::Control<T>(window, name);
}
// The control of the settings dialog that shows `setting`, by the dialog's
// table of settings and controls.
template <class T, class F>
T* Shows(const QWidget& dialog, F ProgramSettings::*setting) {
  // Takes the object name from settingsdialog::ControlName, so a test breaks if the dialog's table
  // binds the setting to another control. It does not hang on an object name written into the
  // test.
  return testutil::Control<T>(dialog, settingsdialog::ControlName(setting));
}
// Only for the uint8_t settings that a plain check box shows. Other setting types go through Shows
// with their own control type.
QCheckBox* Box(const QWidget& dialog, uint8_t ProgramSettings::*setting) { return Shows<QCheckBox>(dialog, setting); }
// The settings dialog's other controls.
QTabWidget* Tabs(const QWidget& d) { return Ctl<QTabWidget>(d, "PageControl1"); }
QPushButton* ResetButton(const QWidget& d) { return Ctl<QPushButton>(d, "Button4"); }   // "Löschen"
QPushButton* CancelButton(const QWidget& d) { return Ctl<QPushButton>(d, "Button1"); }  // "Abbrechen"
QPushButton* OkButton(const QWidget& d) { return Ctl<QPushButton>(d, "Button2"); }      // "OK"
QRadioButton* OpenMailProgramRadio(const QWidget& d) { return Ctl<QRadioButton>(d, "RadioButton1"); }
QRadioButton* SendInBackgroundRadio(const QWidget& d) { return Ctl<QRadioButton>(d, "RadioButton2"); }
// "25 (Netbook)", "40 (Standard)", "50".
QRadioButton* RowsRadio(const QWidget& d, int rows) {
  // Any row count other than 25 or 40 selects RadioButton5. For example, RowsRadio(d, 50) and
  // RowsRadio(d, 0) both give the "50" button.
  return Ctl<QRadioButton>(d, rows == 25 ? "RadioButton3" : rows == 40 ? "RadioButton4" : "RadioButton5");
}
QLabel* UsbValueLabel(const QWidget& d) { return Ctl<QLabel>(d, "Label17"); }
// The reset question's controls.
QRadioButton* CurrentTabRadio(const QWidget& q) { return Ctl<QRadioButton>(q, "RadioButton1"); }
QRadioButton* AllTabsRadio(const QWidget& q) { return Ctl<QRadioButton>(q, "RadioButton2"); }
QPushButton* QuestionResetButton(const QWidget& q) { return Ctl<QPushButton>(q, "Button1"); }   // "Löschen"
QPushButton* QuestionCancelButton(const QWidget& q) { return Ctl<QPushButton>(q, "Button2"); }  // "Abbrechen"

// Opens a new SettingsStore on each call, so it reads what is in the store, not a field of
// ProgramSettings.
QString Stored(const char* name) { return SettingsStore(kSettingsKeyPath).readString(QString::fromUtf8(name)); }

// Snapshot of every name that "OK" writes, plus "Ini" and "Version", which "OK" does not write.
// Tests compare two snapshots to prove that nothing at all was stored, or that these two stayed as
// they were.
QMap<QString, QString> StoredAll() {
  QMap<QString, QString> out;
  SettingsStore store(kSettingsKeyPath);
  for (const char* n : kStoredNames) out[QString::fromUtf8(n)] = store.readString(QString::fromUtf8(n));
  for (const char* n : {"Ini", "Version"}) out[QString::fromUtf8(n)] = store.readString(QString::fromUtf8(n));
  return out;
}

// Answers the colour and folder choosers.
class ScriptedPickers : public SettingsPickers {
 public:
  // Registers this object as the SettingsPickers instance for its lifetime and clears it in the
  // destructor. The fixture owns one, so every test's chooser calls end here.
  ScriptedPickers() { setInstance(this); }
  ~ScriptedPickers() override { setInstance(nullptr); }
  // Records the colour the dialog offered as the start value and answers with the preset colour.
  // The test can then check both what was asked and how the dialog takes the answer.
  QColor chooseColor(const QColor& initial, QWidget*) override {
    colorAsked = initial;
    return color;
  }
  // Same as chooseColor for the folder chooser. An empty folder is simply returned as the answer.
  QString chooseFolder(const QString& initial, QWidget*) override {
    folderAsked = initial;
    return folder;
  }
  QColor color;  // invalid: cancelled
  QString folder;
  QColor colorAsked;
  QString folderAsked;
};

// Each test starts the whole program with scripted message boxes and a scripted port list. It
// reaches the dialog and its reset question through the program's window set, and stops the
// program in TearDown.
class SettingsDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Removing the settings file before the program starts makes every test load from the same
    // empty store. No values are left over from an earlier test.
    QFile::remove(SettingsStore::filePath());
    StartProgram(dialogs);
    ASSERT_NE(MainWin(), nullptr);
    // The dialog and the reset question exist from program start. Tests show and hide them; they
    // never create them.
    dlg = Windows().settingsDialog;
    ASSERT_NE(dlg, nullptr);
    resetQuestion = Windows().confirmationDialog;
    ASSERT_NE(resetQuestion, nullptr);
    dialogs.shown.clear();  // the first-start warning
  }
  void TearDown() override { StopProgram(); }

  // The live settings object the dialog loads from on opening and writes into on "OK". Tests set
  // fields here before Open() to choose what the controls show.
  ProgramSettings& S() { return State().Settings; }
  // The settings command, as the main window runs it.
  void Open() {
    // Goes through the main window's toolbar button, so the main window's own steps around opening
    // run too, such as its busy-port scan and disabling itself.
    testutil::Control<QToolButton>(*MainWin(), "SpeedButton7")->click();
    ASSERT_TRUE(dlg->isVisible());
  }
  // "Löschen" in the dialog, then the choice and "Löschen" in confirmationDialog.
  void Reset(bool allTabs) {
    // While the question is shown, the dialog must be disabled, and it must be enabled again once
    // "Löschen" is answered. The asserts check both sides of that rule.
    ResetButton(*dlg)->click();
    ASSERT_TRUE(resetQuestion->isVisible());
    EXPECT_FALSE(dlg->isEnabled());
    (allTabs ? AllTabsRadio(*resetQuestion) : CurrentTabRadio(*resetQuestion))->setChecked(true);
    QuestionResetButton(*resetQuestion)->click();
    EXPECT_FALSE(resetQuestion->isVisible());
    EXPECT_TRUE(dlg->isEnabled());
  }
  // Entering or leaving a field as the window sees it.
  static void Focus(QWidget* w, QEvent::Type type, Qt::FocusReason reason = Qt::TabFocusReason) {
    // The event goes straight to the widget through sendEvent, so the dialog's reaction to
    // entering or leaving a field runs without a visible window or real focus.
    QFocusEvent ev(type, reason);
    QApplication::sendEvent(w, &ev);
  }
  // Returns true only if the event was delivered and accepted. TheHelpKeyIsHandedOn relies on this
  // to show that F1 is taken. The target is the sender-name edit, so the key has to pass the
  // dialog's handling on its way.
  bool Key(int key, Qt::KeyboardModifiers mods) {
    QKeyEvent ev(QEvent::KeyPress, key, mods);
    return QApplication::sendEvent(Shows<QLineEdit>(*dlg, &ProgramSettings::SenderName), &ev) && ev.isAccepted();
  }

  // One free port (a pseudo-terminal) and one without a device, which the
  // busy-port scan lists as busy.
  testutil::PtyPair pty;
  // Declared after pty because it reads pty.portName() when it is built. Members are initialised
  // in declaration order, so the order here matters.
  std::vector<std::string> installed{pty.portName(), "ttyZ9"};
  // The lambda reads installed each time the port list is asked for, so a test may change
  // installed before opening the dialog. It captures this, so it must not be called after the
  // fixture is gone.
  ScopedSerPortLister lister{[this] { return installed; }};
  ScriptedDialogs dialogs;
  ScriptedPickers pickers;
  SettingsDialog* dlg = nullptr;
  ConfirmationDialog* resetQuestion = nullptr;
};

// The table of the dialog binds each setting to the control of its object
// name; the tests below reach the controls through that table.
TEST(SettingsDialogControlTable, EachSettingIsShownByTheControlOfItsName) {
  using PS = ProgramSettings;
  // Forty-six settings, each paired with the object name of the control that shows it. Two
  // settings, StoredVersion and MaskMailPassword, have no control, so they are not in the list.
  const std::pair<settingsdialog::SettingField, const char*> expected[] = {
      {&PS::PortName, "SerComboBox1"},
      {&PS::SystemInfoReadCount, "TrackBar4"},
      {&PS::DataDirectory, "DirectoryListBox1"},
      {&PS::MaxPrintPages, "SpinEdit1"},
      {&PS::ReadOutSizeDelay, "TrackBar1"},
      {&PS::SystemInfoDelay, "TrackBar2"},
      {&PS::CommandDelay, "TrackBar3"},
      {&PS::ListColor, "Panel1"},
      {&PS::FlatButtons, "CheckBox1"},
      {&PS::OldestFirst, "CheckBox2"},
      {&PS::ShowWorkshopTab, "CheckBox3"},
      {&PS::MailAuth, "CheckBox4"},
      {&PS::MailSendType, "CheckBox5"},
      {&PS::MailBodyType, "CheckBox6"},
      {&PS::HidePreFaultStatus, "CheckBox7"},
      {&PS::HideMonitorSwitching, "CheckBox8"},
      {&PS::HideGreenWaveInputs, "CheckBox9"},
      {&PS::ShowFaultyRecords, "CheckBox10"},
      {&PS::DefaultFilterIndex, "ComboBox2"},
      {&PS::HideCardNumber, "CheckBox11"},
      {&PS::ShowLogByteCount, "CheckBox12"},
      {&PS::ShowServiceTab, "CheckBox13"},
      {&PS::ShowSystemInfoReply, "CheckBox14"},
      {&PS::HideFailureStatus, "CheckBox15"},
      {&PS::ShowEventNumber, "CheckBox16"},
      {&PS::HideLampTestCardLogic, "CheckBox17"},
      {&PS::HideLampTestGroupLogic, "CheckBox18"},
      {&PS::HideLampTestSkippedChecks, "CheckBox19"},
      {&PS::HideLampTestUncheckedMonitors, "CheckBox20"},
      {&PS::HideTerminalEntries, "CheckBox21"},
      {&PS::AskPrintLegend, "CheckBox22"},
      {&PS::ExtendedTelegramView, "CheckBox23"},
      {&PS::MailClientType, "RadioButton1"},
      {&PS::ScreenSize, "RadioButton3"},
      {&PS::SenderName, "LabeledEdit1"},
      {&PS::SenderCompany, "LabeledEdit2"},
      {&PS::SenderPhone, "LabeledEdit3"},
      {&PS::SenderFax, "LabeledEdit4"},
      {&PS::SenderEmail, "LabeledEdit5"},
      {&PS::MailProvider, "ComboBox1"},
      {&PS::MailServer, "Edit1"},
      {&PS::MailPort, "LabeledEdit6"},
      {&PS::MailUserId, "LabeledEdit7"},
      {&PS::ServiceMailAddress, "LabeledEdit8"},
      {&PS::MailPassword, "LabeledEdit9"},
      {&PS::ReadOutLimitKb, "ComboBox3"},
  };
  for (const auto& [setting, name] : expected)
    EXPECT_EQ(settingsdialog::ControlName(setting).toStdString(), std::string(name));
  // Equal sizes prove the dialog's table has no entry beyond those listed here. Together with the
  // loop, this makes the mapping exact in both directions.
  EXPECT_EQ(settingsdialog::SettingControls().size(), std::size(expected));
  // Settings without a control of their own.
  EXPECT_TRUE(settingsdialog::ControlName(&PS::StoredVersion).isEmpty());
  EXPECT_TRUE(settingsdialog::ControlName(&PS::MaskMailPassword).isEmpty());
}

TEST_F(SettingsDialogTest, WindowsCarryTheirCaptionsTabsAndButtons) {
  EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Programmeinstellungen"));
  // The dialog is flagged to enable the main window again when it closes.
  // TheMainWindowIsEnabledAgainHoweverTheDialogCloses checks the effect.
  EXPECT_TRUE(dlg->reenablesMain());
  ASSERT_EQ(Tabs(*dlg)->count(), 4);
  QStringList tabs;
  for (int i = 0; i < 4; ++i) tabs << Tabs(*dlg)->tabText(i);
  EXPECT_EQ(tabs, (QStringList{"Allgemein", "Erweitert", "Werkstatt", "Service"}));
  EXPECT_EQ(ResetButton(*dlg)->text(), QStringLiteral("Löschen"));
  EXPECT_EQ(CancelButton(*dlg)->text(), QStringLiteral("Abbrechen"));
  EXPECT_EQ(OkButton(*dlg)->text(), QStringLiteral("OK"));
  EXPECT_EQ(resetQuestion->windowTitle(), QStringLiteral("Bitte bestätigen"));
  EXPECT_EQ(CurrentTabRadio(*resetQuestion)->text(), QStringLiteral("aktuelle Karteikarte"));
  EXPECT_EQ(AllTabsRadio(*resetQuestion)->text(), QStringLiteral("alle Karteikarten"));
  // "aktuelle Karteikarte" is the default choice. A plain "Löschen" then "Löschen" therefore
  // resets only the tab that is in front.
  EXPECT_TRUE(CurrentTabRadio(*resetQuestion)->isChecked());
  // Captions with their own spelling and blanks.
  EXPECT_EQ(Box(*dlg, &ProgramSettings::MailSendType)->text(),
            QStringLiteral("E-Mailversand über externes E-Mailprogranmm"));
  EXPECT_EQ(Box(*dlg, &ProgramSettings::MailBodyType)->text(), QStringLiteral("Keinen  Servicetext in Email einfügen"));
  EXPECT_EQ(Box(*dlg, &ProgramSettings::HideCardNumber)->text(),
            QStringLiteral("Test Grün/Grünverroegelung - Karteninfo "));
  EXPECT_EQ(Box(*dlg, &ProgramSettings::AskPrintLegend)->text(), QStringLiteral("Abfrage Legende drucken "));
  EXPECT_EQ(Box(*dlg, &ProgramSettings::ExtendedTelegramView)->text(), QStringLiteral("Erweiterte Telgegrammanzeige"));
  // The port box carries its object name.
  EXPECT_EQ(Windows().settingsDialog->findChild<TSerComboBox*>(QStringLiteral("SerComboBox1")),
            Shows<TSerComboBox>(*dlg, &ProgramSettings::PortName));
}

// One pass per box. All boxes are set to 0, then only this box is set to 1. A box wired to another
// box's setting or stored name then shows up as a mismatch in both the loading and the storing
// checks.
TEST_F(SettingsDialogTest, EachCheckBoxLoadsAndStoresItsOwnValue) {
  for (const BoxCase& c : kBoxes) {
    SCOPED_TRACE(c.name);
    // All boxes are cleared on every pass, because the previous pass's "OK" wrote its own box back
    // as 1.
    for (const BoxCase& o : kBoxes) S().*o.field = 0;
    S().*c.field = 1;
    Open();
    for (const BoxCase& o : kBoxes)
      EXPECT_EQ(Ctl<QCheckBox>(*dlg, QStringLiteral("CheckBox%1").arg(o.n))->isChecked(), o.n == c.n) << o.n;
    OkButton(*dlg)->click();
    ASSERT_FALSE(dlg->isVisible());
    for (const BoxCase& o : kBoxes) {
      // Each stored value must be exactly "1" or "0", and the field must follow the same value, so
      // "OK" updates the store and ProgramSettings together.
      EXPECT_EQ(Stored(o.name), o.n == c.n ? QStringLiteral("1") : QStringLiteral("0")) << o.name;
      EXPECT_EQ(S().*o.field, o.n == c.n ? 1 : 0) << o.name;
    }
  }
}

// Loads one non-default value into every other kind of control. Each is then checked for what is
// shown, including the text labels derived from the values.
TEST_F(SettingsDialogTest, OtherControlsLoadTheirSettings) {
  S().DataDirectory = QDir::tempPath();
  S().SystemInfoReadCount = 80;
  S().MaxPrintPages = 12;
  // The colour is kept as a name text. "clRed" must come out as Qt red, both in the dialog's
  // colour and in the panel's background.
  S().ListColor = QStringLiteral("clRed");
  // MailClientType 1 selects "send in background" (RadioButton2). In
  // OkStoresTheControlsAndLeavesMarkerAndVersionAlone, the same radio stores "Clientype" as "1".
  S().MailClientType = 1;
  S().DefaultFilterIndex = 5;
  // ScreenSize maps to the row radios: 1 selects 25, 2 selects 40 and 3 selects 50. The stored
  // "Screen" values in the OK and reset tests follow the same mapping.
  S().ScreenSize = 3;
  S().ReadOutLimitKb = 50;
  S().MailProvider = 2;
  S().MailServer = QStringLiteral("mail.example.org");
  S().MailPort = 587;
  S().MailUserId = QStringLiteral("user");
  S().MailPassword = QStringLiteral("geheim");
  S().ServiceMailAddress = QStringLiteral("dienst@example.org");
  S().SenderName = QStringLiteral("Name");
  S().SenderCompany = QStringLiteral("Firma");
  S().SenderPhone = QStringLiteral("Tel");
  S().SenderFax = QStringLiteral("Fax");
  S().SenderEmail = QStringLiteral("a@b.de");
  S().ReadOutSizeDelay = 300;
  S().SystemInfoDelay = 20;
  S().CommandDelay = 1500;
  Open();
  EXPECT_EQ(Shows<QLineEdit>(*dlg, &ProgramSettings::DataDirectory)->text(), QDir::tempPath());
  EXPECT_EQ(Shows<QSlider>(*dlg, &ProgramSettings::SystemInfoReadCount)->value(), 80);
  EXPECT_EQ(UsbValueLabel(*dlg)->text(), QStringLiteral("USB-Wert (80)"));
  EXPECT_EQ(Shows<QSpinBox>(*dlg, &ProgramSettings::MaxPrintPages)->value(), 12);
  EXPECT_EQ(SettingsDialogTestPeer(*dlg).ListColor(), QColor(Qt::red));
  EXPECT_EQ(Shows<QFrame>(*dlg, &ProgramSettings::ListColor)->palette().color(QPalette::Window), QColor(Qt::red));
  EXPECT_TRUE(SendInBackgroundRadio(*dlg)->isChecked());
  // The filter box has the same items as the main window's ComboBox1. Item 17 is compared as a
  // sample, so index 5 means the same choice in both windows.
  ASSERT_EQ(Shows<QComboBox>(*dlg, &ProgramSettings::DefaultFilterIndex)->count(),
            testutil::Control<QComboBox>(*MainWin(), "ComboBox1")->count());
  EXPECT_EQ(Shows<QComboBox>(*dlg, &ProgramSettings::DefaultFilterIndex)->itemText(17),
            testutil::Control<QComboBox>(*MainWin(), "ComboBox1")->itemText(17));
  EXPECT_EQ(Shows<QComboBox>(*dlg, &ProgramSettings::DefaultFilterIndex)->currentIndex(), 5);
  EXPECT_TRUE(RowsRadio(*dlg, 50)->isChecked());
  EXPECT_EQ(Shows<QComboBox>(*dlg, &ProgramSettings::ReadOutLimitKb)->currentText(), QStringLiteral("50"));
  EXPECT_EQ(Shows<QComboBox>(*dlg, &ProgramSettings::MailProvider)->currentIndex(), 2);
  EXPECT_EQ(Shows<QLineEdit>(*dlg, &ProgramSettings::MailServer)->text(), QStringLiteral("mail.example.org"));
  EXPECT_FALSE(
      Shows<QLineEdit>(*dlg, &ProgramSettings::MailServer)->isEnabled());  // only for "Benutzerdefinierte Einstellung"
  EXPECT_EQ(Shows<QLineEdit>(*dlg, &ProgramSettings::MailPort)->text(), QStringLiteral("587"));
  EXPECT_EQ(Shows<QLineEdit>(*dlg, &ProgramSettings::MailUserId)->text(), QStringLiteral("user"));
  EXPECT_EQ(Shows<QLineEdit>(*dlg, &ProgramSettings::MailPassword)->text(), QStringLiteral("geheim"));
  EXPECT_FALSE(SettingsDialogTestPeer(*dlg).PasswordMasked());
  EXPECT_EQ(Shows<QLineEdit>(*dlg, &ProgramSettings::ServiceMailAddress)->text(), QStringLiteral("dienst@example.org"));
  // The service mail address is loaded but kept out of sight.
  EXPECT_FALSE(Shows<QLineEdit>(*dlg, &ProgramSettings::ServiceMailAddress)->isVisible());
  const QStringList edits{Shows<QLineEdit>(*dlg, &ProgramSettings::SenderName)->text(),
                          Shows<QLineEdit>(*dlg, &ProgramSettings::SenderCompany)->text(),
                          Shows<QLineEdit>(*dlg, &ProgramSettings::SenderPhone)->text(),
                          Shows<QLineEdit>(*dlg, &ProgramSettings::SenderFax)->text(),
                          Shows<QLineEdit>(*dlg, &ProgramSettings::SenderEmail)->text()};
  EXPECT_EQ(edits, (QStringList{"Name", "Firma", "Tel", "Fax", "a@b.de"}));
  EXPECT_EQ(Shows<QSlider>(*dlg, &ProgramSettings::ReadOutSizeDelay)->value(), 300);
  EXPECT_EQ(Ctl<QLabel>(*dlg, "Label6")->text(), QStringLiteral("Sendepause vor Logbytes: (300) mS"));
  EXPECT_EQ(Ctl<QLabel>(*dlg, "Label10")->text(), QStringLiteral("Pause nach SysInfo: (20) mS"));
  EXPECT_EQ(Ctl<QLabel>(*dlg, "Label14")->text(), QStringLiteral("Pause nach Comport Puffer leeren: (1500) mS"));
  // The dialog opens on the general tab.
  EXPECT_EQ(Tabs(*dlg)->currentIndex(), settingsdialog::kTabGeneral);
}

// Besides the plain store, this covers the values that "OK" corrects, the port box, the custom
// mail provider and the password encoding. "Ini" and "Version" are not in kStoredNames, so "OK"
// must leave them as found.
TEST_F(SettingsDialogTest, OkStoresTheControlsAndLeavesMarkerAndVersionAlone) {
  {
    SettingsStore store(kSettingsKeyPath);
    // A value written into the store before opening. It must read the same after "OK".
    store.writeString(QStringLiteral("Ini"), QStringLiteral("355"));
    store.flush();
  }
  S().StoredVersion = QStringLiteral("9.99");  // never written by the dialog
  // ReadOutLimitKb 300 is not an item of the limit box. The box then shows "150", and "OK" stores
  // "150" and sets the field to 150.
  S().ReadOutLimitKb = 300;                    // no such item: "150"
  // SystemInfoReadCount 300 lies past the slider's end. The slider shows 100, so "OK" stores
  // "Portdata" as "100".
  S().SystemInfoReadCount = 300;               // beyond the track bar: 100
  S().ReadOutSizeDelay = 1999;
  Open();
  // The port must be listed before SetText can select it, so this assert guards the following
  // line.
  ASSERT_GE(Shows<TSerComboBox>(*dlg, &ProgramSettings::PortName)->findText(QStringLiteral("ttyZ9")), 0);
  Shows<TSerComboBox>(*dlg, &ProgramSettings::PortName)->SetText(QStringLiteral("ttyZ9"));
  Shows<QSpinBox>(*dlg, &ProgramSettings::MaxPrintPages)->setValue(17);
  Shows<QSlider>(*dlg, &ProgramSettings::SystemInfoDelay)->setValue(700);
  Shows<QSlider>(*dlg, &ProgramSettings::CommandDelay)->setValue(0);
  Shows<QComboBox>(*dlg, &ProgramSettings::DefaultFilterIndex)->setCurrentIndex(9);
  RowsRadio(*dlg, 25)->setChecked(true);
  Box(*dlg, &ProgramSettings::MailSendType)->setChecked(true);
  SendInBackgroundRadio(*dlg)->setChecked(true);
  Shows<QLineEdit>(*dlg, &ProgramSettings::SenderName)->setText(QStringLiteral("Jörg Müller"));
  Shows<QComboBox>(*dlg, &ProgramSettings::MailProvider)->setCurrentIndex(SettingsDialogTestPeer::kCustomProvider);
  // setCurrentIndex does not emit QComboBox::activated, which Qt sends only for a user's choice.
  // The signal is emitted by hand so the dialog's provider handling runs and enables the server
  // edit for the custom item.
  emit Shows<QComboBox>(*dlg, &ProgramSettings::MailProvider)->activated(SettingsDialogTestPeer::kCustomProvider);
  Shows<QLineEdit>(*dlg, &ProgramSettings::MailServer)->setText(QStringLiteral("smtp.example.org"));
  Shows<QLineEdit>(*dlg, &ProgramSettings::MailPort)->setText(QStringLiteral("465"));
  Shows<QLineEdit>(*dlg, &ProgramSettings::MailUserId)->setText(QStringLiteral("joerg"));
  Shows<QLineEdit>(*dlg, &ProgramSettings::MailPassword)->setText(QStringLiteral("Az"));
  OkButton(*dlg)->click();

  // No message box may appear: every value entered here is valid, so "OK" goes through at the
  // first click.
  EXPECT_TRUE(dialogs.shown.empty());
  const auto stored = StoredAll();
  const QMap<QString, QString> expected{
      {"Port", "ttyZ9"},
      {"Data 2", "150"},
      {"Portdata", "100"},
      {"Pages", "17"},
      {"Zähler 1", "1999"},
      {"Zähler 2", "700"},
      {"Zähler 3", "0"},
      {"Color", "clWhite"},
      {"StörAnz", "9"},
      {"Screen", "1"},
      {"Sendtype", "1"},
      {"Clientype", "1"},
      {"Name", "Jörg Müller"},
      {"Provider", "6"},
      {"Mailserver", "smtp.example.org"},
      {"Mailport", "465"},
      {"Mailkennung", "joerg"},
      {"Data", "417A"},
      {"Data 1", "0"},
      {"Service", "0"},
      {"System", "0"},
      {"ServiceMail", kServiceMailbox},
      {"Ini", "355"},
      {"Version", "4.00"},
      {"Pfad", S().DataDirectory},
  };
  // Only the named keys are compared. The loop below checks that every one of the 47 names was
  // written.
  for (auto it = expected.begin(); it != expected.end(); ++it)
    EXPECT_EQ(stored.value(it.key()), it.value()) << it.key().toStdString();
  // All 47 values are there.
  for (const char* n : kStoredNames) EXPECT_TRUE(SettingsStore(kSettingsKeyPath).contains(QString::fromUtf8(n))) << n;
  // The fields follow, with the derived byte limit and the decoder's switch.
  EXPECT_EQ(S().ReadOutLimitKb, 150);
  // The byte limit is derived from the kilobyte choice: 150 * 1024 = 153600.
  EXPECT_EQ(S().ReadOutLimitBytes, 150 * 1024);
  EXPECT_EQ(S().PortName, QStringLiteral("ttyZ9"));
  EXPECT_EQ(S().MailPassword, QStringLiteral("Az"));
  // "OK" leaves StoredVersion as set, even though the stored "Version" reads "4.00".
  EXPECT_EQ(S().StoredVersion, QStringLiteral("9.99"));
}

// Selects an item by its text through findText, then checks that "OK" passes the new limit to the
// derived byte count and the card-number switch to the settings.
TEST_F(SettingsDialogTest, ReadOutSizeAndDecoderFollowOk) {
  S().HideCardNumber = 0;
  Open();
  Shows<QComboBox>(*dlg, &ProgramSettings::ReadOutLimitKb)
      ->setCurrentIndex(Shows<QComboBox>(*dlg, &ProgramSettings::ReadOutLimitKb)->findText(QStringLiteral("500")));
  Box(*dlg, &ProgramSettings::HideCardNumber)->setChecked(true);
  OkButton(*dlg)->click();
  // 500 kB gives 500 * 1024 = 512000 bytes.
  EXPECT_EQ(S().ReadOutLimitBytes, 500 * 1024);
  EXPECT_EQ(Stored("Data 2"), QStringLiteral("500"));
  EXPECT_EQ(S().HideCardNumber, 1);  // the grid's decoder reads it from the settings
}

// Edits are made in three kinds of control, then "Abbrechen" is clicked. Neither the store nor
// ProgramSettings may change.
TEST_F(SettingsDialogTest, AbbrechenStoresNothingAndChangesNoSetting) {
  // Snapshots taken before opening are the reference for "nothing stored" and "nothing changed".
  const auto before = StoredAll();
  const ProgramSettings old = S();
  Open();
  Box(*dlg, &ProgramSettings::OldestFirst)->setChecked(true);
  Shows<QLineEdit>(*dlg, &ProgramSettings::SenderName)->setText(QStringLiteral("x"));
  Shows<QComboBox>(*dlg, &ProgramSettings::ReadOutLimitKb)->setCurrentIndex(0);
  CancelButton(*dlg)->click();
  EXPECT_FALSE(dlg->isVisible());
  EXPECT_EQ(StoredAll(), before);
  EXPECT_EQ(S().OldestFirst, old.OldestFirst);
  EXPECT_EQ(S().SenderName, old.SenderName);
  EXPECT_EQ(S().ReadOutLimitKb, old.ReadOutLimitKb);
  // The next opening shows the settings again, not the abandoned edits.
  Open();
  EXPECT_FALSE(Box(*dlg, &ProgramSettings::OldestFirst)->isChecked());
  // SenderName was never set in this test, so the field must come back empty rather than with the
  // abandoned "x".
  EXPECT_TRUE(Shows<QLineEdit>(*dlg, &ProgramSettings::SenderName)->text().isEmpty());
}

// A mail port that does not parse as a whole number must stop "OK" before anything is written or
// taken into ProgramSettings, including values from other controls.
TEST_F(SettingsDialogTest, AMailPortThatIsNoNumberRefusesOk) {
  const auto before = StoredAll();
  Open();
  Box(*dlg, &ProgramSettings::OldestFirst)->setChecked(true);
  Shows<QLineEdit>(*dlg, &ProgramSettings::MailPort)->setText(QStringLiteral("abc"));
  OkButton(*dlg)->click();
  // The error message quotes the rejected text.
  EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("'abc' ist kein gültiger Integerwert")});
  EXPECT_EQ(dialogs.shown.at(0).kind, MsgKind::Error);
  EXPECT_TRUE(dlg->isVisible());
  EXPECT_EQ(StoredAll(), before);
  EXPECT_EQ(S().OldestFirst, 0);  // nothing taken either
  // Corrected, "OK" goes through.
  Shows<QLineEdit>(*dlg, &ProgramSettings::MailPort)->setText(QStringLiteral(" 25"));
  OkButton(*dlg)->click();
  EXPECT_FALSE(dlg->isVisible());
  // The second attempt stores the port without the leading blank, and the check-box change that
  // the refused "OK" held back is now stored too.
  EXPECT_EQ(Stored("Mailport"), QStringLiteral("25"));
  EXPECT_EQ(Stored("DSort"), QStringLiteral("1"));
}

// The port box lists the installed ports in lister order, followed by "Keine". The busy list must
// match the main window's scan.
TEST_F(SettingsDialogTest, PortBoxListsPortsAndKeineAndShowsTheBusyPorts) {
  // "-----" is the stored form of "no port", and the box shows it as "Keine".
  S().PortName = QStringLiteral("-----");
  Open();
  QStringList items;
  for (int i = 0; i < Shows<TSerComboBox>(*dlg, &ProgramSettings::PortName)->count(); ++i)
    items << Shows<TSerComboBox>(*dlg, &ProgramSettings::PortName)->itemText(i);
  const QString free = QString::fromStdString(pty.portName());
  // The pseudo-terminal port comes first and ttyZ9 second, as in installed, then "Keine".
  EXPECT_EQ(items, (QStringList{free, "ttyZ9", "Keine"}));
  EXPECT_EQ(Shows<TSerComboBox>(*dlg, &ProgramSettings::PortName)->Text(), QStringLiteral("Keine"));
  // The scan of the settings command: ports without a device count as busy.
  QStringList busy, mainBusy;
  const auto* busyList = Ctl<QListWidget>(*dlg, "BusyPortList");
  for (int i = 0; i < busyList->count(); ++i) busy << busyList->item(i)->text();
  const auto* mainBusyList = testutil::Control<QListWidget>(*MainWin(), "ListBox2");
  for (int i = 0; i < mainBusyList->count(); ++i) mainBusy << mainBusyList->item(i)->text();
  // The dialog shows the same busy ports as the main window's ListBox2. Only ttyZ9, which has no
  // device, is busy.
  EXPECT_EQ(busy, mainBusy);
  EXPECT_EQ(busy, QStringList{"ttyZ9"});
  // Upper-case text is matched to the listed "ttyZ9", and the listed spelling is what gets stored.
  Shows<TSerComboBox>(*dlg, &ProgramSettings::PortName)->SetText(QStringLiteral("TTYZ9"));
  OkButton(*dlg)->click();
  EXPECT_EQ(Stored("Port"), QStringLiteral("ttyZ9"));
  Open();
  EXPECT_EQ(Shows<TSerComboBox>(*dlg, &ProgramSettings::PortName)->Text(), QStringLiteral("ttyZ9"));
  Shows<TSerComboBox>(*dlg, &ProgramSettings::PortName)->SetText(QStringLiteral("Keine"));
  OkButton(*dlg)->click();
  // Choosing "Keine" stores "-----", and the field follows.
  EXPECT_EQ(Stored("Port"), QStringLiteral("-----"));
  EXPECT_EQ(S().PortName, QStringLiteral("-----"));
}

// Resets only the mail tab, then checks the tab's reset values, the other tabs' untouched
// controls, and that nothing reaches the store or the settings before "OK".
TEST_F(SettingsDialogTest, ResetOfTheMailTabOnlyTouchesThatTab) {
  S().SenderName = QStringLiteral("Name");
  S().MailUserId = QStringLiteral("user");
  S().MailPort = 587;
  S().MailProvider = 3;
  S().MailAuth = 1;
  S().OldestFirst = 1;
  S().HideMonitorSwitching = 0;
  Open();
  const QString storedName = Stored("Name");
  // The tab in front at the time of the reset decides which controls "aktuelle Karteikarte"
  // resets.
  Tabs(*dlg)->setCurrentIndex(settingsdialog::kTabMail);
  Reset(false);
  for (QLineEdit* e :
       {Shows<QLineEdit>(*dlg, &ProgramSettings::SenderName), Shows<QLineEdit>(*dlg, &ProgramSettings::SenderCompany),
        Shows<QLineEdit>(*dlg, &ProgramSettings::SenderPhone), Shows<QLineEdit>(*dlg, &ProgramSettings::SenderFax),
        Shows<QLineEdit>(*dlg, &ProgramSettings::SenderEmail), Shows<QLineEdit>(*dlg, &ProgramSettings::MailUserId),
        Shows<QLineEdit>(*dlg, &ProgramSettings::MailPassword), Shows<QLineEdit>(*dlg, &ProgramSettings::MailServer)})
    EXPECT_TRUE(e->text().isEmpty()) << e->objectName().toStdString();
  // The mail port resets to "25", not to an empty field, and the service mailbox address is filled
  // in again.
  EXPECT_EQ(Shows<QLineEdit>(*dlg, &ProgramSettings::MailPort)->text(), QStringLiteral("25"));
  EXPECT_EQ(Shows<QLineEdit>(*dlg, &ProgramSettings::ServiceMailAddress)->text(), kServiceMailbox);
  EXPECT_EQ(Shows<QComboBox>(*dlg, &ProgramSettings::MailProvider)->currentIndex(), 0);
  EXPECT_FALSE(Box(*dlg, &ProgramSettings::MailAuth)->isChecked());
  // Other tabs keep what they showed; the tab stays where it was.
  EXPECT_TRUE(Box(*dlg, &ProgramSettings::OldestFirst)->isChecked());
  EXPECT_FALSE(Box(*dlg, &ProgramSettings::HideMonitorSwitching)->isChecked());
  EXPECT_EQ(Tabs(*dlg)->currentIndex(), settingsdialog::kTabMail);
  // After the question is answered, no reset remains pending in the dialog.
  EXPECT_FALSE(SettingsDialogTestPeer(*dlg).ResetPending());
  // Nothing is stored until "OK"; "Abbrechen" stores nothing.
  EXPECT_EQ(Stored("Name"), storedName);
  // "Abbrechen" after a reset drops the reset values like any other edit.
  CancelButton(*dlg)->click();
  EXPECT_EQ(Stored("Name"), storedName);
  EXPECT_EQ(S().SenderName, QStringLiteral("Name"));
}

// Sets every setting away from its reset value, resets all tabs from the service tab and clicks
// "OK". The store must then hold the reset values.
TEST_F(SettingsDialogTest, ResetOfAllTabsThenOkStoresTheResetValues) {
  S().ShowWorkshopTab = 47;
  S().ShowServiceTab = 56;
  S().PortName = QStringLiteral("ttyZ9");
  S().ReadOutLimitKb = 500;
  S().ScreenSize = 3;
  S().DefaultFilterIndex = 7;
  S().MaxPrintPages = 40;
  S().ListColor = QStringLiteral("clRed");
  S().ExtendedTelegramView = 1;
  S().HideMonitorSwitching = 0;
  S().ReadOutSizeDelay = 5;
  S().SystemInfoDelay = 5;
  S().CommandDelay = 5;
  S().SystemInfoReadCount = 70;
  S().DataDirectory = QDir::tempPath();
  // Sets all plain boxes to 1. HideMonitorSwitching is set back to 0 afterwards so it can show its
  // reset value of 1.
  for (const BoxCase& c : kBoxes) S().*c.field = 1;
  S().HideMonitorSwitching = 0;
  Open();
  Tabs(*dlg)->setCurrentIndex(settingsdialog::kTabService);
  Reset(true);
  // "OK" writes the reset values just as it writes hand edits.
  OkButton(*dlg)->click();
  const QMap<QString, QString> expected{
      {"Data 2", "25"},       {"Clientype", "1"},
      {"Screen", "2"},        {"StörAnz", "1"},
      {"Port", "-----"},      {"Pages", "5"},
      {"Color", "clWhite"},   {"Portdata", "100"},
      {"Zähler 1", "100"},    {"Zähler 2", "10"},
      {"Zähler 3", "100"},    {"Service", "0"},
      {"System", "0"},        {"UeSwitch", "1"},
      {"Mailport", "25"},     {"Provider", "0"},
      {"Name", ""},           {"ServiceMail", kServiceMailbox},
      {"Telegramminfo", "1"}, {"Pfad", GetCurrentDirectoryPath()},
  };
  const auto stored = StoredAll();
  for (auto it = expected.begin(); it != expected.end(); ++it)
    EXPECT_EQ(stored.value(it.key()), it.value()) << it.key().toStdString();
  // Every other plain box is unchecked.
  for (const BoxCase& c : kBoxes) {
    // CheckBox8 ("UeSwitch") and CheckBox23 ("Telegramminfo") reset to checked and are checked
    // against "1" in expected. Every other plain box resets to "0".
    if (c.n == 8 || c.n == 23) continue;
    EXPECT_EQ(stored.value(QString::fromUtf8(c.name)), QStringLiteral("0")) << c.name;
  }
}

// One case per tab that has a current-tab reset: the general, workshop and service tabs. The mail
// tab has its own test. Each case holds two predicates: one that the tab's own controls show reset
// values, and one that sample controls of other tabs keep what was loaded.
TEST_F(SettingsDialogTest, CurrentTabResetOfEachTab) {
  struct Case {
    int tab;
    std::function<bool(SettingsDialog*)> resetShown;  // the tab's own controls are at their reset values
    std::function<bool(SettingsDialog*)> othersKept;  // the other tabs' controls are as loaded
  };
  const Case cases[] = {
      {settingsdialog::kTabGeneral,
       [](SettingsDialog* d) {
         // The general tab's reset values: 5 pages, 40 rows, a limit of 25, filter item 1,
         // "Keine", a USB value of 100 and white. Neither mail-client radio is left checked.
         return Shows<QSpinBox>(*d, &ProgramSettings::MaxPrintPages)->value() == 5 &&
                !Box(*d, &ProgramSettings::OldestFirst)->isChecked() && RowsRadio(*d, 40)->isChecked() &&
                Shows<QComboBox>(*d, &ProgramSettings::ReadOutLimitKb)->currentText() == QStringLiteral("25") &&
                Shows<QComboBox>(*d, &ProgramSettings::DefaultFilterIndex)->currentIndex() == 1 &&
                Shows<TSerComboBox>(*d, &ProgramSettings::PortName)->Text() == QStringLiteral("Keine") &&
                Shows<QSlider>(*d, &ProgramSettings::SystemInfoReadCount)->value() == 100 &&
                UsbValueLabel(*d)->text() == QStringLiteral("USB-Wert (100)") &&
                !OpenMailProgramRadio(*d)->isChecked() && !SendInBackgroundRadio(*d)->isChecked() &&
                SettingsDialogTestPeer(*d).ListColor() == QColor(Qt::white);
       },
       [](SettingsDialog* d) {
         // MailAuth and the send-pause slider are not reset by the general tab, so they keep the
         // loaded 1 and 5.
         return Box(*d, &ProgramSettings::MailAuth)->isChecked() &&
                Shows<QSlider>(*d, &ProgramSettings::ReadOutSizeDelay)->value() == 5;
       }},
      {settingsdialog::kTabWorkshop,
       [](SettingsDialog* d) {
         // The workshop tab resets HideMonitorSwitching and ExtendedTelegramView to checked and
         // the other boxes shown here to unchecked, including the tab's own box ShowWorkshopTab.
         return Box(*d, &ProgramSettings::HideMonitorSwitching)->isChecked() &&
                !Box(*d, &ProgramSettings::ShowFaultyRecords)->isChecked() &&
                !Box(*d, &ProgramSettings::ShowEventNumber)->isChecked() &&
                !Box(*d, &ProgramSettings::AskPrintLegend)->isChecked() &&
                !Box(*d, &ProgramSettings::ShowWorkshopTab)->isChecked() &&
                Box(*d, &ProgramSettings::ExtendedTelegramView)->isChecked();
       },
       [](SettingsDialog* d) {
         return Box(*d, &ProgramSettings::OldestFirst)->isChecked() &&
                Box(*d, &ProgramSettings::ShowSystemInfoReply)->isChecked();
       }},
      {settingsdialog::kTabService,
       [](SettingsDialog* d) {
         // The service tab's reset values for the three delay sliders are 100, 10 and 100 ms.
         return Shows<QSlider>(*d, &ProgramSettings::ReadOutSizeDelay)->value() == 100 &&
                Shows<QSlider>(*d, &ProgramSettings::SystemInfoDelay)->value() == 10 &&
                Shows<QSlider>(*d, &ProgramSettings::CommandDelay)->value() == 100 &&
                !Box(*d, &ProgramSettings::ShowLogByteCount)->isChecked() &&
                !Box(*d, &ProgramSettings::ShowServiceTab)->isChecked() &&
                !Box(*d, &ProgramSettings::ShowSystemInfoReply)->isChecked();
       },
       [](SettingsDialog* d) {
         return Box(*d, &ProgramSettings::ShowEventNumber)->isChecked() &&
                Shows<QSpinBox>(*d, &ProgramSettings::MaxPrintPages)->value() == 40;
       }},
  };
  // Every pass loads the same values again before opening, because the previous pass's reset
  // changed the controls.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tab);
    for (const BoxCase& b : kBoxes) S().*b.field = 1;
    S().HideMonitorSwitching = 0;
    // 47 and 56 are the values under which HiddenTabsFollowTheirSettings shows the workshop and
    // service tabs. This makes both tabs reachable, so either can be brought to the front.
    S().ShowWorkshopTab = 47;
    S().ShowServiceTab = 56;
    S().MaxPrintPages = 40;
    S().ReadOutSizeDelay = 5;
    S().ScreenSize = 3;
    Open();
    Tabs(*dlg)->setCurrentIndex(c.tab);
    Reset(false);
    EXPECT_TRUE(c.resetShown(dlg));
    EXPECT_TRUE(c.othersKept(dlg));
    // "Abbrechen" closes the dialog without storing, so the next pass starts from the loaded
    // settings.
    CancelButton(*dlg)->click();
  }
}

// An all-tabs reset followed by "Abbrechen" stores nothing. It still leaves
// ProgramSettings::DataDirectory at the current directory, which the reset gives it.
TEST_F(SettingsDialogTest, GeneralResetThenAbbrechenKeepsOnlyTheNewDataDirectory) {
  S().DataDirectory = QDir::tempPath();
  // The test would prove nothing if the temp path already were the current directory, so it stops
  // early in that case.
  ASSERT_NE(QDir::tempPath(), GetCurrentDirectoryPath());
  const auto before = StoredAll();
  Open();
  Reset(true);
  CancelButton(*dlg)->click();
  EXPECT_EQ(StoredAll(), before);
  EXPECT_EQ(S().DataDirectory, GetCurrentDirectoryPath());
}

// Cancelling the reset question, by its button or by closing its window, must leave the typed
// edits and re-enable the dialog. The main window stays disabled until the dialog itself closes.
TEST_F(SettingsDialogTest, ACancelledResetQuestionLeavesNoResetAndEnablesTheDialog) {
  S().SenderName = QStringLiteral("Name");
  Open();
  Shows<QLineEdit>(*dlg, &ProgramSettings::SenderCompany)->setText(QStringLiteral("typed"));
  Tabs(*dlg)->setCurrentIndex(settingsdialog::kTabMail);
  ResetButton(*dlg)->click();
  ASSERT_TRUE(resetQuestion->isVisible());
  EXPECT_FALSE(dlg->isEnabled());
  // The all-tabs choice is made first, so the test shows that cancelling ignores the choice.
  AllTabsRadio(*resetQuestion)->setChecked(true);
  QuestionCancelButton(*resetQuestion)->click();  // "Abbrechen"
  EXPECT_FALSE(resetQuestion->isVisible());
  EXPECT_TRUE(dlg->isEnabled());
  EXPECT_FALSE(SettingsDialogTestPeer(*dlg).ResetPending());
  EXPECT_EQ(Shows<QLineEdit>(*dlg, &ProgramSettings::SenderName)->text(), QStringLiteral("Name"));
  EXPECT_EQ(Shows<QLineEdit>(*dlg, &ProgramSettings::SenderCompany)->text(), QStringLiteral("typed"));
  // Closing confirmationDialog by its window frame is the same.
  ResetButton(*dlg)->click();
  // close() stands for closing by the window frame. The dialog must come back enabled just as with
  // "Abbrechen".
  resetQuestion->close();
  EXPECT_TRUE(dlg->isEnabled());
  EXPECT_EQ(Shows<QLineEdit>(*dlg, &ProgramSettings::SenderCompany)->text(), QStringLiteral("typed"));
  // The main window stays disabled all the while.
  EXPECT_FALSE(MainWin()->isEnabled());
}

TEST_F(SettingsDialogTest, HiddenTabsFollowTheirSettings) {
  // service and system are the stored values for the workshop and service tabs. With 1, the
  // workshop tab stays hidden; with 47 it is shown. Each tab's check box follows the visibility of
  // its tab.
  const struct {
    uint8_t service, system;
    bool workshopShown, serviceShown;
  } cases[] = {{0, 0, false, false}, {47, 0, true, false}, {1, 56, false, true}, {47, 56, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.service) << "/" << int(c.system));
    S().ShowWorkshopTab = c.service;
    S().ShowServiceTab = c.system;
    Open();
    EXPECT_EQ(Tabs(*dlg)->isTabVisible(settingsdialog::kTabWorkshop), c.workshopShown);
    EXPECT_EQ(Box(*dlg, &ProgramSettings::ShowWorkshopTab)->isChecked(), c.workshopShown);
    EXPECT_EQ(Tabs(*dlg)->isTabVisible(settingsdialog::kTabService), c.serviceShown);
    EXPECT_EQ(Box(*dlg, &ProgramSettings::ShowServiceTab)->isChecked(), c.serviceShown);
    CancelButton(*dlg)->click();
  }
}

// A box change reaches the tabs only through "OK" and the next opening. The unchecked workshop box
// stores "0" and the checked service box stores "56".
TEST_F(SettingsDialogTest, UncheckingTheWorkshopBoxHidesTheTabFromTheNextOpening) {
  S().ShowWorkshopTab = 47;
  S().ShowServiceTab = 0;
  Open();
  ASSERT_TRUE(Tabs(*dlg)->isTabVisible(settingsdialog::kTabWorkshop));
  Box(*dlg, &ProgramSettings::ShowWorkshopTab)->setChecked(false);
  Box(*dlg, &ProgramSettings::ShowServiceTab)->setChecked(true);  // reachable after Ctrl+Alt+Shift+S
  OkButton(*dlg)->click();
  EXPECT_EQ(Stored("Service"), QStringLiteral("0"));
  EXPECT_EQ(Stored("System"), QStringLiteral("56"));
  Open();
  EXPECT_FALSE(Tabs(*dlg)->isTabVisible(settingsdialog::kTabWorkshop));
  EXPECT_TRUE(Tabs(*dlg)->isTabVisible(settingsdialog::kTabService));
}

// Ctrl+W exactly shows the workshop tab, and Ctrl+Alt+Shift+S exactly shows the service tab. The
// other combinations listed show nothing. Each pass opens the dialog again, and both tabs must be
// hidden at the start of it.
TEST_F(SettingsDialogTest, KeyChordsShowTheHiddenTabsUntilTheNextOpening) {
  const auto ctrl = Qt::ControlModifier;
  // All three modifiers together, needed for the service tab's chord.
  const auto all3 = Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier;
  const struct {
    int key;
    Qt::KeyboardModifiers mods;
    bool workshop, service;
  } cases[] = {
      {Qt::Key_W, ctrl, true, false},
      {Qt::Key_W, ctrl | Qt::ShiftModifier, false, false},
      {Qt::Key_W, ctrl | Qt::AltModifier, false, false},
      {Qt::Key_W, Qt::NoModifier, false, false},
      {Qt::Key_S, all3, false, true},
      {Qt::Key_S, ctrl | Qt::ShiftModifier, false, false},
      {Qt::Key_S, ctrl, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.key << " " << c.mods.toInt());
    Open();
    // A chord from the previous pass must not carry over past "Abbrechen" and a new opening.
    ASSERT_FALSE(Tabs(*dlg)->isTabVisible(settingsdialog::kTabWorkshop));
    ASSERT_FALSE(Tabs(*dlg)->isTabVisible(settingsdialog::kTabService));
    Key(c.key, c.mods);  // sent to an edit: the window sees it first
    EXPECT_EQ(Tabs(*dlg)->isTabVisible(settingsdialog::kTabWorkshop), c.workshop);
    EXPECT_EQ(Tabs(*dlg)->isTabVisible(settingsdialog::kTabService), c.service);
    CancelButton(*dlg)->click();
  }
}

TEST_F(SettingsDialogTest, TheHelpKeyIsHandedOn) {
  Open();
  int asked = 0;
  // Counts the emissions of helpRequested. The connection is cut before the test ends, so the
  // lambda never runs after the local counter it captures is gone.
  const auto connection = QObject::connect(dlg, &SettingsDialog::helpRequested, dlg, [&asked] { ++asked; });
  // F1 sent to an edit is accepted, and helpRequested is emitted once.
  EXPECT_TRUE(Key(Qt::Key_F1, Qt::NoModifier));
  EXPECT_EQ(asked, 1);
  QObject::disconnect(connection);
  CancelButton(*dlg)->click();
}

// Each case sets how many entries the main window holds and its refilter flag, makes one edit and
// clicks "OK". A changed view setting sets the flag when there are entries and clears it when
// there are none (0 or -1). A change that only affects FlatButtons, no change, or a change undone
// before "OK" leaves the flag as it was.
TEST_F(SettingsDialogTest, ChangedViewSettingsAskTheMainWindowToChooseAgain) {
  const struct {
    const char* what;
    std::function<void(SettingsDialog*)> edit;
    int32_t entryCount;
    uint8_t before, after;
  } cases[] = {
      {"DSort with entries", [](SettingsDialog* d) { Box(*d, &ProgramSettings::OldestFirst)->setChecked(true); }, 5, 0,
       1},
      {"DSort without entries", [](SettingsDialog* d) { Box(*d, &ProgramSettings::OldestFirst)->setChecked(true); }, 0,
       1, 0},
      {"StörAnz with entries",
       [](SettingsDialog* d) { Shows<QComboBox>(*d, &ProgramSettings::DefaultFilterIndex)->setCurrentIndex(4); }, 3, 0,
       1},
      {"Karteninfo without entries",
       [](SettingsDialog* d) { Box(*d, &ProgramSettings::HideCardNumber)->setChecked(true); }, -1, 1, 0},
      {"UeSwitch with entries",
       [](SettingsDialog* d) { Box(*d, &ProgramSettings::HideMonitorSwitching)->setChecked(true); }, 1, 0, 1},
      {"Flat only keeps 0", [](SettingsDialog* d) { Box(*d, &ProgramSettings::FlatButtons)->setChecked(true); }, 5, 0,
       0},
      {"Flat only keeps 1", [](SettingsDialog* d) { Box(*d, &ProgramSettings::FlatButtons)->setChecked(true); }, 0, 1,
       1},
      {"nothing changed", [](SettingsDialog*) {}, 5, 0, 0},
      {"changed and back",
       [](SettingsDialog* d) {
         Box(*d, &ProgramSettings::HidePreFaultStatus)->setChecked(true);
         Box(*d, &ProgramSettings::HidePreFaultStatus)->setChecked(false);
       },
       5, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    S().OldestFirst = 0;
    S().DefaultFilterIndex = 1;
    S().HideCardNumber = 0;
    S().HideMonitorSwitching = 0;
    S().HidePreFaultStatus = 0;
    S().FlatButtons = 0;
    // EntryCount is set per case. -1 is one of the "without entries" cases and gives the same
    // result as 0.
    DocState().EntryCount = c.entryCount;
    // The flag is preset per case, so the result shows whether "OK" set it, cleared it or left it.
    MainPeer().RefilterPending() = c.before;
    Open();
    c.edit(dlg);
    OkButton(*dlg)->click();
    // For example, "DSort without entries" starts at 1 and must end at 0, while "Flat only keeps
    // 1" starts at 1 and must stay 1.
    EXPECT_EQ(MainPeer().RefilterPending(), c.after);
  }
}

// The same change that sets the flag under "OK" must leave it untouched under "Abbrechen".
TEST_F(SettingsDialogTest, AbbrechenLeavesTheRefilterRequestAlone) {
  DocState().EntryCount = 5;
  MainPeer().RefilterPending() = false;
  Open();
  Box(*dlg, &ProgramSettings::OldestFirst)->setChecked(true);
  CancelButton(*dlg)->click();
  EXPECT_FALSE(MainPeer().RefilterPending());
}

// Opening disables the main window. Each way of closing, by "OK", "Abbrechen" or the frame, must
// enable it again.
TEST_F(SettingsDialogTest, TheMainWindowIsEnabledAgainHoweverTheDialogCloses) {
  const struct {
    const char* how;
    std::function<void(SettingsDialog*)> close;
  } cases[] = {
      {"OK", [](SettingsDialog* d) { OkButton(*d)->click(); }},
      {"Abbrechen", [](SettingsDialog* d) { CancelButton(*d)->click(); }},
      {"window frame", [](SettingsDialog* d) { d->close(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    Open();
    EXPECT_FALSE(MainWin()->isEnabled());
    // close() stands for the window frame. It must take the same path back to the main window as
    // the two buttons.
    c.close(dlg);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_TRUE(MainWin()->isEnabled());
  }
}

// The main window is shown and pumped first, so it can be activated again after the dialog closes.
// The new settings reach its status panels on that activation, not at "OK".
TEST_F(SettingsDialogTest, TheMainWindowAppliesTheNewSettingsWhenActiveAgain) {
  MainWin()->show();
  testutil::Pump();
  Open();
  Shows<QSpinBox>(*dlg, &ProgramSettings::MaxPrintPages)->setValue(9);
  Box(*dlg, &ProgramSettings::OldestFirst)->setChecked(true);
  OkButton(*dlg)->click();
  // The next activation applies them.
  testutil::PumpUntil(
      [] {
        // Waits up to 5000 ms for the event loop to deliver the activation and update the panel.
        return testutil::Control<QLabel>(*MainWin(), "StatusPanel4")->text() == QStringLiteral("Max. Druckseiten: 9");
      },
      5000);
  EXPECT_TRUE(MainWin()->isEnabled());
  EXPECT_EQ(testutil::Control<QLabel>(*MainWin(), "StatusPanel4")->text(), QStringLiteral("Max. Druckseiten: 9"));
  EXPECT_EQ(testutil::Control<QLabel>(*MainWin(), "StatusPanel5")->text(), QStringLiteral("Ältester Eintrag Oben"));
}

// Items 1 to 5 fill the server from the preset list at item - 1. Item 0 ("Bitte wählen") and the
// custom item 6 empty the server. Only the custom item enables the server edit. Port and
// authentication are set again before every item, so the checks show the dialog never changes
// them.
TEST_F(SettingsDialogTest, ProviderPresetsFillTheServer) {
  Open();
  const auto& presets = SettingsDialogTestPeer::MailProviderPresets();
  for (int item = 0; item < Shows<QComboBox>(*dlg, &ProgramSettings::MailProvider)->count(); ++item) {
    SCOPED_TRACE(item);
    Shows<QLineEdit>(*dlg, &ProgramSettings::MailServer)->setText(QStringLiteral("before"));
    Shows<QLineEdit>(*dlg, &ProgramSettings::MailPort)->setText(QStringLiteral("587"));
    Box(*dlg, &ProgramSettings::MailAuth)->setChecked(true);
    Shows<QComboBox>(*dlg, &ProgramSettings::MailProvider)->setCurrentIndex(item);
    // As in OkStoresTheControlsAndLeavesMarkerAndVersionAlone, activated is emitted by hand,
    // because setCurrentIndex does not send it.
    emit Shows<QComboBox>(*dlg, &ProgramSettings::MailProvider)->activated(item);
    if (item >= 1 && item <= 5)
      EXPECT_EQ(Shows<QLineEdit>(*dlg, &ProgramSettings::MailServer)->text(),
                QString::fromUtf8(presets[static_cast<size_t>(item - 1)].server));
    else
      EXPECT_TRUE(Shows<QLineEdit>(*dlg, &ProgramSettings::MailServer)->text().isEmpty());
    EXPECT_EQ(Shows<QLineEdit>(*dlg, &ProgramSettings::MailServer)->isEnabled(),
              item == SettingsDialogTestPeer::kCustomProvider);
    // Port and authentication stay.
    EXPECT_EQ(Shows<QLineEdit>(*dlg, &ProgramSettings::MailPort)->text(), QStringLiteral("587"));
    EXPECT_TRUE(Box(*dlg, &ProgramSettings::MailAuth)->isChecked());
  }
  EXPECT_EQ(Shows<QComboBox>(*dlg, &ProgramSettings::MailProvider)->itemText(0), QStringLiteral("Bitte wählen"));
  EXPECT_EQ(Shows<QComboBox>(*dlg, &ProgramSettings::MailProvider)->itemText(6),
            QStringLiteral("Benutzerdefinierte Einstellung"));
  EXPECT_EQ(Shows<QComboBox>(*dlg, &ProgramSettings::MailProvider)->count(), 7);
}

// Leaving the password field with text, unmasked, asks whether to hide it. The answer sets the
// mask. An already masked field is left without a question, and an empty field drops the mask. The
// mask is written to ProgramSettings at once; "OK" then stores the mask and the password.
TEST_F(SettingsDialogTest, PasswordMask) {
  const struct {
    const char* what;
    QString text;
    bool maskedBefore;
    std::optional<MsgResult> answer;  // no value: no question
    bool maskedAfter;
  } cases[] = {
      {"typed, Yes", QStringLiteral("pw12"), false, MsgResult::Yes, true},
      {"typed, No", QStringLiteral("pw12"), false, MsgResult::No, false},
      {"masked field is left without a question", QStringLiteral("pw12"), true, std::nullopt, true},
      {"empty field", QString(), true, std::nullopt, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    S().MaskMailPassword = c.maskedBefore ? 1 : 0;
    S().MailPassword = QStringLiteral("old");
    Open();
    EXPECT_EQ(SettingsDialogTestPeer(*dlg).PasswordMasked(), c.maskedBefore);
    dialogs.shown.clear();
    // Queues the answer before the question is asked. Cases with no answer expect no question at
    // all.
    if (c.answer) dialogs.answer(*c.answer);
    // Entering the field sets the dialog's entered flag, and leaving it must clear the flag again.
    Focus(Shows<QLineEdit>(*dlg, &ProgramSettings::MailPassword), QEvent::FocusIn);
    EXPECT_TRUE(SettingsDialogTestPeer(*dlg).PasswordEditEntered());
    Shows<QLineEdit>(*dlg, &ProgramSettings::MailPassword)->setText(c.text);
    Focus(Shows<QLineEdit>(*dlg, &ProgramSettings::MailPassword), QEvent::FocusOut);
    if (c.answer) {
      EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Passwort versteckt anzeigen?")});
      EXPECT_EQ(dialogs.shown.at(0).kind, MsgKind::Confirmation);
      EXPECT_EQ(dialogs.shown.at(0).buttons, MsgButtons::YesNo);
    } else {
      EXPECT_TRUE(dialogs.shown.empty());
    }
    EXPECT_EQ(SettingsDialogTestPeer(*dlg).PasswordMasked(), c.maskedAfter);
    EXPECT_EQ(S().MaskMailPassword, c.maskedAfter ? 1 : 0);  // at once
    EXPECT_FALSE(SettingsDialogTestPeer(*dlg).PasswordEditEntered());
    if (c.maskedAfter) {
      // A masked field shows one '*' per character, so "pw12" displays as four stars.
      EXPECT_EQ(Shows<QLineEdit>(*dlg, &ProgramSettings::MailPassword)->displayText(),
                QString(c.text.size(), QLatin1Char('*')));
    }
    OkButton(*dlg)->click();
    EXPECT_EQ(Stored("Data 1"), c.maskedAfter ? QStringLiteral("1") : QStringLiteral("0"));
    // "Data" holds the password as hex pairs, two characters per password character. Four
    // characters give eight, and an empty password stores an empty text.
    EXPECT_EQ(Stored("Data"), bytes::EncodeHexPairs(c.text));
    EXPECT_EQ(Stored("Data").size(), 2 * c.text.size());
  }
}

// Clearing the password removes the mask only while the field is entered. A clear made from
// outside the field keeps it.
TEST_F(SettingsDialogTest, EmptyingThePasswordWhileInTheFieldDropsTheMask) {
  S().MaskMailPassword = 1;
  S().MailPassword = QStringLiteral("old");
  Open();
  Shows<QLineEdit>(*dlg, &ProgramSettings::MailPassword)->clear();  // not entered: the mask stays
  EXPECT_TRUE(SettingsDialogTestPeer(*dlg).PasswordMasked());
  // Text is put back first, so the clear after entering is a real change. Clearing a field that is
  // already empty would emit no textChanged.
  Shows<QLineEdit>(*dlg, &ProgramSettings::MailPassword)->setText(QStringLiteral("x"));
  Focus(Shows<QLineEdit>(*dlg, &ProgramSettings::MailPassword), QEvent::FocusIn);
  Shows<QLineEdit>(*dlg, &ProgramSettings::MailPassword)->clear();
  EXPECT_FALSE(SettingsDialogTestPeer(*dlg).PasswordMasked());
}

// Leaving the sender address asks whether to use it as the user id whenever the two texts differ,
// even when the address is empty. "Yes" copies the address and "No" keeps the user id. Equal texts
// raise no question.
TEST_F(SettingsDialogTest, SenderAddressIsOfferedAsUserId) {
  const struct {
    const char* what;
    QString address, userId;
    std::optional<MsgResult> answer;
    QString userIdAfter;
  } cases[] = {
      {"Yes copies", QStringLiteral("a@b.de"), QStringLiteral("x"), MsgResult::Yes, QStringLiteral("a@b.de")},
      {"No keeps", QStringLiteral("a@b.de"), QStringLiteral("x"), MsgResult::No, QStringLiteral("x")},
      {"same text: no question", QStringLiteral("a@b.de"), QStringLiteral("a@b.de"), std::nullopt,
       QStringLiteral("a@b.de")},
      // An emptied address differs from a user id too.
      {"empty address, No keeps", QString(), QStringLiteral("x"), MsgResult::No, QStringLiteral("x")},
      {"empty address, Yes copies", QString(), QStringLiteral("x"), MsgResult::Yes, QString()},
      {"both empty: no question", QString(), QString(), std::nullopt, QString()},
  };
  // The dialog stays open through all cases. Each case sets both fields itself, so no state
  // carries over between cases.
  Open();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    dialogs.shown.clear();
    if (c.answer) dialogs.answer(*c.answer);
    Shows<QLineEdit>(*dlg, &ProgramSettings::SenderEmail)->setText(c.address);
    Shows<QLineEdit>(*dlg, &ProgramSettings::MailUserId)->setText(c.userId);
    Focus(Shows<QLineEdit>(*dlg, &ProgramSettings::SenderEmail), QEvent::FocusOut);
    EXPECT_EQ(dialogs.texts().size(), c.answer ? 1 : 0);
    if (c.answer) {
      EXPECT_EQ(dialogs.texts().at(0), QStringLiteral("Email-Adresse als Benutzerkennung verwenden?"));
    }
    EXPECT_EQ(Shows<QLineEdit>(*dlg, &ProgramSettings::MailUserId)->text(), c.userIdAfter);
  }
  // Switching to another window leaves no field.
  dialogs.shown.clear();
  Shows<QLineEdit>(*dlg, &ProgramSettings::SenderEmail)->setText(QStringLiteral("c@d.de"));
  // A focus loss from switching windows, ActiveWindowFocusReason, does not count as leaving the
  // field, so no question is asked.
  Focus(Shows<QLineEdit>(*dlg, &ProgramSettings::SenderEmail), QEvent::FocusOut, Qt::ActiveWindowFocusReason);
  EXPECT_TRUE(dialogs.shown.empty());
}

// The external-mail box enables its three dependent options. They start disabled when MailSendType
// is 0.
TEST_F(SettingsDialogTest, ExternalMailProgramBoxEnablesItsOptions) {
  S().MailSendType = 0;
  Open();
  EXPECT_FALSE(Box(*dlg, &ProgramSettings::MailBodyType)->isEnabled());
  EXPECT_FALSE(OpenMailProgramRadio(*dlg)->isEnabled());
  EXPECT_FALSE(SendInBackgroundRadio(*dlg)->isEnabled());
  // click() emits clicked as well as toggled, so the dialog's reaction runs as it would for a
  // user's click.
  Box(*dlg, &ProgramSettings::MailSendType)->click();
  EXPECT_TRUE(Box(*dlg, &ProgramSettings::MailBodyType)->isEnabled());
  EXPECT_TRUE(OpenMailProgramRadio(*dlg)->isEnabled());
  EXPECT_TRUE(SendInBackgroundRadio(*dlg)->isEnabled());
}

// Values below a range are raised on loading and stored as shown. For example, 1 page becomes 2,
// -5 ms becomes 0, and a USB value of 10 shows and stores 63.
TEST_F(SettingsDialogTest, RangesHoldTheirEnds) {
  S().MaxPrintPages = 1;
  S().SystemInfoReadCount = 10;
  S().ReadOutSizeDelay = -5;
  Open();
  EXPECT_EQ(Shows<QSpinBox>(*dlg, &ProgramSettings::MaxPrintPages)->value(), 2);
  // 63 is the slider's start position, also listed first in UsbValueLabelShowsTheLoadedValue. A
  // stored 10 leaves the slider there.
  EXPECT_EQ(Shows<QSlider>(*dlg, &ProgramSettings::SystemInfoReadCount)->value(), 63);
  EXPECT_EQ(Shows<QSlider>(*dlg, &ProgramSettings::ReadOutSizeDelay)->value(), 0);
  EXPECT_EQ(Shows<QSpinBox>(*dlg, &ProgramSettings::MaxPrintPages)->maximum(), 999);
  EXPECT_EQ(Shows<QSlider>(*dlg, &ProgramSettings::ReadOutSizeDelay)->maximum(), 2000);
  EXPECT_EQ(Shows<QSlider>(*dlg, &ProgramSettings::ReadOutSizeDelay)->tickInterval(), 100);
  EXPECT_EQ(Shows<QSlider>(*dlg, &ProgramSettings::SystemInfoReadCount)->tickInterval(), 5);
  OkButton(*dlg)->click();
  EXPECT_EQ(Stored("Pages"), QStringLiteral("2"));
  EXPECT_EQ(Stored("Portdata"), QStringLiteral("63"));
  EXPECT_EQ(Stored("Zähler 1"), QStringLiteral("0"));
}

// A cancelled colour chooser keeps the loaded colour. A chosen colour and folder replace the shown
// ones, and "OK" stores both.
TEST_F(SettingsDialogTest, ColourAndFolderComeFromTheirChoosers) {
  S().ListColor = QStringLiteral("clYellow");
  Open();
  pickers.color = QColor();                    // cancelled
  Ctl<QPushButton>(*dlg, "Button3")->click();  // "Ändern"
  // The chooser is offered the loaded colour: "clYellow" is handed over as Qt yellow.
  EXPECT_EQ(pickers.colorAsked, QColor(Qt::yellow));
  EXPECT_EQ(SettingsDialogTestPeer(*dlg).ListColor(), QColor(Qt::yellow));
  pickers.color = QColor(0x12, 0x34, 0x56);
  Ctl<QPushButton>(*dlg, "Button3")->click();  // "Ändern"
  EXPECT_EQ(Shows<QFrame>(*dlg, &ProgramSettings::ListColor)->palette().color(QPalette::Window),
            QColor(0x12, 0x34, 0x56));
  QTemporaryDir dir;
  pickers.folder = dir.path();
  Ctl<QPushButton>(*dlg, "DirectoryButton")->click();
  // The chosen folder is shown with the platform's separators, and that text is what "OK" stores
  // as "Pfad".
  EXPECT_EQ(Shows<QLineEdit>(*dlg, &ProgramSettings::DataDirectory)->text(), QDir::toNativeSeparators(dir.path()));
  OkButton(*dlg)->click();
  // The stored form puts blue first. Red 0x12, green 0x34 and blue 0x56 give "$00563412", and the
  // field takes the same text.
  EXPECT_EQ(Stored("Color"), QStringLiteral("$00563412"));
  EXPECT_EQ(S().ListColor, QStringLiteral("$00563412"));
  EXPECT_EQ(Stored("Pfad"), QDir::toNativeSeparators(dir.path()));
}

// Each slider's label follows its position. The values include both ends, 0 and 2000.
TEST_F(SettingsDialogTest, TrackBarLabelsFollowTheirPositions) {
  Open();
  Shows<QSlider>(*dlg, &ProgramSettings::ReadOutSizeDelay)->setValue(1200);
  Shows<QSlider>(*dlg, &ProgramSettings::SystemInfoDelay)->setValue(0);
  Shows<QSlider>(*dlg, &ProgramSettings::CommandDelay)->setValue(2000);
  Shows<QSlider>(*dlg, &ProgramSettings::SystemInfoReadCount)->setValue(65);
  EXPECT_EQ(Ctl<QLabel>(*dlg, "Label6")->text(), QStringLiteral("Sendepause vor Logbytes: (1200) mS"));
  EXPECT_EQ(Ctl<QLabel>(*dlg, "Label10")->text(), QStringLiteral("Pause nach SysInfo: (0) mS"));
  EXPECT_EQ(Ctl<QLabel>(*dlg, "Label14")->text(), QStringLiteral("Pause nach Comport Puffer leeren: (2000) mS"));
  EXPECT_EQ(UsbValueLabel(*dlg)->text(), QStringLiteral("USB-Wert (65)"));
}

// Case order matters. QSlider emits valueChanged only when the value changes, so 63 at the start
// position, and 63 again after another 63, show that the label is set on loading and not only from
// that signal. 300 is raised to 100 and 10 shows 63.
TEST_F(SettingsDialogTest, UsbValueLabelShowsTheLoadedValue) {
  // In this order: the slider's start position, values outside the range,
  // and the same value again after another one.
  const struct {
    int stored;
    int shown;
  } cases[] = {{63, 63}, {10, 63}, {80, 80}, {300, 100}, {63, 63}, {63, 63}};
  for (const auto& c : cases) {
    S().SystemInfoReadCount = c.stored;
    Open();
    EXPECT_EQ(Shows<QSlider>(*dlg, &ProgramSettings::SystemInfoReadCount)->value(), c.shown) << c.stored;
    EXPECT_EQ(UsbValueLabel(*dlg)->text().toStdString(), "USB-Wert (" + std::to_string(c.shown) + ")") << c.stored;
    CancelButton(*dlg)->click();  // "Abbrechen"
  }
}

// A filter index past the box's items leaves no item selected (index -1). "OK" then stores the
// loaded 40 unchanged instead of -1.
TEST_F(SettingsDialogTest, AListChoiceTheBoxDoesNotOfferStaysAsStored) {
  S().DefaultFilterIndex = 40;
  Open();
  EXPECT_EQ(Shows<QComboBox>(*dlg, &ProgramSettings::DefaultFilterIndex)->currentIndex(), -1);
  OkButton(*dlg)->click();
  EXPECT_EQ(Stored("StörAnz"), QStringLiteral("40"));
}

// Text of 1, empty or 0, once interpreted and finished, leaves the page count at 2. A valid 123 is
// taken as typed. The value is set to 40 before each attempt, so a 2 cannot be left from the
// previous pass.
TEST_F(SettingsDialogTest, PageCountTextBelowTheRangeOrNoNumberBecomesTwo) {
  Open();
  auto* text = Shows<QSpinBox>(*dlg, &ProgramSettings::MaxPrintPages)->findChild<QLineEdit*>();
  ASSERT_NE(text, nullptr);
  for (const char* typed : {"1", "", "0"}) {
    SCOPED_TRACE(typed);
    Shows<QSpinBox>(*dlg, &ProgramSettings::MaxPrintPages)->setValue(40);
    text->setText(QString::fromLatin1(typed));
    // interpretText makes the spin box parse its edit text now, as it would when the user leaves
    // the field. editingFinished is then emitted for the dialog's own handling.
    Shows<QSpinBox>(*dlg, &ProgramSettings::MaxPrintPages)->interpretText();
    emit Shows<QSpinBox>(*dlg, &ProgramSettings::MaxPrintPages)->editingFinished();
    EXPECT_EQ(Shows<QSpinBox>(*dlg, &ProgramSettings::MaxPrintPages)->value(), 2);
  }
  Shows<QSpinBox>(*dlg, &ProgramSettings::MaxPrintPages)->setValue(40);
  text->setText(QStringLiteral("123"));
  Shows<QSpinBox>(*dlg, &ProgramSettings::MaxPrintPages)->interpretText();
  // A number inside the range needs no editingFinished. interpretText alone sets it.
  EXPECT_EQ(Shows<QSpinBox>(*dlg, &ProgramSettings::MaxPrintPages)->value(), 123);
}

}  // namespace
