// The settings dialog "Programmeinstellungen" and its reset question
// "Bitte bestätigen": loading the controls, storing with "OK", leaving with
// "Abbrechen", the tab resets, the hidden tabs and their key chords, the
// list-choice request to the main window and the main window's state
// around the dialog.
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
#include <functional>
#include <optional>

#include "mail/core/sysutils.h"
#include "platform/core/bytes.h"
#include "platform/core/settingsstore.h"
#include "serialport/core/portlist.h"
#include "serialport/ui/sercombobox.h"
#include "tests/common/ptypair.h"
#include "tests/common/testutil.h"
#include "tests/common/testprogram.h"
#include "tests/support/scripteddialogs.h"
#include "workbench/ui/confirmationdialog.h"
#include "workbench/ui/mainwindow.h"
#include "workbench/ui/settingsdialog.h"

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
  uint8_t ProgramSettings::*field;
};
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

QString Stored(const char* name) { return SettingsStore(kSettingsKeyPath).readString(QString::fromUtf8(name)); }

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
  ScriptedPickers() { setInstance(this); }
  ~ScriptedPickers() override { setInstance(nullptr); }
  QColor chooseColor(const QColor& initial, QWidget*) override {
    colorAsked = initial;
    return color;
  }
  QString chooseFolder(const QString& initial, QWidget*) override {
    folderAsked = initial;
    return folder;
  }
  QColor color;  // invalid: cancelled
  QString folder;
  QColor colorAsked;
  QString folderAsked;
};

class SettingsDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QFile::remove(SettingsStore::filePath());
    StartProgram();
    ASSERT_NE(MainWin(), nullptr);
    dlg = Windows().settingsDialog;
    ASSERT_NE(dlg, nullptr);
    f15 = Windows().confirmationDialog;
    ASSERT_NE(f15, nullptr);
    dialogs.shown.clear();  // the first-start warning
  }
  void TearDown() override { StopProgram(); }

  ProgramSettings& S() { return State().Settings; }
  // The settings command, as the main window runs it.
  void Open() {
    MainWin()->onSettings();
    ASSERT_TRUE(dlg->isVisible());
  }
  // "Löschen" in the dialog, then the choice and "Löschen" in confirmationDialog.
  void Reset(bool allTabs) {
    dlg->Button4->click();
    ASSERT_TRUE(f15->isVisible());
    EXPECT_FALSE(dlg->isEnabled());
    (allTabs ? f15->RadioButton2 : f15->RadioButton1)->setChecked(true);
    f15->Button1->click();
    EXPECT_FALSE(f15->isVisible());
    EXPECT_TRUE(dlg->isEnabled());
  }
  // Entering or leaving a field as the window sees it.
  static void Focus(QWidget* w, QEvent::Type type, Qt::FocusReason reason = Qt::TabFocusReason) {
    QFocusEvent ev(type, reason);
    QApplication::sendEvent(w, &ev);
  }
  bool Key(int key, Qt::KeyboardModifiers mods) {
    QKeyEvent ev(QEvent::KeyPress, key, mods);
    return QApplication::sendEvent(dlg->LabeledEdit1, &ev) && ev.isAccepted();
  }

  // One free port (a pseudo-terminal) and one without a device, which the
  // busy-port scan lists as busy.
  testutil::PtyPair pty;
  std::vector<std::string> installed{pty.portName(), "ttyZ9"};
  ScopedSerPortLister lister{[this] { return installed; }};
  ScriptedDialogs dialogs;
  ScriptedPickers pickers;
  SettingsDialog* dlg = nullptr;
  ConfirmationDialog* f15 = nullptr;
};

TEST_F(SettingsDialogTest, WindowsCarryTheirCaptionsTabsAndButtons) {
  EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Programmeinstellungen"));
  EXPECT_TRUE(dlg->reenablesMain());
  ASSERT_EQ(dlg->PageControl1->count(), 4);
  QStringList tabs;
  for (int i = 0; i < 4; ++i) tabs << dlg->PageControl1->tabText(i);
  EXPECT_EQ(tabs, (QStringList{"Allgemein", "Erweitert", "Werkstatt", "Service"}));
  EXPECT_EQ(dlg->Button4->text(), QStringLiteral("Löschen"));
  EXPECT_EQ(dlg->Button1->text(), QStringLiteral("Abbrechen"));
  EXPECT_EQ(dlg->Button2->text(), QStringLiteral("OK"));
  EXPECT_EQ(f15->windowTitle(), QStringLiteral("Bitte bestätigen"));
  EXPECT_EQ(f15->RadioButton1->text(), QStringLiteral("aktuelle Karteikarte"));
  EXPECT_EQ(f15->RadioButton2->text(), QStringLiteral("alle Karteikarten"));
  EXPECT_TRUE(f15->RadioButton1->isChecked());
  // Captions with their own spelling and blanks.
  EXPECT_EQ(dlg->CheckBox(5)->text(), QStringLiteral("E-Mailversand über externes E-Mailprogranmm"));
  EXPECT_EQ(dlg->CheckBox(6)->text(), QStringLiteral("Keinen  Servicetext in Email einfügen"));
  EXPECT_EQ(dlg->CheckBox(11)->text(), QStringLiteral("Test Grün/Grünverroegelung - Karteninfo "));
  EXPECT_EQ(dlg->CheckBox(22)->text(), QStringLiteral("Abfrage Legende drucken "));
  EXPECT_EQ(dlg->CheckBox(23)->text(), QStringLiteral("Erweiterte Telgegrammanzeige"));
  // The main window's activation finds the port box by its name.
  EXPECT_EQ(Windows().settingsDialog->findChild<TSerComboBox*>(QStringLiteral("SerComboBox1")), dlg->SerComboBox1);
}

