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
#include <functional>
#include <optional>

#include "platform/core/bytes.h"
#include "platform/core/settingsstore.h"
#include "platform/core/systeminfo.h"
#include "serialport/core/portlist.h"
#include "serialport/ui/sercombobox.h"
#include "tests/common/ptypair.h"
#include "tests/common/testprogram.h"
#include "tests/common/testutil.h"
#include "tests/support/scripteddialogs.h"
#include "workbench/ui/confirmationdialog.h"
#include "workbench/ui/mainwindow.h"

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
    StartProgram(dialogs);
    ASSERT_NE(MainWin(), nullptr);
    dlg = Windows().settingsDialog;
    ASSERT_NE(dlg, nullptr);
    resetQuestion = Windows().confirmationDialog;
    ASSERT_NE(resetQuestion, nullptr);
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
    dlg->resetButton->click();
    ASSERT_TRUE(resetQuestion->isVisible());
    EXPECT_FALSE(dlg->isEnabled());
    (allTabs ? resetQuestion->allTabsRadio : resetQuestion->currentTabRadio)->setChecked(true);
    resetQuestion->resetButton->click();
    EXPECT_FALSE(resetQuestion->isVisible());
    EXPECT_TRUE(dlg->isEnabled());
  }
  // Entering or leaving a field as the window sees it.
  static void Focus(QWidget* w, QEvent::Type type, Qt::FocusReason reason = Qt::TabFocusReason) {
    QFocusEvent ev(type, reason);
    QApplication::sendEvent(w, &ev);
  }
  bool Key(int key, Qt::KeyboardModifiers mods) {
    QKeyEvent ev(QEvent::KeyPress, key, mods);
    return QApplication::sendEvent(dlg->senderNameEdit, &ev) && ev.isAccepted();
  }

  // One free port (a pseudo-terminal) and one without a device, which the
  // busy-port scan lists as busy.
  testutil::PtyPair pty;
  std::vector<std::string> installed{pty.portName(), "ttyZ9"};
  ScopedSerPortLister lister{[this] { return installed; }};
  ScriptedDialogs dialogs;
  ScriptedPickers pickers;
  SettingsDialog* dlg = nullptr;
  ConfirmationDialog* resetQuestion = nullptr;
};

TEST_F(SettingsDialogTest, WindowsCarryTheirCaptionsTabsAndButtons) {
  EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Programmeinstellungen"));
  EXPECT_TRUE(dlg->reenablesMain());
  ASSERT_EQ(dlg->tabs->count(), 4);
  QStringList tabs;
  for (int i = 0; i < 4; ++i) tabs << dlg->tabs->tabText(i);
  EXPECT_EQ(tabs, (QStringList{"Allgemein", "Erweitert", "Werkstatt", "Service"}));
  EXPECT_EQ(dlg->resetButton->text(), QStringLiteral("Löschen"));
  EXPECT_EQ(dlg->cancelButton->text(), QStringLiteral("Abbrechen"));
  EXPECT_EQ(dlg->okButton->text(), QStringLiteral("OK"));
  EXPECT_EQ(resetQuestion->windowTitle(), QStringLiteral("Bitte bestätigen"));
  EXPECT_EQ(resetQuestion->currentTabRadio->text(), QStringLiteral("aktuelle Karteikarte"));
  EXPECT_EQ(resetQuestion->allTabsRadio->text(), QStringLiteral("alle Karteikarten"));
  EXPECT_TRUE(resetQuestion->currentTabRadio->isChecked());
  // Captions with their own spelling and blanks.
  EXPECT_EQ(dlg->externalMailProgramCheck->text(), QStringLiteral("E-Mailversand über externes E-Mailprogranmm"));
  EXPECT_EQ(dlg->noServiceTextCheck->text(), QStringLiteral("Keinen  Servicetext in Email einfügen"));
  EXPECT_EQ(dlg->hideCardNumberCheck->text(), QStringLiteral("Test Grün/Grünverroegelung - Karteninfo "));
  EXPECT_EQ(dlg->askPrintLegendCheck->text(), QStringLiteral("Abfrage Legende drucken "));
  EXPECT_EQ(dlg->extendedTelegramViewCheck->text(), QStringLiteral("Erweiterte Telgegrammanzeige"));
  // The main window's activation finds the port box by its name.
  EXPECT_EQ(Windows().settingsDialog->findChild<TSerComboBox*>(QStringLiteral("SerComboBox1")), dlg->portBox);
}

TEST_F(SettingsDialogTest, EachCheckBoxLoadsAndStoresItsOwnValue) {
  for (const BoxCase& c : kBoxes) {
    SCOPED_TRACE(c.name);
    for (const BoxCase& o : kBoxes) S().*o.field = 0;
    S().*c.field = 1;
    Open();
    for (const BoxCase& o : kBoxes) EXPECT_EQ(dlg->checkBoxByNumber(o.n)->isChecked(), o.n == c.n) << o.n;
    dlg->okButton->click();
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
  EXPECT_EQ(dlg->folderEdit->text(), QDir::tempPath());
  EXPECT_EQ(dlg->usbValueSlider->value(), 80);
  EXPECT_EQ(dlg->usbValueLabel->text(), QStringLiteral("USB-Wert (80)"));
  EXPECT_EQ(dlg->maxPrintPagesSpin->value(), 12);
  EXPECT_EQ(dlg->listColor, QColor(Qt::red));
  EXPECT_EQ(dlg->listColorPanel->palette().color(QPalette::Window), QColor(Qt::red));
  EXPECT_TRUE(dlg->sendInBackgroundRadio->isChecked());
  ASSERT_EQ(dlg->defaultFilterBox->count(), MainWin()->listChoiceBox()->count());
  EXPECT_EQ(dlg->defaultFilterBox->itemText(17), MainWin()->listChoiceBox()->itemText(17));
  EXPECT_EQ(dlg->defaultFilterBox->currentIndex(), 5);
  EXPECT_TRUE(dlg->rows50Radio->isChecked());
  EXPECT_EQ(dlg->readOutSizeBox->currentText(), QStringLiteral("50"));
  EXPECT_EQ(dlg->mailProviderBox->currentIndex(), 2);
  EXPECT_EQ(dlg->smtpServerEdit->text(), QStringLiteral("mail.example.org"));
  EXPECT_FALSE(dlg->smtpServerEdit->isEnabled());  // only for "Benutzerdefinierte Einstellung"
  EXPECT_EQ(dlg->mailPortEdit->text(), QStringLiteral("587"));
  EXPECT_EQ(dlg->mailUserIdEdit->text(), QStringLiteral("user"));
  EXPECT_EQ(dlg->mailPasswordEdit->text(), QStringLiteral("geheim"));
  EXPECT_FALSE(dlg->PasswordMasked());
  EXPECT_EQ(dlg->serviceMailAddressEdit->text(), QStringLiteral("dienst@example.org"));
  EXPECT_FALSE(dlg->serviceMailAddressEdit->isVisible());
  const QStringList edits{dlg->senderNameEdit->text(), dlg->senderCompanyEdit->text(), dlg->senderPhoneEdit->text(),
                          dlg->senderFaxEdit->text(), dlg->senderEmailEdit->text()};
  EXPECT_EQ(edits, (QStringList{"Name", "Firma", "Tel", "Fax", "a@b.de"}));
  EXPECT_EQ(dlg->readOutSizeDelaySlider->value(), 300);
  EXPECT_EQ(dlg->readOutSizeDelayLabel->text(), QStringLiteral("Sendepause vor Logbytes: (300) mS"));
  EXPECT_EQ(dlg->systemInfoDelayLabel->text(), QStringLiteral("Pause nach SysInfo: (20) mS"));
  EXPECT_EQ(dlg->commandDelayLabel->text(), QStringLiteral("Pause nach Comport Puffer leeren: (1500) mS"));
  EXPECT_EQ(dlg->tabs->currentIndex(), SettingsDialog::kTabGeneral);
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
  ASSERT_GE(dlg->portBox->findText(QStringLiteral("ttyZ9")), 0);
  dlg->portBox->SetText(QStringLiteral("ttyZ9"));
  dlg->maxPrintPagesSpin->setValue(17);
  dlg->systemInfoDelaySlider->setValue(700);
  dlg->commandDelaySlider->setValue(0);
  dlg->defaultFilterBox->setCurrentIndex(9);
  dlg->rows25Radio->setChecked(true);
  dlg->externalMailProgramCheck->setChecked(true);
  dlg->sendInBackgroundRadio->setChecked(true);
  dlg->senderNameEdit->setText(QStringLiteral("Jörg Müller"));
  dlg->mailProviderBox->setCurrentIndex(SettingsDialog::kCustomProvider);
  dlg->onMailProviderChange();
  dlg->smtpServerEdit->setText(QStringLiteral("smtp.example.org"));
  dlg->mailPortEdit->setText(QStringLiteral("465"));
  dlg->mailUserIdEdit->setText(QStringLiteral("joerg"));
  dlg->mailPasswordEdit->setText(QStringLiteral("Az"));
  dlg->okButton->click();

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
  Open();
  dlg->readOutSizeBox->setCurrentIndex(dlg->readOutSizeBox->findText(QStringLiteral("500")));
  dlg->hideCardNumberCheck->setChecked(true);
  dlg->okButton->click();
  EXPECT_EQ(S().ReadOutLimitBytes, 500 * 1024);
  EXPECT_EQ(Stored("Data 2"), QStringLiteral("500"));
  EXPECT_EQ(S().HideCardNumber, 1);  // the grid's decoder reads it from the settings
}

TEST_F(SettingsDialogTest, AbbrechenStoresNothingAndChangesNoSetting) {
  const auto before = StoredAll();
  const ProgramSettings old = S();
  Open();
  dlg->oldestFirstCheck->setChecked(true);
  dlg->senderNameEdit->setText(QStringLiteral("x"));
  dlg->readOutSizeBox->setCurrentIndex(0);
  dlg->cancelButton->click();
  EXPECT_FALSE(dlg->isVisible());
  EXPECT_EQ(StoredAll(), before);
  EXPECT_EQ(S().OldestFirst, old.OldestFirst);
  EXPECT_EQ(S().SenderName, old.SenderName);
  EXPECT_EQ(S().ReadOutLimitKb, old.ReadOutLimitKb);
  // The next opening shows the settings again, not the abandoned edits.
  Open();
  EXPECT_FALSE(dlg->oldestFirstCheck->isChecked());
  EXPECT_TRUE(dlg->senderNameEdit->text().isEmpty());
}

TEST_F(SettingsDialogTest, AMailPortThatIsNoNumberRefusesOk) {
  const auto before = StoredAll();
  Open();
  dlg->oldestFirstCheck->setChecked(true);
  dlg->mailPortEdit->setText(QStringLiteral("abc"));
  dlg->okButton->click();
  EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("'abc' ist kein gültiger Integerwert")});
  EXPECT_EQ(dialogs.shown.at(0).kind, MsgKind::Error);
  EXPECT_TRUE(dlg->isVisible());
  EXPECT_EQ(StoredAll(), before);
  EXPECT_EQ(S().OldestFirst, 0);  // nothing taken either
  // Corrected, "OK" goes through.
  dlg->mailPortEdit->setText(QStringLiteral(" 25"));
  dlg->okButton->click();
  EXPECT_FALSE(dlg->isVisible());
  EXPECT_EQ(Stored("Mailport"), QStringLiteral("25"));
  EXPECT_EQ(Stored("DSort"), QStringLiteral("1"));
}