TEST_F(SettingsDialogTest, EachCheckBoxLoadsAndStoresItsOwnValue) {
  for (const BoxCase& c : kBoxes) {
    SCOPED_TRACE(c.name);
    for (const BoxCase& o : kBoxes) S().*o.field = 0;
    S().*c.field = 1;
    Open();
    for (const BoxCase& o : kBoxes) EXPECT_EQ(dlg->CheckBox(o.n)->isChecked(), o.n == c.n) << o.n;
    dlg->Button2->click();
    ASSERT_FALSE(dlg->isVisible());
    for (const BoxCase& o : kBoxes) {
      EXPECT_EQ(Stored(o.name), o.n == c.n ? QStringLiteral("1") : QStringLiteral("0")) << o.name;
      EXPECT_EQ(S().*o.field, o.n == c.n ? 1 : 0) << o.name;
    }
  }
}

TEST_F(SettingsDialogTest, OtherControlsLoadTheirSettings) {
  S().DataDirectory = QDir::tempPath();
  S().SystemInfoReadCount = 80;
  S().MaxPrintPages = 12;
  S().ListColor = QStringLiteral("clRed");
  S().MailClientType = 1;
  S().DefaultFilterIndex = 5;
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
  EXPECT_EQ(dlg->DirectoryListBox1->text(), QDir::tempPath());
  EXPECT_EQ(dlg->TrackBar4->value(), 80);
  EXPECT_EQ(dlg->Label17->text(), QStringLiteral("USB-Wert (80)"));
  EXPECT_EQ(dlg->SpinEdit1->value(), 12);
  EXPECT_EQ(dlg->ColorDialog1Color, QColor(Qt::red));
  EXPECT_EQ(dlg->Panel1->palette().color(QPalette::Window), QColor(Qt::red));
  EXPECT_TRUE(dlg->RadioButton2->isChecked());
  ASSERT_EQ(dlg->ComboBox2->count(), MainWin()->listChoiceBox()->count());
  EXPECT_EQ(dlg->ComboBox2->itemText(17), MainWin()->listChoiceBox()->itemText(17));
  EXPECT_EQ(dlg->ComboBox2->currentIndex(), 5);
  EXPECT_TRUE(dlg->RadioButton5->isChecked());
  EXPECT_EQ(dlg->ComboBox3->currentText(), QStringLiteral("50"));
  EXPECT_EQ(dlg->ComboBox1->currentIndex(), 2);
  EXPECT_EQ(dlg->Edit1->text(), QStringLiteral("mail.example.org"));
  EXPECT_FALSE(dlg->Edit1->isEnabled());  // only for "Benutzerdefinierte Einstellung"
  EXPECT_EQ(dlg->LabeledEdit6->text(), QStringLiteral("587"));
  EXPECT_EQ(dlg->LabeledEdit7->text(), QStringLiteral("user"));
  EXPECT_EQ(dlg->LabeledEdit9->text(), QStringLiteral("geheim"));
  EXPECT_FALSE(dlg->PasswordMasked());
  EXPECT_EQ(dlg->LabeledEdit8->text(), QStringLiteral("dienst@example.org"));
  EXPECT_FALSE(dlg->LabeledEdit8->isVisible());
  const QStringList edits{dlg->LabeledEdit1->text(), dlg->LabeledEdit2->text(), dlg->LabeledEdit3->text(),
                          dlg->LabeledEdit4->text(), dlg->LabeledEdit5->text()};
  EXPECT_EQ(edits, (QStringList{"Name", "Firma", "Tel", "Fax", "a@b.de"}));
  EXPECT_EQ(dlg->TrackBar1->value(), 300);
  EXPECT_EQ(dlg->Label6->text(), QStringLiteral("Sendepause vor Logbytes: (300) mS"));
  EXPECT_EQ(dlg->Label10->text(), QStringLiteral("Pause nach SysInfo: (20) mS"));
  EXPECT_EQ(dlg->Label14->text(), QStringLiteral("Pause nach Comport Puffer leeren: (1500) mS"));
  EXPECT_EQ(dlg->PageControl1->currentIndex(), SettingsDialog::kTabGeneral);
}