TEST_F(SettingsDialogTest, PortBoxListsPortsAndKeineAndShowsTheBusyPorts) {
  S().PortName = QStringLiteral("-----");
  Open();
  QStringList items;
  for (int i = 0; i < dlg->portBox->count(); ++i) items << dlg->portBox->itemText(i);
  const QString free = QString::fromStdString(pty.portName());
  EXPECT_EQ(items, (QStringList{free, "ttyZ9", "Keine"}));
  EXPECT_EQ(dlg->portBox->Text(), QStringLiteral("Keine"));
  // The scan of the settings command: ports without a device count as busy.
  QStringList busy, mainBusy;
  for (int i = 0; i < dlg->busyPortList->count(); ++i) busy << dlg->busyPortList->item(i)->text();
  for (int i = 0; i < MainWin()->busyPortsList()->count(); ++i) mainBusy << MainWin()->busyPortsList()->item(i)->text();
  EXPECT_EQ(busy, mainBusy);
  EXPECT_EQ(busy, QStringList{"ttyZ9"});
  dlg->portBox->SetText(QStringLiteral("TTYZ9"));
  dlg->okButton->click();
  EXPECT_EQ(Stored("Port"), QStringLiteral("ttyZ9"));
  Open();
  EXPECT_EQ(dlg->portBox->Text(), QStringLiteral("ttyZ9"));
  dlg->portBox->SetText(QStringLiteral("Keine"));
  dlg->okButton->click();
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
  dlg->tabs->setCurrentIndex(SettingsDialog::kTabMail);
  Reset(false);
  for (QLineEdit* e : {dlg->senderNameEdit, dlg->senderCompanyEdit, dlg->senderPhoneEdit, dlg->senderFaxEdit,
                       dlg->senderEmailEdit, dlg->mailUserIdEdit, dlg->mailPasswordEdit, dlg->smtpServerEdit})
    EXPECT_TRUE(e->text().isEmpty()) << e->objectName().toStdString();
  EXPECT_EQ(dlg->mailPortEdit->text(), QStringLiteral("25"));
  EXPECT_EQ(dlg->serviceMailAddressEdit->text(), kServiceMailbox);
  EXPECT_EQ(dlg->mailProviderBox->currentIndex(), 0);
  EXPECT_FALSE(dlg->mailAuthCheck->isChecked());
  // Other tabs keep what they showed; the tab stays where it was.
  EXPECT_TRUE(dlg->oldestFirstCheck->isChecked());
  EXPECT_FALSE(dlg->hideMonitorSwitchingCheck->isChecked());
  EXPECT_EQ(dlg->tabs->currentIndex(), SettingsDialog::kTabMail);
  EXPECT_FALSE(State().SettingsDialogFlag1);
  // Nothing is stored until "OK"; "Abbrechen" stores nothing.
  EXPECT_EQ(Stored("Name"), storedName);
  dlg->cancelButton->click();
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
  dlg->tabs->setCurrentIndex(SettingsDialog::kTabService);
  Reset(true);
  dlg->okButton->click();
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
         return d->maxPrintPagesSpin->value() == 5 && !d->oldestFirstCheck->isChecked() &&
                d->rows40Radio->isChecked() && d->readOutSizeBox->currentText() == QStringLiteral("25") &&
                d->defaultFilterBox->currentIndex() == 1 && d->portBox->Text() == QStringLiteral("Keine") &&
                d->usbValueSlider->value() == 100 && d->usbValueLabel->text() == QStringLiteral("USB-Wert (100)") &&
                !d->openMailProgramRadio->isChecked() && !d->sendInBackgroundRadio->isChecked() &&
                d->listColor == QColor(Qt::white);
       },
       [](SettingsDialog* d) { return d->mailAuthCheck->isChecked() && d->readOutSizeDelaySlider->value() == 5; }},
      {SettingsDialog::kTabWorkshop,
       [](SettingsDialog* d) {
         return d->hideMonitorSwitchingCheck->isChecked() && !d->showFaultyRecordsCheck->isChecked() &&
                !d->showEventNumberCheck->isChecked() && !d->askPrintLegendCheck->isChecked() &&
                !d->showWorkshopTabCheck->isChecked() && d->extendedTelegramViewCheck->isChecked();
       },
       [](SettingsDialog* d) { return d->oldestFirstCheck->isChecked() && d->showSystemInfoReplyCheck->isChecked(); }},
      {SettingsDialog::kTabService,
       [](SettingsDialog* d) {
         return d->readOutSizeDelaySlider->value() == 100 && d->systemInfoDelaySlider->value() == 10 &&
                d->commandDelaySlider->value() == 100 && !d->showLogByteCountCheck->isChecked() &&
                !d->showServiceTabCheck->isChecked() && !d->showSystemInfoReplyCheck->isChecked();
       },
       [](SettingsDialog* d) { return d->showEventNumberCheck->isChecked() && d->maxPrintPagesSpin->value() == 40; }},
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
    dlg->tabs->setCurrentIndex(c.tab);
    Reset(false);
    EXPECT_TRUE(c.resetShown(dlg));
    EXPECT_TRUE(c.othersKept(dlg));
    dlg->cancelButton->click();
  }
}