TEST_F(SettingsDialogTest, OkStoresTheControlsAndLeavesMarkerAndVersionAlone) {
  {
    SettingsStore store(kSettingsKeyPath);
    store.writeString(QStringLiteral("Ini"), QStringLiteral("355"));
    store.flush();
  }
  S().StoredVersion = QStringLiteral("9.99");  // never written by the dialog
  S().ReadOutLimitKb = 300;                    // no such item: "150"
  S().SystemInfoReadCount = 300;               // beyond the track bar: 100
  S().ReadOutSizeDelay = 1999;
  Open();
  ASSERT_GE(dlg->SerComboBox1->findText(QStringLiteral("ttyZ9")), 0);
  dlg->SerComboBox1->SetText(QStringLiteral("ttyZ9"));
  dlg->SpinEdit1->setValue(17);
  dlg->TrackBar2->setValue(700);
  dlg->TrackBar3->setValue(0);
  dlg->ComboBox2->setCurrentIndex(9);
  dlg->RadioButton3->setChecked(true);
  dlg->CheckBox(5)->setChecked(true);
  dlg->RadioButton2->setChecked(true);
  dlg->LabeledEdit1->setText(QStringLiteral("Jörg Müller"));
  dlg->ComboBox1->setCurrentIndex(SettingsDialog::kCustomProvider);
  dlg->ComboBox1Change();
  dlg->Edit1->setText(QStringLiteral("smtp.example.org"));
  dlg->LabeledEdit6->setText(QStringLiteral("465"));
  dlg->LabeledEdit7->setText(QStringLiteral("joerg"));
  dlg->LabeledEdit9->setText(QStringLiteral("Az"));
  dlg->Button2->click();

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
  for (auto it = expected.begin(); it != expected.end(); ++it)
    EXPECT_EQ(stored.value(it.key()), it.value()) << it.key().toStdString();
  // All 47 values are there.
  for (const char* n : kStoredNames) EXPECT_TRUE(SettingsStore(kSettingsKeyPath).contains(QString::fromUtf8(n))) << n;
  // The fields follow, with the derived byte limit and the decoder's switch.
  EXPECT_EQ(S().ReadOutLimitKb, 150);
  EXPECT_EQ(S().ReadOutLimitBytes, 150 * 1024);
  EXPECT_EQ(S().PortName, QStringLiteral("ttyZ9"));
  EXPECT_EQ(S().MailPassword, QStringLiteral("Az"));
  EXPECT_EQ(S().StoredVersion, QStringLiteral("9.99"));
}

TEST_F(SettingsDialogTest, ReadOutSizeAndDecoderFollowOk) {
  S().HideCardNumber = 0;
  State().Decoder.HideCardNumber = 0;
  Open();
  dlg->ComboBox3->setCurrentIndex(dlg->ComboBox3->findText(QStringLiteral("500")));
  dlg->CheckBox(11)->setChecked(true);
  dlg->Button2->click();
  EXPECT_EQ(S().ReadOutLimitBytes, 500 * 1024);
  EXPECT_EQ(Stored("Data 2"), QStringLiteral("500"));
  EXPECT_EQ(State().Decoder.HideCardNumber, 1);
}

TEST_F(SettingsDialogTest, AbbrechenStoresNothingAndChangesNoSetting) {
  const auto before = StoredAll();
  const ProgramSettings old = S();
  Open();
  dlg->CheckBox(2)->setChecked(true);
  dlg->LabeledEdit1->setText(QStringLiteral("x"));
  dlg->ComboBox3->setCurrentIndex(0);
  dlg->Button1->click();
  EXPECT_FALSE(dlg->isVisible());
  EXPECT_EQ(StoredAll(), before);
  EXPECT_EQ(S().OldestFirst, old.OldestFirst);
  EXPECT_EQ(S().SenderName, old.SenderName);
  EXPECT_EQ(S().ReadOutLimitKb, old.ReadOutLimitKb);
  // The next opening shows the settings again, not the abandoned edits.
  Open();
  EXPECT_FALSE(dlg->CheckBox(2)->isChecked());
  EXPECT_TRUE(dlg->LabeledEdit1->text().isEmpty());
}

TEST_F(SettingsDialogTest, AMailPortThatIsNoNumberRefusesOk) {
  const auto before = StoredAll();
  Open();
  dlg->CheckBox(2)->setChecked(true);
  dlg->LabeledEdit6->setText(QStringLiteral("abc"));
  dlg->Button2->click();
  EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("'abc' ist kein gültiger Integerwert")});
  EXPECT_EQ(dialogs.shown.at(0).kind, MsgKind::Error);
  EXPECT_TRUE(dlg->isVisible());
  EXPECT_EQ(StoredAll(), before);
  EXPECT_EQ(S().OldestFirst, 0);  // nothing taken either
  // Corrected, "OK" goes through.
  dlg->LabeledEdit6->setText(QStringLiteral(" 25"));
  dlg->Button2->click();
  EXPECT_FALSE(dlg->isVisible());
  EXPECT_EQ(Stored("Mailport"), QStringLiteral("25"));
  EXPECT_EQ(Stored("DSort"), QStringLiteral("1"));
}