TEST_F(SettingsDialogTest, GeneralResetThenAbbrechenKeepsOnlyTheNewDataDirectory) {
  S().DataDirectory = QDir::tempPath();
  ASSERT_NE(QDir::tempPath(), GetCurrentDirectoryPath());
  const auto before = StoredAll();
  Open();
  Reset(true);
  dlg->cancelButton->click();
  EXPECT_EQ(StoredAll(), before);
  EXPECT_EQ(S().DataDirectory, GetCurrentDirectoryPath());
}

TEST_F(SettingsDialogTest, ACancelledResetQuestionLeavesNoResetAndEnablesTheDialog) {
  S().SenderName = QStringLiteral("Name");
  Open();
  dlg->senderCompanyEdit->setText(QStringLiteral("typed"));
  dlg->tabs->setCurrentIndex(SettingsDialog::kTabMail);
  dlg->resetButton->click();
  ASSERT_TRUE(resetQuestion->isVisible());
  EXPECT_FALSE(dlg->isEnabled());
  resetQuestion->allTabsRadio->setChecked(true);
  resetQuestion->cancelButton->click();  // "Abbrechen"
  EXPECT_FALSE(resetQuestion->isVisible());
  EXPECT_TRUE(dlg->isEnabled());
  EXPECT_FALSE(State().SettingsDialogFlag1);
  EXPECT_EQ(dlg->senderNameEdit->text(), QStringLiteral("Name"));
  EXPECT_EQ(dlg->senderCompanyEdit->text(), QStringLiteral("typed"));
  // Closing confirmationDialog by its window frame is the same.
  dlg->resetButton->click();
  resetQuestion->close();
  EXPECT_TRUE(dlg->isEnabled());
  EXPECT_EQ(dlg->senderCompanyEdit->text(), QStringLiteral("typed"));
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
    EXPECT_EQ(dlg->tabs->isTabVisible(SettingsDialog::kTabWorkshop), c.workshopShown);
    EXPECT_EQ(dlg->showWorkshopTabCheck->isChecked(), c.workshopShown);
    EXPECT_EQ(dlg->tabs->isTabVisible(SettingsDialog::kTabService), c.serviceShown);
    EXPECT_EQ(dlg->showServiceTabCheck->isChecked(), c.serviceShown);
    dlg->cancelButton->click();
  }
}

TEST_F(SettingsDialogTest, UncheckingTheWorkshopBoxHidesTheTabFromTheNextOpening) {
  S().ShowWorkshopTab = 47;
  S().ShowServiceTab = 0;
  Open();
  ASSERT_TRUE(dlg->tabs->isTabVisible(SettingsDialog::kTabWorkshop));
  dlg->showWorkshopTabCheck->setChecked(false);
  dlg->showServiceTabCheck->setChecked(true);  // reachable after Ctrl+Alt+Shift+S
  dlg->okButton->click();
  EXPECT_EQ(Stored("Service"), QStringLiteral("0"));
  EXPECT_EQ(Stored("System"), QStringLiteral("56"));
  Open();
  EXPECT_FALSE(dlg->tabs->isTabVisible(SettingsDialog::kTabWorkshop));
  EXPECT_TRUE(dlg->tabs->isTabVisible(SettingsDialog::kTabService));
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
    ASSERT_FALSE(dlg->tabs->isTabVisible(SettingsDialog::kTabWorkshop));
    ASSERT_FALSE(dlg->tabs->isTabVisible(SettingsDialog::kTabService));
    Key(c.key, c.mods);  // sent to an edit: the window sees it first
    EXPECT_EQ(dlg->tabs->isTabVisible(SettingsDialog::kTabWorkshop), c.workshop);
    EXPECT_EQ(dlg->tabs->isTabVisible(SettingsDialog::kTabService), c.service);
    dlg->cancelButton->click();
  }
}