TEST_F(SettingsDialogTest, PortBoxListsPortsAndKeineAndShowsTheBusyPorts) {
  S().PortName = QStringLiteral("-----");
  Open();
  QStringList items;
  for (int i = 0; i < dlg->SerComboBox1->count(); ++i) items << dlg->SerComboBox1->itemText(i);
  const QString free = QString::fromStdString(pty.portName());
  EXPECT_EQ(items, (QStringList{free, "ttyZ9", "Keine"}));
  EXPECT_EQ(dlg->SerComboBox1->Text(), QStringLiteral("Keine"));
  // The scan of the settings command: ports without a device count as busy.
  QStringList busy, mainBusy;
  for (int i = 0; i < dlg->BusyPortList->count(); ++i) busy << dlg->BusyPortList->item(i)->text();
  for (int i = 0; i < MainWin()->busyPortsList()->count(); ++i) mainBusy << MainWin()->busyPortsList()->item(i)->text();
  EXPECT_EQ(busy, mainBusy);
  EXPECT_EQ(busy, QStringList{"ttyZ9"});
  dlg->SerComboBox1->SetText(QStringLiteral("TTYZ9"));
  dlg->Button2->click();
  EXPECT_EQ(Stored("Port"), QStringLiteral("ttyZ9"));
  Open();
  EXPECT_EQ(dlg->SerComboBox1->Text(), QStringLiteral("ttyZ9"));
  dlg->SerComboBox1->SetText(QStringLiteral("Keine"));
  dlg->Button2->click();
  EXPECT_EQ(Stored("Port"), QStringLiteral("-----"));
  EXPECT_EQ(S().PortName, QStringLiteral("-----"));
}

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
  dlg->PageControl1->setCurrentIndex(SettingsDialog::kTabMail);
  Reset(false);
  for (QLineEdit* e : {dlg->LabeledEdit1, dlg->LabeledEdit2, dlg->LabeledEdit3, dlg->LabeledEdit4, dlg->LabeledEdit5,
                       dlg->LabeledEdit7, dlg->LabeledEdit9, dlg->Edit1})
    EXPECT_TRUE(e->text().isEmpty()) << e->objectName().toStdString();
  EXPECT_EQ(dlg->LabeledEdit6->text(), QStringLiteral("25"));
  EXPECT_EQ(dlg->LabeledEdit8->text(), kServiceMailbox);
  EXPECT_EQ(dlg->ComboBox1->currentIndex(), 0);
  EXPECT_FALSE(dlg->CheckBox(4)->isChecked());
  // Other tabs keep what they showed; the tab stays where it was.
  EXPECT_TRUE(dlg->CheckBox(2)->isChecked());
  EXPECT_FALSE(dlg->CheckBox(8)->isChecked());
  EXPECT_EQ(dlg->PageControl1->currentIndex(), SettingsDialog::kTabMail);
  EXPECT_FALSE(State().SettingsDialogFlag1);
  // Nothing is stored until "OK"; "Abbrechen" stores nothing.
  EXPECT_EQ(Stored("Name"), storedName);
  dlg->Button1->click();
  EXPECT_EQ(Stored("Name"), storedName);
  EXPECT_EQ(S().SenderName, QStringLiteral("Name"));
}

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
  for (const BoxCase& c : kBoxes) S().*c.field = 1;
  S().HideMonitorSwitching = 0;
  Open();
  dlg->PageControl1->setCurrentIndex(SettingsDialog::kTabService);
  Reset(true);
  dlg->Button2->click();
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
    if (c.n == 8 || c.n == 23) continue;
    EXPECT_EQ(stored.value(QString::fromUtf8(c.name)), QStringLiteral("0")) << c.name;
  }
}