TEST_F(SettingsDialogTest, ChangedViewSettingsAskTheMainWindowToChooseAgain) {
  const struct {
    const char* what;
    std::function<void(SettingsDialog*)> edit;
    int32_t entryCount;
    uint8_t before, after;
  } cases[] = {
      {"DSort with entries", [](SettingsDialog* d) { d->oldestFirstCheck->setChecked(true); }, 5, 0, 1},
      {"DSort without entries", [](SettingsDialog* d) { d->oldestFirstCheck->setChecked(true); }, 0, 1, 0},
      {"StörAnz with entries", [](SettingsDialog* d) { d->defaultFilterBox->setCurrentIndex(4); }, 3, 0, 1},
      {"Karteninfo without entries", [](SettingsDialog* d) { d->hideCardNumberCheck->setChecked(true); }, -1, 1, 0},
      {"UeSwitch with entries", [](SettingsDialog* d) { d->hideMonitorSwitchingCheck->setChecked(true); }, 1, 0, 1},
      {"Flat only keeps 0", [](SettingsDialog* d) { d->flatButtonsCheck->setChecked(true); }, 5, 0, 0},
      {"Flat only keeps 1", [](SettingsDialog* d) { d->flatButtonsCheck->setChecked(true); }, 0, 1, 1},
      {"nothing changed", [](SettingsDialog*) {}, 5, 0, 0},
      {"changed and back",
       [](SettingsDialog* d) {
         d->hidePreFaultStatusCheck->setChecked(true);
         d->hidePreFaultStatusCheck->setChecked(false);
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
    dlg->okButton->click();
    EXPECT_EQ(State().RefilterPending, c.after);
  }
}

TEST_F(SettingsDialogTest, AbbrechenLeavesTheRefilterRequestAlone) {
  DocState().EntryCount = 5;
  State().RefilterPending = false;
  Open();
  dlg->oldestFirstCheck->setChecked(true);
  dlg->cancelButton->click();
  EXPECT_FALSE(State().RefilterPending);
}

TEST_F(SettingsDialogTest, TheMainWindowIsEnabledAgainHoweverTheDialogCloses) {
  const struct {
    const char* how;
    std::function<void(SettingsDialog*)> close;
  } cases[] = {
      {"OK", [](SettingsDialog* d) { d->okButton->click(); }},
      {"Abbrechen", [](SettingsDialog* d) { d->cancelButton->click(); }},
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
  testutil::Pump();
  Open();
  dlg->maxPrintPagesSpin->setValue(9);
  dlg->oldestFirstCheck->setChecked(true);
  dlg->okButton->click();
  // The next activation applies them.
  testutil::PumpUntil([] { return MainWin()->statusPanel(4)->text() == QStringLiteral("Max. Druckseiten: 9"); }, 5000);
  EXPECT_TRUE(MainWin()->isEnabled());
  EXPECT_EQ(MainWin()->statusPanel(4)->text(), QStringLiteral("Max. Druckseiten: 9"));
  EXPECT_EQ(MainWin()->statusPanel(5)->text(), QStringLiteral("Ältester Eintrag Oben"));
}

TEST_F(SettingsDialogTest, ProviderPresetsFillTheServer) {
  Open();
  const auto& presets = SettingsDialog::MailProviderPresets();
  for (int item = 0; item < dlg->mailProviderBox->count(); ++item) {
    SCOPED_TRACE(item);
    dlg->smtpServerEdit->setText(QStringLiteral("before"));
    dlg->mailPortEdit->setText(QStringLiteral("587"));
    dlg->mailAuthCheck->setChecked(true);
    dlg->mailProviderBox->setCurrentIndex(item);
    dlg->onMailProviderChange();
    if (item >= 1 && item <= 5)
      EXPECT_EQ(dlg->smtpServerEdit->text(), QString::fromUtf8(presets[static_cast<size_t>(item - 1)].server));
    else
      EXPECT_TRUE(dlg->smtpServerEdit->text().isEmpty());
    EXPECT_EQ(dlg->smtpServerEdit->isEnabled(), item == SettingsDialog::kCustomProvider);
    // Port and authentication stay.
    EXPECT_EQ(dlg->mailPortEdit->text(), QStringLiteral("587"));
    EXPECT_TRUE(dlg->mailAuthCheck->isChecked());
  }
  EXPECT_EQ(dlg->mailProviderBox->itemText(0), QStringLiteral("Bitte wählen"));
  EXPECT_EQ(dlg->mailProviderBox->itemText(6), QStringLiteral("Benutzerdefinierte Einstellung"));
  EXPECT_EQ(dlg->mailProviderBox->count(), 7);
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
    Focus(dlg->mailPasswordEdit, QEvent::FocusIn);
    EXPECT_TRUE(dlg->PasswordEditEntered);
    dlg->mailPasswordEdit->setText(c.text);
    Focus(dlg->mailPasswordEdit, QEvent::FocusOut);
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
      EXPECT_EQ(dlg->mailPasswordEdit->displayText(), QString(c.text.size(), QLatin1Char('*')));
    }
    dlg->okButton->click();
    EXPECT_EQ(Stored("Data 1"), c.maskedAfter ? QStringLiteral("1") : QStringLiteral("0"));
    EXPECT_EQ(Stored("Data"), bytes::EncodeHexPairs(c.text));
    EXPECT_EQ(Stored("Data").size(), 2 * c.text.size());
  }
}

TEST_F(SettingsDialogTest, EmptyingThePasswordWhileInTheFieldDropsTheMask) {
  S().MaskMailPassword = 1;
  S().MailPassword = QStringLiteral("old");
  Open();
  dlg->mailPasswordEdit->clear();  // not entered: the mask stays
  EXPECT_TRUE(dlg->PasswordMasked());
  dlg->mailPasswordEdit->setText(QStringLiteral("x"));
  dlg->onMailPasswordEnter();
  dlg->mailPasswordEdit->clear();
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
    dlg->senderEmailEdit->setText(c.address);
    dlg->mailUserIdEdit->setText(c.userId);
    Focus(dlg->senderEmailEdit, QEvent::FocusOut);
    EXPECT_EQ(dialogs.texts().size(), c.answer ? 1 : 0);
    if (c.answer) {
      EXPECT_EQ(dialogs.texts().at(0), QStringLiteral("Email-Adresse als Benutzerkennung verwenden?"));
    }
    EXPECT_EQ(dlg->mailUserIdEdit->text(), c.userIdAfter);
  }
  // Switching to another window leaves no field.
  dialogs.shown.clear();
  dlg->senderEmailEdit->setText(QStringLiteral("c@d.de"));
  Focus(dlg->senderEmailEdit, QEvent::FocusOut, Qt::ActiveWindowFocusReason);
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(SettingsDialogTest, ExternalMailProgramBoxEnablesItsOptions) {
  S().MailSendType = 0;
  Open();
  EXPECT_FALSE(dlg->noServiceTextCheck->isEnabled());
  EXPECT_FALSE(dlg->openMailProgramRadio->isEnabled());
  EXPECT_FALSE(dlg->sendInBackgroundRadio->isEnabled());
  dlg->externalMailProgramCheck->click();
  EXPECT_TRUE(dlg->noServiceTextCheck->isEnabled());
  EXPECT_TRUE(dlg->openMailProgramRadio->isEnabled());
  EXPECT_TRUE(dlg->sendInBackgroundRadio->isEnabled());
}

TEST_F(SettingsDialogTest, RangesHoldTheirEnds) {
  S().MaxPrintPages = 1;
  S().SystemInfoReadCount = 10;
  S().ReadOutSizeDelay = -5;
  Open();
  EXPECT_EQ(dlg->maxPrintPagesSpin->value(), 2);
  EXPECT_EQ(dlg->usbValueSlider->value(), 63);
  EXPECT_EQ(dlg->readOutSizeDelaySlider->value(), 0);
  EXPECT_EQ(dlg->maxPrintPagesSpin->maximum(), 999);
  EXPECT_EQ(dlg->readOutSizeDelaySlider->maximum(), 2000);
  EXPECT_EQ(dlg->readOutSizeDelaySlider->tickInterval(), 100);
  EXPECT_EQ(dlg->usbValueSlider->tickInterval(), 5);
  dlg->okButton->click();
  EXPECT_EQ(Stored("Pages"), QStringLiteral("2"));
  EXPECT_EQ(Stored("Portdata"), QStringLiteral("63"));
  EXPECT_EQ(Stored("Zähler 1"), QStringLiteral("0"));
}

TEST_F(SettingsDialogTest, ColourAndFolderComeFromTheirChoosers) {
  S().ListColor = QStringLiteral("clYellow");
  Open();
  pickers.color = QColor();  // cancelled
  dlg->changeColorButton->click();
  EXPECT_EQ(pickers.colorAsked, QColor(Qt::yellow));
  EXPECT_EQ(dlg->listColor, QColor(Qt::yellow));
  pickers.color = QColor(0x12, 0x34, 0x56);
  dlg->changeColorButton->click();
  EXPECT_EQ(dlg->listColorPanel->palette().color(QPalette::Window), QColor(0x12, 0x34, 0x56));
  QTemporaryDir dir;
  pickers.folder = dir.path();
  dlg->chooseFolderButton->click();
  EXPECT_EQ(dlg->folderEdit->text(), QDir::toNativeSeparators(dir.path()));
  dlg->okButton->click();
  EXPECT_EQ(Stored("Color"), QStringLiteral("$00563412"));
  EXPECT_EQ(S().ListColor, QStringLiteral("$00563412"));
  EXPECT_EQ(Stored("Pfad"), QDir::toNativeSeparators(dir.path()));
}

TEST_F(SettingsDialogTest, TrackBarLabelsFollowTheirPositions) {
  Open();
  dlg->readOutSizeDelaySlider->setValue(1200);
  dlg->systemInfoDelaySlider->setValue(0);
  dlg->commandDelaySlider->setValue(2000);
  dlg->usbValueSlider->setValue(65);
  EXPECT_EQ(dlg->readOutSizeDelayLabel->text(), QStringLiteral("Sendepause vor Logbytes: (1200) mS"));
  EXPECT_EQ(dlg->systemInfoDelayLabel->text(), QStringLiteral("Pause nach SysInfo: (0) mS"));
  EXPECT_EQ(dlg->commandDelayLabel->text(), QStringLiteral("Pause nach Comport Puffer leeren: (2000) mS"));
  EXPECT_EQ(dlg->usbValueLabel->text(), QStringLiteral("USB-Wert (65)"));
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
    EXPECT_EQ(dlg->usbValueSlider->value(), c.shown) << c.stored;
    EXPECT_EQ(dlg->usbValueLabel->text().toStdString(), "USB-Wert (" + std::to_string(c.shown) + ")") << c.stored;
    dlg->cancelButton->click();  // "Abbrechen"
  }
}