TEST_F(SettingsDialogTest, CurrentTabResetOfEachTab) {
  struct Case {
    int tab;
    std::function<bool(SettingsDialog*)> resetShown;  // the tab's own controls are at their reset values
    std::function<bool(SettingsDialog*)> othersKept;  // the other tabs' controls are as loaded
  };
  const Case cases[] = {
      {SettingsDialog::kTabGeneral,
       [](SettingsDialog* d) {
         return d->SpinEdit1->value() == 5 && !d->CheckBox(2)->isChecked() && d->RadioButton4->isChecked() &&
                d->ComboBox3->currentText() == QStringLiteral("25") && d->ComboBox2->currentIndex() == 1 &&
                d->SerComboBox1->Text() == QStringLiteral("Keine") && d->TrackBar4->value() == 100 &&
                d->Label17->text() == QStringLiteral("USB-Wert (100)") && !d->RadioButton1->isChecked() &&
                !d->RadioButton2->isChecked() && d->ColorDialog1Color == QColor(Qt::white);
       },
       [](SettingsDialog* d) { return d->CheckBox(4)->isChecked() && d->TrackBar1->value() == 5; }},
      {SettingsDialog::kTabWorkshop,
       [](SettingsDialog* d) {
         return d->CheckBox(8)->isChecked() && !d->CheckBox(10)->isChecked() && !d->CheckBox(16)->isChecked() &&
                !d->CheckBox(22)->isChecked() && !d->CheckBox(3)->isChecked() && d->CheckBox(23)->isChecked();
       },
       [](SettingsDialog* d) { return d->CheckBox(2)->isChecked() && d->CheckBox(14)->isChecked(); }},
      {SettingsDialog::kTabService,
       [](SettingsDialog* d) {
         return d->TrackBar1->value() == 100 && d->TrackBar2->value() == 10 && d->TrackBar3->value() == 100 &&
                !d->CheckBox(12)->isChecked() && !d->CheckBox(13)->isChecked() && !d->CheckBox(14)->isChecked();
       },
       [](SettingsDialog* d) { return d->CheckBox(16)->isChecked() && d->SpinEdit1->value() == 40; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tab);
    for (const BoxCase& b : kBoxes) S().*b.field = 1;
    S().HideMonitorSwitching = 0;
    S().ShowWorkshopTab = 47;
    S().ShowServiceTab = 56;
    S().MaxPrintPages = 40;
    S().ReadOutSizeDelay = 5;
    S().ScreenSize = 3;
    Open();
    dlg->PageControl1->setCurrentIndex(c.tab);
    Reset(false);
    EXPECT_TRUE(c.resetShown(dlg));
    EXPECT_TRUE(c.othersKept(dlg));
    dlg->Button1->click();
  }
}

TEST_F(SettingsDialogTest, GeneralResetThenAbbrechenKeepsOnlyTheNewDataDirectory) {
  S().DataDirectory = QDir::tempPath();
  ASSERT_NE(QDir::tempPath(), GetCurrentDirectoryPath());
  const auto before = StoredAll();
  Open();
  Reset(true);
  dlg->Button1->click();
  EXPECT_EQ(StoredAll(), before);
  EXPECT_EQ(S().DataDirectory, GetCurrentDirectoryPath());
}

TEST_F(SettingsDialogTest, Form15CancelledLeavesNoResetAndEnablesTheDialog) {
  S().SenderName = QStringLiteral("Name");
  Open();
  dlg->LabeledEdit2->setText(QStringLiteral("typed"));
  dlg->PageControl1->setCurrentIndex(SettingsDialog::kTabMail);
  dlg->Button4->click();
  ASSERT_TRUE(f15->isVisible());
  EXPECT_FALSE(dlg->isEnabled());
  f15->RadioButton2->setChecked(true);
  f15->Button2->click();  // "Abbrechen"
  EXPECT_FALSE(f15->isVisible());
  EXPECT_TRUE(dlg->isEnabled());
  EXPECT_FALSE(State().SettingsDialogFlag1);
  EXPECT_EQ(dlg->LabeledEdit1->text(), QStringLiteral("Name"));
  EXPECT_EQ(dlg->LabeledEdit2->text(), QStringLiteral("typed"));
  // Closing confirmationDialog by its window frame is the same.
  dlg->Button4->click();
  f15->close();
  EXPECT_TRUE(dlg->isEnabled());
  EXPECT_EQ(dlg->LabeledEdit2->text(), QStringLiteral("typed"));
  // The main window stays disabled all the while.
  EXPECT_FALSE(MainWin()->isEnabled());
}

TEST_F(SettingsDialogTest, HiddenTabsFollowTheirSettings) {
  const struct {
    uint8_t service, system;
    bool workshopShown, serviceShown;
  } cases[] = {{0, 0, false, false}, {47, 0, true, false}, {1, 56, false, true}, {47, 56, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.service) << "/" << int(c.system));
    S().ShowWorkshopTab = c.service;
    S().ShowServiceTab = c.system;
    Open();
    EXPECT_EQ(dlg->PageControl1->isTabVisible(SettingsDialog::kTabWorkshop), c.workshopShown);
    EXPECT_EQ(dlg->CheckBox(3)->isChecked(), c.workshopShown);
    EXPECT_EQ(dlg->PageControl1->isTabVisible(SettingsDialog::kTabService), c.serviceShown);
    EXPECT_EQ(dlg->CheckBox(13)->isChecked(), c.serviceShown);
    dlg->Button1->click();
  }
}

TEST_F(SettingsDialogTest, UncheckingTheWorkshopBoxHidesTheTabFromTheNextOpening) {
  S().ShowWorkshopTab = 47;
  S().ShowServiceTab = 0;
  Open();
  ASSERT_TRUE(dlg->PageControl1->isTabVisible(SettingsDialog::kTabWorkshop));
  dlg->CheckBox(3)->setChecked(false);
  dlg->CheckBox(13)->setChecked(true);  // reachable after Ctrl+Alt+Shift+S
  dlg->Button2->click();
  EXPECT_EQ(Stored("Service"), QStringLiteral("0"));
  EXPECT_EQ(Stored("System"), QStringLiteral("56"));
  Open();
  EXPECT_FALSE(dlg->PageControl1->isTabVisible(SettingsDialog::kTabWorkshop));
  EXPECT_TRUE(dlg->PageControl1->isTabVisible(SettingsDialog::kTabService));
}

TEST_F(SettingsDialogTest, KeyChordsShowTheHiddenTabsUntilTheNextOpening) {
  const auto ctrl = Qt::ControlModifier;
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
    ASSERT_FALSE(dlg->PageControl1->isTabVisible(SettingsDialog::kTabWorkshop));
    ASSERT_FALSE(dlg->PageControl1->isTabVisible(SettingsDialog::kTabService));
    Key(c.key, c.mods);  // sent to an edit: the window sees it first
    EXPECT_EQ(dlg->PageControl1->isTabVisible(SettingsDialog::kTabWorkshop), c.workshop);
    EXPECT_EQ(dlg->PageControl1->isTabVisible(SettingsDialog::kTabService), c.service);
    dlg->Button1->click();
  }
}