TEST_F(SettingsDialogTest, AListChoiceTheBoxDoesNotOfferStaysAsStored) {
  S().DefaultFilterIndex = 40;
  Open();
  EXPECT_EQ(dlg->defaultFilterBox->currentIndex(), -1);
  dlg->okButton->click();
  EXPECT_EQ(Stored("StörAnz"), QStringLiteral("40"));
}

TEST_F(SettingsDialogTest, PageCountTextBelowTheRangeOrNoNumberBecomesTwo) {
  Open();
  auto* text = dlg->maxPrintPagesSpin->findChild<QLineEdit*>();
  ASSERT_NE(text, nullptr);
  for (const char* typed : {"1", "", "0"}) {
    SCOPED_TRACE(typed);
    dlg->maxPrintPagesSpin->setValue(40);
    text->setText(QString::fromLatin1(typed));
    dlg->maxPrintPagesSpin->interpretText();
    dlg->onMaxPrintPagesExit();
    EXPECT_EQ(dlg->maxPrintPagesSpin->value(), 2);
  }
  dlg->maxPrintPagesSpin->setValue(40);
  text->setText(QStringLiteral("123"));
  dlg->maxPrintPagesSpin->interpretText();
  EXPECT_EQ(dlg->maxPrintPagesSpin->value(), 123);
}

}  // namespace