TEST_F(SettingsDialogTest, ChangedViewSettingsAskTheMainWindowToChooseAgain) {
  const struct {
    const char* what;
    std::function<void(SettingsDialog*)> edit;
    int32_t entryCount;
    uint8_t before, after;
  } cases[] = {
      {"DSort with entries", [](SettingsDialog* d) { d->CheckBox(2)->setChecked(true); }, 5, 0, 1},
      {"DSort without entries", [](SettingsDialog* d) { d->CheckBox(2)->setChecked(true); }, 0, 1, 0},
      {"StörAnz with entries", [](SettingsDialog* d) { d->ComboBox2->setCurrentIndex(4); }, 3, 0, 1},
      {"Karteninfo without entries", [](SettingsDialog* d) { d->CheckBox(11)->setChecked(true); }, -1, 1, 0},
      {"UeSwitch with entries", [](SettingsDialog* d) { d->CheckBox(8)->setChecked(true); }, 1, 0, 1},
      {"Flat only keeps 0", [](SettingsDialog* d) { d->CheckBox(1)->setChecked(true); }, 5, 0, 0},
      {"Flat only keeps 1", [](SettingsDialog* d) { d->CheckBox(1)->setChecked(true); }, 0, 1, 1},
      {"nothing changed", [](SettingsDialog*) {}, 5, 0, 0},
      {"changed and back",
       [](SettingsDialog* d) {
         d->CheckBox(7)->setChecked(true);
         d->CheckBox(7)->setChecked(false);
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
    DocState().EntryCount = c.entryCount;
    State().RefilterPending = c.before;
    Open();
    c.edit(dlg);
    dlg->Button2->click();
    EXPECT_EQ(State().RefilterPending, c.after);
  }
}

TEST_F(SettingsDialogTest, AbbrechenLeavesTheRefilterRequestAlone) {
  DocState().EntryCount = 5;
  State().RefilterPending = false;
  Open();
  dlg->CheckBox(2)->setChecked(true);
  dlg->Button1->click();
  EXPECT_FALSE(State().RefilterPending);
}

TEST_F(SettingsDialogTest, TheMainWindowIsEnabledAgainHoweverTheDialogCloses) {
  const struct {
    const char* how;
    std::function<void(SettingsDialog*)> close;
  } cases[] = {
      {"OK", [](SettingsDialog* d) { d->Button2->click(); }},
      {"Abbrechen", [](SettingsDialog* d) { d->Button1->click(); }},
      {"window frame", [](SettingsDialog* d) { d->close(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    Open();
    EXPECT_FALSE(MainWin()->isEnabled());
    c.close(dlg);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_TRUE(MainWin()->isEnabled());
  }
}

TEST_F(SettingsDialogTest, TheMainWindowAppliesTheNewSettingsWhenActiveAgain) {
  MainWin()->show();
  testutil::Pump(50);
  Open();
  dlg->SpinEdit1->setValue(9);
  dlg->CheckBox(2)->setChecked(true);
  dlg->Button2->click();
  testutil::Pump(50);
  EXPECT_TRUE(MainWin()->isEnabled());
  EXPECT_EQ(MainWin()->statusPanel(4)->text(), QStringLiteral("Max. Druckseiten: 9"));
  EXPECT_EQ(MainWin()->statusPanel(5)->text(), QStringLiteral("Ältester Eintrag Oben"));
}

TEST_F(SettingsDialogTest, ProviderPresetsFillTheServer) {
  Open();
  const auto& presets = SettingsDialog::MailProviderPresets();
  for (int item = 0; item < dlg->ComboBox1->count(); ++item) {
    SCOPED_TRACE(item);
    dlg->Edit1->setText(QStringLiteral("before"));
    dlg->LabeledEdit6->setText(QStringLiteral("587"));
    dlg->CheckBox(4)->setChecked(true);
    dlg->ComboBox1->setCurrentIndex(item);
    dlg->ComboBox1Change();
    if (item >= 1 && item <= 5)
      EXPECT_EQ(dlg->Edit1->text(), QString::fromUtf8(presets[static_cast<size_t>(item - 1)].server));
    else
      EXPECT_TRUE(dlg->Edit1->text().isEmpty());
    EXPECT_EQ(dlg->Edit1->isEnabled(), item == SettingsDialog::kCustomProvider);
    // Port and authentication stay.
    EXPECT_EQ(dlg->LabeledEdit6->text(), QStringLiteral("587"));
    EXPECT_TRUE(dlg->CheckBox(4)->isChecked());
  }
  EXPECT_EQ(dlg->ComboBox1->itemText(0), QStringLiteral("Bitte wählen"));
  EXPECT_EQ(dlg->ComboBox1->itemText(6), QStringLiteral("Benutzerdefinierte Einstellung"));
  EXPECT_EQ(dlg->ComboBox1->count(), 7);
}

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
    EXPECT_EQ(dlg->PasswordMasked(), c.maskedBefore);
    dialogs.shown.clear();
    if (c.answer) dialogs.answer(*c.answer);
    Focus(dlg->LabeledEdit9, QEvent::FocusIn);
    EXPECT_TRUE(dlg->PasswordEditEntered);
    dlg->LabeledEdit9->setText(c.text);
    Focus(dlg->LabeledEdit9, QEvent::FocusOut);
    if (c.answer) {
      EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Passwort versteckt anzeigen?")});
      EXPECT_EQ(dialogs.shown.at(0).kind, MsgKind::Confirmation);
      EXPECT_EQ(dialogs.shown.at(0).buttons, MsgButtons::YesNo);
    } else {
      EXPECT_TRUE(dialogs.shown.empty());
    }
    EXPECT_EQ(dlg->PasswordMasked(), c.maskedAfter);
    EXPECT_EQ(S().MaskMailPassword, c.maskedAfter ? 1 : 0);  // at once
    EXPECT_FALSE(dlg->PasswordEditEntered);
    if (c.maskedAfter) {
      EXPECT_EQ(dlg->LabeledEdit9->displayText(), QString(c.text.size(), QLatin1Char('*')));
    }
    dlg->Button2->click();
    EXPECT_EQ(Stored("Data 1"), c.maskedAfter ? QStringLiteral("1") : QStringLiteral("0"));
    EXPECT_EQ(Stored("Data"), bytes::EncodeHexPairs(c.text));
    EXPECT_EQ(Stored("Data").size(), 2 * c.text.size());
  }
}

TEST_F(SettingsDialogTest, EmptyingThePasswordWhileInTheFieldDropsTheMask) {
  S().MaskMailPassword = 1;
  S().MailPassword = QStringLiteral("old");
  Open();
  dlg->LabeledEdit9->clear();  // not entered: the mask stays
  EXPECT_TRUE(dlg->PasswordMasked());
  dlg->LabeledEdit9->setText(QStringLiteral("x"));
  dlg->LabeledEdit9Enter();
  dlg->LabeledEdit9->clear();
  EXPECT_FALSE(dlg->PasswordMasked());
}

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
      {"empty address: no question", QString(), QStringLiteral("x"), std::nullopt, QStringLiteral("x")},
  };
  Open();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    dialogs.shown.clear();
    if (c.answer) dialogs.answer(*c.answer);
    dlg->LabeledEdit5->setText(c.address);
    dlg->LabeledEdit7->setText(c.userId);
    Focus(dlg->LabeledEdit5, QEvent::FocusOut);
    EXPECT_EQ(dialogs.texts().size(), c.answer ? 1 : 0);
    if (c.answer) {
      EXPECT_EQ(dialogs.texts().at(0), QStringLiteral("Email-Adresse als Benutzerkennung verwenden?"));
    }
    EXPECT_EQ(dlg->LabeledEdit7->text(), c.userIdAfter);
  }
  // Switching to another window leaves no field.
  dialogs.shown.clear();
  dlg->LabeledEdit5->setText(QStringLiteral("c@d.de"));
  Focus(dlg->LabeledEdit5, QEvent::FocusOut, Qt::ActiveWindowFocusReason);
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(SettingsDialogTest, ExternalMailProgramBoxEnablesItsOptions) {
  S().MailSendType = 0;
  Open();
  EXPECT_FALSE(dlg->CheckBox(6)->isEnabled());
  EXPECT_FALSE(dlg->RadioButton1->isEnabled());
  EXPECT_FALSE(dlg->RadioButton2->isEnabled());
  dlg->CheckBox(5)->click();
  EXPECT_TRUE(dlg->CheckBox(6)->isEnabled());
  EXPECT_TRUE(dlg->RadioButton1->isEnabled());
  EXPECT_TRUE(dlg->RadioButton2->isEnabled());
}

TEST_F(SettingsDialogTest, RangesHoldTheirEnds) {
  S().MaxPrintPages = 1;
  S().SystemInfoReadCount = 10;
  S().ReadOutSizeDelay = -5;
  Open();
  EXPECT_EQ(dlg->SpinEdit1->value(), 2);
  EXPECT_EQ(dlg->TrackBar4->value(), 63);
  EXPECT_EQ(dlg->TrackBar1->value(), 0);
  EXPECT_EQ(dlg->SpinEdit1->maximum(), 999);
  EXPECT_EQ(dlg->TrackBar1->maximum(), 2000);
  EXPECT_EQ(dlg->TrackBar1->tickInterval(), 100);
  EXPECT_EQ(dlg->TrackBar4->tickInterval(), 5);
  dlg->Button2->click();
  EXPECT_EQ(Stored("Pages"), QStringLiteral("2"));
  EXPECT_EQ(Stored("Portdata"), QStringLiteral("63"));
  EXPECT_EQ(Stored("Zähler 1"), QStringLiteral("0"));
}

TEST_F(SettingsDialogTest, ColourAndFolderComeFromTheirChoosers) {
  S().ListColor = QStringLiteral("clYellow");
  Open();
  pickers.color = QColor();  // cancelled
  dlg->Button3->click();
  EXPECT_EQ(pickers.colorAsked, QColor(Qt::yellow));
  EXPECT_EQ(dlg->ColorDialog1Color, QColor(Qt::yellow));
  pickers.color = QColor(0x12, 0x34, 0x56);
  dlg->Button3->click();
  EXPECT_EQ(dlg->Panel1->palette().color(QPalette::Window), QColor(0x12, 0x34, 0x56));
  QTemporaryDir dir;
  pickers.folder = dir.path();
  dlg->DirectoryButton->click();
  EXPECT_EQ(dlg->DirectoryListBox1->text(), QDir::toNativeSeparators(dir.path()));
  dlg->Button2->click();
  EXPECT_EQ(Stored("Color"), QStringLiteral("$00563412"));
  EXPECT_EQ(S().ListColor, QStringLiteral("$00563412"));
  EXPECT_EQ(Stored("Pfad"), QDir::toNativeSeparators(dir.path()));
}


TEST_F(SettingsDialogTest, TrackBarLabelsFollowTheirPositions) {
  Open();
  dlg->TrackBar1->setValue(1200);
  dlg->TrackBar2->setValue(0);
  dlg->TrackBar3->setValue(2000);
  dlg->TrackBar4->setValue(65);
  EXPECT_EQ(dlg->Label6->text(), QStringLiteral("Sendepause vor Logbytes: (1200) mS"));
  EXPECT_EQ(dlg->Label10->text(), QStringLiteral("Pause nach SysInfo: (0) mS"));
  EXPECT_EQ(dlg->Label14->text(), QStringLiteral("Pause nach Comport Puffer leeren: (2000) mS"));
  EXPECT_EQ(dlg->Label17->text(), QStringLiteral("USB-Wert (65)"));
}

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
    EXPECT_EQ(dlg->TrackBar4->value(), c.shown) << c.stored;
    EXPECT_EQ(dlg->Label17->text().toStdString(), "USB-Wert (" + std::to_string(c.shown) + ")") << c.stored;
    dlg->Button1->click();  // "Abbrechen"
  }
}

TEST_F(SettingsDialogTest, AListChoiceTheBoxDoesNotOfferStaysAsStored) {
  S().DefaultFilterIndex = 40;
  Open();
  EXPECT_EQ(dlg->ComboBox2->currentIndex(), -1);
  dlg->Button2->click();
  EXPECT_EQ(Stored("StörAnz"), QStringLiteral("40"));
}

TEST_F(SettingsDialogTest, PageCountTextBelowTheRangeOrNoNumberBecomesTwo) {
  Open();
  auto* text = dlg->SpinEdit1->findChild<QLineEdit*>();
  ASSERT_NE(text, nullptr);
  for (const char* typed : {"1", "", "0"}) {
    SCOPED_TRACE(typed);
    dlg->SpinEdit1->setValue(40);
    text->setText(QString::fromLatin1(typed));
    dlg->SpinEdit1->interpretText();
    dlg->SpinEdit1Exit();
    EXPECT_EQ(dlg->SpinEdit1->value(), 2);
  }
  dlg->SpinEdit1->setValue(40);
  text->setText(QStringLiteral("123"));
  dlg->SpinEdit1->interpretText();
  EXPECT_EQ(dlg->SpinEdit1->value(), 123);
}

}  // namespace
