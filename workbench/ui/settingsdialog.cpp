#include "workbench/ui/settingsdialog.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "platform/core/bytes.h"
#include "platform/core/cp1252.h"
#include "platform/core/dialogs.h"
#include "platform/core/systeminfo.h"
#include "serialport/core/serport.h"
#include "serialport/ui/sercombobox.h"
#include "workbench/core/settings.h"
#include "workbench/ui/confirmationdialog.h"
#include "workbench/ui/mainwindow.h"

namespace {

const QString kNoPortSetting = QStringLiteral("-----");
const QString kNoPortItem = QStringLiteral("Keine");
const QString kAskMaskPassword = QStringLiteral("Passwort versteckt anzeigen?");
const QString kAskMailAsUserId = QStringLiteral("Email-Adresse als Benutzerkennung verwenden?");
const QString kNotAnInteger = QStringLiteral("'%1' ist kein gültiger Integerwert");
const char* const kReadOutSizes[] = {"1", "5", "10", "25", "50", "100", "150", "200", "250", "500"};
constexpr uint8_t kWorkshopTabOn = 47;
constexpr uint8_t kServiceTabOn = 56;
constexpr int kDefaultReadOutItem = 6;  // "150"
constexpr int kResetReadOutItem = 3;    // "25"

SettingsPickers* g_pickers = nullptr;

// The 13 view settings: a change of one of them asks the main window to
// choose the list again.
uint8_t ProgramSettings::*const kViewSettings[13] = {
    &ProgramSettings::OldestFirst,
    &ProgramSettings::HidePreFaultStatus,
    &ProgramSettings::HideMonitorSwitching,
    &ProgramSettings::HideGreenWaveInputs,
    &ProgramSettings::ShowFaultyRecords,
    &ProgramSettings::DefaultFilterIndex,
    &ProgramSettings::HideFailureStatus,
    &ProgramSettings::HideCardNumber,
    &ProgramSettings::HideLampTestCardLogic,
    &ProgramSettings::HideLampTestGroupLogic,
    &ProgramSettings::HideLampTestSkippedChecks,
    &ProgramSettings::HideLampTestUncheckedMonitors,
    &ProgramSettings::HideTerminalEntries,
};

// A spin field whose text that is not a number, or a number below the
// lowest value, becomes the lowest value when the field is left.
class PageSpinBox : public QSpinBox {
 public:
  using QSpinBox::QSpinBox;

 protected:
  void fixup(QString& input) const override {
    bool ok = false;
    const int v = input.trimmed().toInt(&ok);
    if (!ok || v <= minimum()) input = QString::number(minimum());
  }
};

QLabel* Caption(const QString& text, QWidget* buddy, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setBuddy(buddy);
  return l;
}

// An edit with its caption above it.
QLineEdit* AddLabeledEdit(const char* objectName, const QString& caption, QWidget* parent, QGridLayout* grid, int row,
                          int col) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(objectName));
  grid->addWidget(Caption(caption, e, parent), row, col);
  grid->addWidget(e, row + 1, col);
  return e;
}

QSlider* NewSlider(const char* objectName, int min, int max, int tick, QWidget* parent) {
  auto* t = new QSlider(Qt::Horizontal, parent);
  t->setObjectName(QString::fromLatin1(objectName));
  t->setRange(min, max);
  t->setTickInterval(tick);
  t->setTickPosition(QSlider::TicksBelow);
  t->setSingleStep(1);
  t->setPageStep(tick);
  return t;
}

// A slider with its caption above and the end values below.
void AddSlider(QVBoxLayout* box, QLabel* label, QSlider* bar, QWidget* parent) {
  box->addWidget(label);
  box->addWidget(bar);
  auto* ends = new QHBoxLayout;
  ends->addWidget(new QLabel(QString::number(bar->minimum()), parent));
  ends->addStretch(1);
  ends->addWidget(new QLabel(QString::number(bar->maximum()), parent));
  box->addLayout(ends);
}

// Checks none of the radio buttons of one group.
void UncheckAll(std::initializer_list<QRadioButton*> radios) {
  for (QRadioButton* r : radios) r->setAutoExclusive(false);
  for (QRadioButton* r : radios) r->setChecked(false);
  for (QRadioButton* r : radios) r->setAutoExclusive(true);
}

QString DriveOf(const QString& folder) {
  const QString abs = QFileInfo(folder).absoluteFilePath();
  for (const QFileInfo& d : QDir::drives())
    if (abs.startsWith(d.absolutePath(), Qt::CaseInsensitive)) return d.absolutePath();
  return QDir::rootPath();
}

}  // namespace

// --- pickers ---------------------------------------------------------------

QColor SettingsPickers::chooseColor(const QColor& initial, QWidget* parent) {
  return QColorDialog::getColor(initial, parent);
}

QString SettingsPickers::chooseFolder(const QString& initial, QWidget* parent) {
  return QFileDialog::getExistingDirectory(parent, QString(), initial);
}

SettingsPickers& SettingsPickers::instance() {
  static SettingsPickers toolkit;
  return g_pickers ? *g_pickers : toolkit;
}

void SettingsPickers::setInstance(SettingsPickers* pickers) { g_pickers = pickers; }

// --- creation --------------------------------------------------------------

const std::array<SettingsDialog::MailProviderPreset, 5>& SettingsDialog::MailProviderPresets() {
  static const std::array<MailProviderPreset, 5> kPresets = {{
      {"T-Online", "securesmtp.t-online.de"},
      {"GMX", "mail.gmx.net"},
      {"WEB.DE", "smtp.web.de"},
      {"1&1 IONOS", "smtp.ionos.de"},
      {"Outlook.com", "smtp-mail.outlook.com"},
  }};
  return kPresets;
}

SettingsDialog::SettingsDialog(const UiServices& services, ProgramState& state, const LogDocument& log,
                               MainWindow& mainWindow, ConfirmationDialog& confirmation, QWidget* parent)
    : CompanionWindow(QStringLiteral("Form2"), QStringLiteral("Programmeinstellungen"), true, parent),
      UsesDialogs(services),
      state_(state),
      log_(log),
      mainWindow_(mainWindow),
      confirmation_(confirmation) {
  setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, true);
  // The reset question: its choice waits in the state until it hands back.
  connect(&confirmation_, &ConfirmationDialog::resetChosen, this, [this](bool allTabs) {
    state_.SettingsDialogFlag2 =
        allTabs ? ConfirmationDialog::kAllTabs : static_cast<uint8_t>(tabs->currentIndex() + 1);
    state_.SettingsDialogFlag1 = true;
  });
  connect(&confirmation_, &ConfirmationDialog::handedBack, this, &SettingsDialog::ReturnFromResetQuestion);
  tabs = new QTabWidget(this);
  tabs->setObjectName(QStringLiteral("PageControl1"));
  tabs->addTab(CreateGeneralTab(), QStringLiteral("Allgemein"));
  tabs->addTab(CreateMailTab(), QStringLiteral("Erweitert"));
  tabs->addTab(CreateWorkshopTab(), QStringLiteral("Werkstatt"));
  tabs->addTab(CreateServiceTab(), QStringLiteral("Service"));
  tabs->setTabVisible(kTabWorkshop, false);
  tabs->setTabVisible(kTabService, false);

  resetButton = new QPushButton(QStringLiteral("Löschen"), this);
  resetButton->setObjectName(QStringLiteral("Button4"));
  cancelButton = new QPushButton(QStringLiteral("Abbrechen"), this);
  cancelButton->setObjectName(QStringLiteral("Button1"));
  okButton = new QPushButton(QStringLiteral("OK"), this);
  okButton->setObjectName(QStringLiteral("Button2"));
  connect(resetButton, &QPushButton::clicked, this, [this] { onReset(); });
  connect(cancelButton, &QPushButton::clicked, this, [this] { onCancel(); });
  connect(okButton, &QPushButton::clicked, this, [this] { onOk(); });

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(resetButton);
  buttons->addStretch(1);
  buttons->addWidget(cancelButton);
  buttons->addWidget(okButton);
  auto* main = new QVBoxLayout(this);
  main->addWidget(tabs);
  main->addLayout(buttons);
  // A fixed border: the window keeps the size of its contents.
  main->setSizeConstraint(QLayout::SetFixedSize);

  // The window sees every key first.
  qApp->installEventFilter(this);
}

SettingsDialog::~SettingsDialog() { qApp->removeEventFilter(this); }

QCheckBox* SettingsDialog::NewCheckBox(int n, const QString& caption, QWidget* parent) {
  auto* c = new QCheckBox(caption, parent);
  c->setObjectName(QStringLiteral("CheckBox%1").arg(n));
  checkBoxesByNumber_[static_cast<size_t>(n)] = c;
  return c;
}

QWidget* SettingsDialog::CreateGeneralTab() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("TabSheet1"));

  // Folder of the log files.
  auto* folderGroup = new QGroupBox(QStringLiteral("Speicherort Tagebuchdaten"), page);
  driveBox = new QComboBox(folderGroup);
  driveBox->setObjectName(QStringLiteral("DriveComboBox1"));
  for (const QFileInfo& d : QDir::drives()) driveBox->addItem(d.absolutePath());
  folderEdit = new QLineEdit(folderGroup);
  folderEdit->setObjectName(QStringLiteral("DirectoryListBox1"));
  folderEdit->setReadOnly(true);
  folderEdit->setMinimumWidth(220);
  chooseFolderButton = new QPushButton(QStringLiteral("..."), folderGroup);
  chooseFolderButton->setObjectName(QStringLiteral("DirectoryButton"));
  chooseFolderButton->setFixedWidth(30);
  connect(chooseFolderButton, &QPushButton::clicked, this, [this] { onChooseFolder(); });
  // Picking a drive moves the folder to the drive's root.
  connect(driveBox, QOverload<int>::of(&QComboBox::activated), this,
          [this](int i) { onFolderChange(driveBox->itemText(i)); });
  auto* folderRow = new QHBoxLayout;
  folderRow->addWidget(folderEdit, 1);
  folderRow->addWidget(chooseFolderButton);
  auto* folderBox = new QVBoxLayout(folderGroup);
  folderBox->addWidget(driveBox);
  folderBox->addLayout(folderRow);

  // Serial port.
  auto* portGroup = new QGroupBox(QStringLiteral("Schnittstelle"), page);
  portBox = new TSerComboBox(dialogs(), portGroup);
  portBox->setObjectName(QStringLiteral("SerComboBox1"));
  portBox->SetSerProperty(cpPort);
  portBox->SetSerPort(mainWindow_.commandPort());
  portBox->addItem(kNoPortItem);  // at creation: the last item
  busyPortList = new QListWidget(portGroup);
  busyPortList->setObjectName(QStringLiteral("BusyPortList"));
  busyPortList->setMaximumHeight(48);
  busyPortList->setSelectionMode(QAbstractItemView::NoSelection);
  usbValueSlider = NewSlider("TrackBar4", 63, 100, 5, portGroup);
  usbValueLabel = new QLabel(QStringLiteral("USB-Wert"), portGroup);
  usbValueLabel->setObjectName(QStringLiteral("Label17"));
  connect(usbValueSlider, &QSlider::valueChanged, this,
          [this](int v) { usbValueLabel->setText(QStringLiteral("USB-Wert (%1)").arg(v)); });
  auto* portLayout = new QVBoxLayout(portGroup);
  portLayout->addWidget(portBox);
  portLayout->addWidget(Caption(QStringLiteral("Belegte"), busyPortList, portGroup));
  portLayout->addWidget(busyPortList);
  AddSlider(portLayout, usbValueLabel, usbValueSlider, portGroup);

  // Printing.
  auto* printGroup = new QGroupBox(QStringLiteral("Optionen Ausdruck"), page);
  maxPrintPagesSpin = new PageSpinBox(printGroup);
  maxPrintPagesSpin->setObjectName(QStringLiteral("SpinEdit1"));
  maxPrintPagesSpin->setRange(2, 999);  // at most three digits
  connect(maxPrintPagesSpin, &QSpinBox::editingFinished, this, [this] { onMaxPrintPagesExit(); });
  auto* printRow = new QHBoxLayout(printGroup);
  printRow->addWidget(Caption(QStringLiteral("Max. "), maxPrintPagesSpin, printGroup));
  printRow->addWidget(maxPrintPagesSpin);
  printRow->addWidget(new QLabel(QStringLiteral("Seiten"), printGroup));
  printRow->addStretch(1);

  // List colour and buttons.
  auto* colorGroup = new QGroupBox(QStringLiteral("Hintergrundfarbe Liste"), page);
  listColorPanel = new QFrame(colorGroup);
  listColorPanel->setObjectName(QStringLiteral("Panel1"));
  listColorPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  listColorPanel->setAutoFillBackground(true);
  listColorPanel->setFixedSize(60, 24);
  changeColorButton = new QPushButton(QStringLiteral("Ändern"), colorGroup);
  changeColorButton->setObjectName(QStringLiteral("Button3"));
  connect(changeColorButton, &QPushButton::clicked, this, [this] { onChangeColor(); });
  auto* colorRow = new QHBoxLayout(colorGroup);
  colorRow->addWidget(listColorPanel);
  colorRow->addWidget(changeColorButton);
  colorRow->addStretch(1);
  SetColor(Qt::white);

  // Mail hand-off.
  auto* mailGroup = new QGroupBox(QStringLiteral("E-Mail"), page);
  externalMailProgramCheck = NewCheckBox(5, QStringLiteral("E-Mailversand über externes E-Mailprogranmm"), mailGroup);
  openMailProgramRadio = new QRadioButton(QStringLiteral("Standard Emailprogramm öffnen"), mailGroup);
  openMailProgramRadio->setObjectName(QStringLiteral("RadioButton1"));
  sendInBackgroundRadio = new QRadioButton(QStringLiteral("Versand im Hintergrund"), mailGroup);
  sendInBackgroundRadio->setObjectName(QStringLiteral("RadioButton2"));
  noServiceTextCheck = NewCheckBox(6, QStringLiteral("Keinen  Servicetext in Email einfügen"), mailGroup);
  connect(externalMailProgramCheck, &QCheckBox::toggled, this, [this] { onExternalMailProgramClick(); });
  auto* mailBox = new QVBoxLayout(mailGroup);
  mailBox->addWidget(externalMailProgramCheck);
  mailBox->addWidget(openMailProgramRadio);
  mailBox->addWidget(sendInBackgroundRadio);
  mailBox->addWidget(noServiceTextCheck);
  onExternalMailProgramClick();

  // Rows of the main window.
  auto* rowsGroup = new QGroupBox(QStringLiteral("Anzahl Zeilen"), page);
  rows25Radio = new QRadioButton(QStringLiteral("25 (Netbook)"), rowsGroup);
  rows25Radio->setObjectName(QStringLiteral("RadioButton3"));
  rows40Radio = new QRadioButton(QStringLiteral("40 (Standard)"), rowsGroup);
  rows40Radio->setObjectName(QStringLiteral("RadioButton4"));
  rows50Radio = new QRadioButton(QStringLiteral("50"), rowsGroup);
  rows50Radio->setObjectName(QStringLiteral("RadioButton5"));
  auto* rowsBox = new QVBoxLayout(rowsGroup);
  rowsBox->addWidget(rows25Radio);
  rowsBox->addWidget(rows40Radio);
  rowsBox->addWidget(rows50Radio);

  // Read-out size.
  auto* sizeGroup = new QGroupBox(QStringLiteral("Auslesegröße"), page);
  readOutSizeBox = new QComboBox(sizeGroup);
  readOutSizeBox->setObjectName(QStringLiteral("ComboBox3"));
  for (const char* s : kReadOutSizes) readOutSizeBox->addItem(QString::fromLatin1(s));
  readOutSizeUnitLabel = new QLabel(QStringLiteral("kB"), sizeGroup);
  readOutSizeUnitLabel->setObjectName(QStringLiteral("Label19"));
  auto* sizeRow = new QHBoxLayout(sizeGroup);
  sizeRow->addWidget(readOutSizeBox);
  sizeRow->addWidget(readOutSizeUnitLabel);
  sizeRow->addStretch(1);

  // View.
  auto* viewGroup = new QGroupBox(QStringLiteral("Ansicht"), page);
  defaultFilterBox = new QComboBox(viewGroup);
  defaultFilterBox->setObjectName(QStringLiteral("ComboBox2"));
  auto* viewBox = new QVBoxLayout(viewGroup);
  viewBox->addWidget(Caption(QStringLiteral("Standardfilter"), defaultFilterBox, viewGroup));
  viewBox->addWidget(defaultFilterBox);
  oldestFirstCheck = NewCheckBox(2, QStringLiteral("Ältester Eintrag nach oben"), viewGroup);
  hidePreFaultStatusCheck = NewCheckBox(7, QStringLiteral("Letzte 90 Sekunden vor Störung ausblenden"), viewGroup);
  hideGreenWaveInputsCheck =
      NewCheckBox(9, QStringLiteral("Schaltvorgänge Grüne-Welle-Eingänge ausblenden"), viewGroup);
  hideFailureStatusCheck = NewCheckBox(15, QStringLiteral("Status bei Ausfall ausblenden"), viewGroup);
  hideTerminalEntriesCheck = NewCheckBox(21, QStringLiteral("Einträge Bedienterminal ausblenden"), viewGroup);
  for (QCheckBox* c : {oldestFirstCheck, hidePreFaultStatusCheck, hideGreenWaveInputsCheck, hideFailureStatusCheck,
                       hideTerminalEntriesCheck})
    viewBox->addWidget(c);

  // Lamp-test entries.
  auto* sisiGroup = new QGroupBox(QStringLiteral("Infos ausblenden Telegramme Sisitest"), page);
  auto* sisiBox = new QVBoxLayout(sisiGroup);
  hideCardNumberCheck = NewCheckBox(11, QStringLiteral("Test Grün/Grünverroegelung - Karteninfo "), sisiGroup);
  hideLampTestCardLogicCheck = NewCheckBox(17, QStringLiteral("Lampentest - Kartenlogik"), sisiGroup);
  hideLampTestGroupLogicCheck = NewCheckBox(18, QStringLiteral("Lampentest - Gruppenlogik"), sisiGroup);
  hideLampTestSkippedChecksCheck = NewCheckBox(19, QStringLiteral("Lampentest - ausgelassene Prüfungen"), sisiGroup);
  hideLampTestUncheckedMonitorsCheck =
      NewCheckBox(20, QStringLiteral("Lampentest - nicht geprüfte Überwachungen"), sisiGroup);
  for (QCheckBox* c : {hideCardNumberCheck, hideLampTestCardLogicCheck, hideLampTestGroupLogicCheck,
                       hideLampTestSkippedChecksCheck, hideLampTestUncheckedMonitorsCheck})
    sisiBox->addWidget(c);

  auto* col1 = new QVBoxLayout;
  col1->addWidget(folderGroup);
  col1->addWidget(portGroup);
  col1->addWidget(printGroup);
  col1->addWidget(colorGroup);
  flatButtonsCheck = NewCheckBox(1, QStringLiteral("Versenkte Schaltflächen"), page);
  col1->addWidget(flatButtonsCheck);
  col1->addStretch(1);
  auto* col2 = new QVBoxLayout;
  col2->addWidget(mailGroup);
  col2->addWidget(rowsGroup);
  col2->addWidget(sizeGroup);
  col2->addStretch(1);
  auto* col3 = new QVBoxLayout;
  col3->addWidget(viewGroup);
  col3->addWidget(sisiGroup);
  col3->addStretch(1);
  auto* cols = new QHBoxLayout(page);
  cols->addLayout(col1);
  cols->addLayout(col2);
  cols->addLayout(col3);
  return page;
}

QWidget* SettingsDialog::CreateMailTab() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("TabSheet2"));

  auto* mailGroup = new QGroupBox(QStringLiteral("E-Mail-Einstellungen"), page);
  auto* mg = new QGridLayout(mailGroup);
  mailProviderBox = new QComboBox(mailGroup);
  mailProviderBox->setObjectName(QStringLiteral("ComboBox1"));
  mailProviderBox->addItem(QStringLiteral("Bitte wählen"));
  for (const MailProviderPreset& p : MailProviderPresets()) mailProviderBox->addItem(QString::fromUtf8(p.name));
  mailProviderBox->addItem(QStringLiteral("Benutzerdefinierte Einstellung"));
  // Only the user's pick applies a preset.
  connect(mailProviderBox, QOverload<int>::of(&QComboBox::activated), this, [this](int) { onMailProviderChange(); });
  mg->addWidget(Caption(QStringLiteral("Server für ausgehende Mail (SMTP)"), mailProviderBox, mailGroup), 0, 0);
  mg->addWidget(mailProviderBox, 1, 0);
  smtpServerEdit = new QLineEdit(mailGroup);
  smtpServerEdit->setObjectName(QStringLiteral("Edit1"));
  smtpServerEdit->setEnabled(false);
  mg->addWidget(Caption(QStringLiteral("SMTP - Server"), smtpServerEdit, mailGroup), 0, 1);
  mg->addWidget(smtpServerEdit, 1, 1);
  mailPortEdit = AddLabeledEdit("LabeledEdit6", QStringLiteral("Port"), mailGroup, mg, 2, 0);
  mailUserIdEdit = AddLabeledEdit("LabeledEdit7", QStringLiteral("Benutzerkennung"), mailGroup, mg, 2, 1);
  mailPasswordEdit = AddLabeledEdit("LabeledEdit9", QStringLiteral("Passwort"), mailGroup, mg, 4, 1);
  // The mask shows "*" for each character.
  mailPasswordEdit->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
  connect(mailPasswordEdit, &QLineEdit::textChanged, this, [this] { onMailPasswordChange(); });
  serviceMailAddressEdit = new QLineEdit(mailGroup);
  serviceMailAddressEdit->setObjectName(QStringLiteral("LabeledEdit8"));
  serviceMailAddressEdit->setAccessibleName(QStringLiteral("Service-Emailadresse (Empfänger)"));
  serviceMailAddressEdit->setVisible(false);  // never shown
  mailAuthCheck = NewCheckBox(4, QStringLiteral("Postausgangsserver (SMTP) erfordert Authentifizierung"), mailGroup);
  mg->addWidget(mailAuthCheck, 6, 0, 1, 2);

  auto* userGroup = new QGroupBox(QStringLiteral("Benutzerdaten"), page);
  auto* ug = new QGridLayout(userGroup);
  senderNameEdit = AddLabeledEdit("LabeledEdit1", QStringLiteral("Name"), userGroup, ug, 0, 0);
  senderCompanyEdit = AddLabeledEdit("LabeledEdit2", QStringLiteral("Firma"), userGroup, ug, 0, 1);
  senderPhoneEdit = AddLabeledEdit("LabeledEdit3", QStringLiteral("Telefon"), userGroup, ug, 2, 0);
  senderFaxEdit = AddLabeledEdit("LabeledEdit4", QStringLiteral("Fax"), userGroup, ug, 2, 1);
  senderEmailEdit = AddLabeledEdit("LabeledEdit5", QStringLiteral("E-Mailadresse"), userGroup, ug, 4, 0);

  auto* box = new QVBoxLayout(page);
  box->addWidget(mailGroup);
  box->addWidget(userGroup);
  box->addStretch(1);
  return page;
}

QWidget* SettingsDialog::CreateWorkshopTab() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("TabSheet3"));
  auto* viewGroup = new QGroupBox(QStringLiteral("Erweitere Anzeige Einstellungen"), page);
  auto* vb = new QVBoxLayout(viewGroup);
  hideMonitorSwitchingCheck = NewCheckBox(8, QStringLiteral("Überwachungen Schalten ausblenden"), viewGroup);
  showFaultyRecordsCheck = NewCheckBox(10, QStringLiteral("Fehlerhafte Datensätze als Ereignis anzeigen"), viewGroup);
  showEventNumberCheck = NewCheckBox(16, QStringLiteral("Ereignis Nr. anzeigen"), viewGroup);
  extendedTelegramViewCheck = NewCheckBox(23, QStringLiteral("Erweiterte Telgegrammanzeige"), viewGroup);
  for (QCheckBox* c :
       {hideMonitorSwitchingCheck, showFaultyRecordsCheck, showEventNumberCheck, extendedTelegramViewCheck})
    vb->addWidget(c);
  auto* optGroup = new QGroupBox(QStringLiteral("Optionen"), page);
  auto* ob = new QVBoxLayout(optGroup);
  showWorkshopTabCheck = NewCheckBox(3, QStringLiteral("Werkstattmenü immer einblenden"), optGroup);
  askPrintLegendCheck = NewCheckBox(22, QStringLiteral("Abfrage Legende drucken "), optGroup);
  for (QCheckBox* c : {showWorkshopTabCheck, askPrintLegendCheck}) ob->addWidget(c);
  auto* box = new QVBoxLayout(page);
  box->addWidget(viewGroup);
  box->addWidget(optGroup);
  box->addStretch(1);
  return page;
}

QWidget* SettingsDialog::CreateServiceTab() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("TabSheet4"));
  auto* timingGroup = new QGroupBox(QStringLiteral("Service Einstellungen"), page);
  auto* tb = new QVBoxLayout(timingGroup);
  readOutSizeDelaySlider = NewSlider("TrackBar1", 0, 2000, 100, timingGroup);
  systemInfoDelaySlider = NewSlider("TrackBar2", 0, 2000, 100, timingGroup);
  commandDelaySlider = NewSlider("TrackBar3", 0, 2000, 100, timingGroup);
  readOutSizeDelayLabel = new QLabel(QStringLiteral("Sendepause vor Logbytes: (0 mS)"), timingGroup);
  readOutSizeDelayLabel->setObjectName(QStringLiteral("Label6"));
  systemInfoDelayLabel = new QLabel(QStringLiteral("Pause nach SysInfo: (0 mS)"), timingGroup);
  systemInfoDelayLabel->setObjectName(QStringLiteral("Label10"));
  commandDelayLabel = new QLabel(QStringLiteral("Pause nach Comport Puffer leeren: (0 mS)"), timingGroup);
  commandDelayLabel->setObjectName(QStringLiteral("Label14"));
  connect(readOutSizeDelaySlider, &QSlider::valueChanged, this,
          [this](int v) { readOutSizeDelayLabel->setText(QStringLiteral("Sendepause vor Logbytes: (%1) mS").arg(v)); });
  connect(systemInfoDelaySlider, &QSlider::valueChanged, this,
          [this](int v) { systemInfoDelayLabel->setText(QStringLiteral("Pause nach SysInfo: (%1) mS").arg(v)); });
  connect(commandDelaySlider, &QSlider::valueChanged, this, [this](int v) {
    commandDelayLabel->setText(QStringLiteral("Pause nach Comport Puffer leeren: (%1) mS").arg(v));
  });
  AddSlider(tb, readOutSizeDelayLabel, readOutSizeDelaySlider, timingGroup);
  AddSlider(tb, systemInfoDelayLabel, systemInfoDelaySlider, timingGroup);
  AddSlider(tb, commandDelayLabel, commandDelaySlider, timingGroup);

  auto* infoGroup = new QGroupBox(QStringLiteral("Zusätzliche Optionen Ereignisanzeige"), page);
  auto* ib = new QVBoxLayout(infoGroup);
  showSystemInfoReplyCheck = NewCheckBox(14, QStringLiteral("Infomeldung Sysinfo"), infoGroup);
  showLogByteCountCheck = NewCheckBox(12, QStringLiteral("Infomeldung Logbytes"), infoGroup);
  for (QCheckBox* c : {showSystemInfoReplyCheck, showLogByteCountCheck}) ib->addWidget(c);
  auto* optGroup = new QGroupBox(QStringLiteral("Option"), page);
  auto* ob = new QVBoxLayout(optGroup);
  showServiceTabCheck = NewCheckBox(13, QStringLiteral("Servicemenü immer einblenden"), optGroup);
  ob->addWidget(showServiceTabCheck);

  auto* box = new QVBoxLayout(page);
  box->addWidget(timingGroup);
  box->addWidget(infoGroup);
  box->addWidget(optGroup);
  box->addStretch(1);
  return page;
}

// --- small helpers ---------------------------------------------------------

void SettingsDialog::SetColor(const QColor& color) {
  listColor = color;
  QPalette pal = listColorPanel->palette();
  pal.setColor(QPalette::Window, color);
  listColorPanel->setPalette(pal);
}

void SettingsDialog::SetScreenRadios(int size) {
  UncheckAll({rows25Radio, rows40Radio, rows50Radio});
  if (size == 1) rows25Radio->setChecked(true);
  if (size == 2) rows40Radio->setChecked(true);
  if (size == 3) rows50Radio->setChecked(true);
}

void SettingsDialog::SetClientRadios(int clientType) {
  if (clientType == 0)
    openMailProgramRadio->setChecked(true);
  else
    sendInBackgroundRadio->setChecked(true);
}

void SettingsDialog::SetPasswordMask(bool on) {
  mailPasswordEdit->setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal);
}

bool SettingsDialog::PasswordMasked() const { return mailPasswordEdit->echoMode() == QLineEdit::Password; }

void SettingsDialog::TakeViewSettingsSnapshot() {
  const ProgramSettings& s = state_.Settings;
  for (size_t i = 0; i < ViewSettingsSnapshot.size(); ++i) ViewSettingsSnapshot[i] = s.*kViewSettings[i];
}

void SettingsDialog::ShowMainWindow() {
  if (!mainWindow_.isVisible()) return;
  mainWindow_.raise();
  mainWindow_.activateWindow();
}

// --- activation --------------------------------------------------------------

void SettingsDialog::showEvent(QShowEvent* event) {
  CompanionWindow::showEvent(event);
  if (event->spontaneous()) return;  // restored, not shown anew
  if (firstShow_) {
    firstShow_ = false;
    adjustSize();
    if (QScreen* screen = this->screen()) move(screen->availableGeometry().center() - rect().center());
  }
  onActivate();
}

void SettingsDialog::onActivate() {
  ProgramState& st = state_;
  const ProgramSettings& s = st.Settings;
  // 1. The list choices of the main window.
  defaultFilterBox->clear();
  for (int i = 0; i < mainWindow_.listChoiceBox()->count(); ++i)
    defaultFilterBox->addItem(mainWindow_.listChoiceBox()->itemText(i));
  // 2. Read-out size.
  const int sizeItem = readOutSizeBox->findText(QString::number(s.ReadOutLimitKb));
  readOutSizeBox->setCurrentIndex(sizeItem >= 0 ? sizeItem : kDefaultReadOutItem);
  // 3. Snapshot of the view settings.
  TakeViewSettingsSnapshot();
  PasswordEditEntered = false;
  // 4. The two hidden tabs.
  const bool workshop = s.ShowWorkshopTab == kWorkshopTabOn;
  const bool service = s.ShowServiceTab == kServiceTabOn;
  tabs->setTabVisible(kTabWorkshop, workshop);
  showWorkshopTabCheck->setChecked(workshop);
  tabs->setTabVisible(kTabService, service);
  showServiceTabCheck->setChecked(service);
  // The busy ports as the settings command scanned them.
  busyPortList->clear();
  for (int i = 0; i < mainWindow_.busyPortsList()->count(); ++i)
    busyPortList->addItem(mainWindow_.busyPortsList()->item(i)->text());
  // 5. A reset asked for by the reset question (it normally runs when the question hands back).
  if (st.SettingsDialogFlag1) {
    ReturnFromResetQuestion();
    return;
  }
  // 6. Every control from its setting.
  LoadControls();
}

void SettingsDialog::ReturnFromResetQuestion() {
  ProgramState& st = state_;
  if (st.SettingsDialogFlag1) {
    switch (st.SettingsDialogFlag2) {
      case 1:
        ResetGeneralTab();
        break;
      case 2:
        ResetMailTab();
        break;
      case 3:
        ResetWorkshopTab();
        break;
      case 4:
        ResetServiceTab();
        break;
      case ConfirmationDialog::kAllTabs:
        ResetGeneralTab();
        ResetMailTab();
        ResetWorkshopTab();
        ResetServiceTab();
        break;
      default:
        break;
    }
    st.SettingsDialogFlag1 = false;
  }
  setEnabled(true);
  if (isVisible()) {
    raise();
    activateWindow();
  }
}

void SettingsDialog::LoadControls() {
  const ProgramSettings& s = state_.Settings;
  const auto check = [](QCheckBox* box, int value) { box->setChecked(value == 1); };

  // "Allgemein"
  onFolderChange(s.DataDirectory);
  if (s.PortName == kNoPortSetting)
    portBox->SetItemIndex(portBox->count() - 1);
  else
    portBox->SetText(s.PortName);
  usbValueSlider->setValue(s.SystemInfoReadCount);
  // The label names the loaded position also when the slider did not move.
  usbValueLabel->setText(QStringLiteral("USB-Wert (%1)").arg(usbValueSlider->value()));
  maxPrintPagesSpin->setValue(s.MaxPrintPages);
  SetColor(QColor::fromRgb(ColorFromSettingName(s.ListColor)));
  check(flatButtonsCheck, s.FlatButtons);
  check(externalMailProgramCheck, s.MailSendType);
  onExternalMailProgramClick();
  SetClientRadios(s.MailClientType);
  check(noServiceTextCheck, s.MailBodyType);
  defaultFilterBox->setCurrentIndex(s.DefaultFilterIndex < defaultFilterBox->count() ? s.DefaultFilterIndex : -1);
  check(oldestFirstCheck, s.OldestFirst);
  check(hidePreFaultStatusCheck, s.HidePreFaultStatus);
  check(hideGreenWaveInputsCheck, s.HideGreenWaveInputs);
  check(hideFailureStatusCheck, s.HideFailureStatus);
  check(hideTerminalEntriesCheck, s.HideTerminalEntries);
  SetScreenRadios(s.ScreenSize);
  check(hideCardNumberCheck, s.HideCardNumber);
  check(hideLampTestCardLogicCheck, s.HideLampTestCardLogic);
  check(hideLampTestGroupLogicCheck, s.HideLampTestGroupLogic);
  check(hideLampTestSkippedChecksCheck, s.HideLampTestSkippedChecks);
  check(hideLampTestUncheckedMonitorsCheck, s.HideLampTestUncheckedMonitors);

  // "Erweitert"
  mailProviderBox->setCurrentIndex(s.MailProvider < mailProviderBox->count() ? s.MailProvider : -1);
  smtpServerEdit->setText(s.MailServer);
  mailPortEdit->setText(QString::number(s.MailPort));
  mailUserIdEdit->setText(s.MailUserId);
  mailPasswordEdit->setText(s.MailPassword);
  serviceMailAddressEdit->setText(s.ServiceMailAddress);
  check(mailAuthCheck, s.MailAuth);
  senderNameEdit->setText(s.SenderName);
  senderCompanyEdit->setText(s.SenderCompany);
  senderPhoneEdit->setText(s.SenderPhone);
  senderFaxEdit->setText(s.SenderFax);
  senderEmailEdit->setText(s.SenderEmail);

  // "Werkstatt" (showWorkshopTabCheck follows the tab's visibility)
  check(hideMonitorSwitchingCheck, s.HideMonitorSwitching);
  check(showFaultyRecordsCheck, s.ShowFaultyRecords);
  check(showEventNumberCheck, s.ShowEventNumber);
  check(askPrintLegendCheck, s.AskPrintLegend);
  check(extendedTelegramViewCheck, s.ExtendedTelegramView);

  // "Service" (showServiceTabCheck follows the tab's visibility)
  readOutSizeDelaySlider->setValue(s.ReadOutSizeDelay);
  systemInfoDelaySlider->setValue(s.SystemInfoDelay);
  commandDelaySlider->setValue(s.CommandDelay);
  check(showSystemInfoReplyCheck, s.ShowSystemInfoReply);
  check(showLogByteCountCheck, s.ShowLogByteCount);

  tabs->setCurrentIndex(kTabGeneral);
  smtpServerEdit->setEnabled(mailProviderBox->currentIndex() == kCustomProvider);
  SetPasswordMask(s.MaskMailPassword == 1);
}

// --- buttons -------------------------------------------------------------------

void SettingsDialog::onOk() {
  ProgramSettings& s = state_.Settings;
  // The mail port is the one entry that must be a number. It is checked
  // before anything is taken, so that a refused "OK" changes nothing.
  const QString portText = mailPortEdit->text();
  const std::string portBytes = cp1252::FromQString(portText);
  if (!bytes::IsInt(portBytes)) {
    ShowMessage(MsgKind::Error, kNotAnInteger.arg(portText), MsgButtons::Ok, this);
    return;
  }
  const auto box = [](const QCheckBox* check) -> uint8_t { return check->isChecked() ? 1 : 0; };

  // 1. The controls into the settings.
  if (portBox->ItemIndex() >= 0) {
    const QString port = portBox->Text();
    s.PortName = port == kNoPortItem ? kNoPortSetting : port;
  }
  s.SystemInfoReadCount = usbValueSlider->value();
  s.DataDirectory = folderEdit->text();
  s.MaxPrintPages = maxPrintPagesSpin->value();
  s.ReadOutSizeDelay = readOutSizeDelaySlider->value();
  s.SystemInfoDelay = systemInfoDelaySlider->value();
  s.CommandDelay = commandDelaySlider->value();
  s.ListColor = ColorToSettingName(listColor.rgb());
  s.FlatButtons = box(flatButtonsCheck);
  s.OldestFirst = box(oldestFirstCheck);
  s.ShowWorkshopTab = showWorkshopTabCheck->isChecked() ? kWorkshopTabOn : 0;
  s.MailAuth = box(mailAuthCheck);
  s.MailSendType = box(externalMailProgramCheck);
  s.MailBodyType = box(noServiceTextCheck);
  s.HidePreFaultStatus = box(hidePreFaultStatusCheck);
  s.HideMonitorSwitching = box(hideMonitorSwitchingCheck);
  s.HideGreenWaveInputs = box(hideGreenWaveInputsCheck);
  s.ShowFaultyRecords = box(showFaultyRecordsCheck);
  // A stored list choice that the box does not offer stays as it is.
  if (defaultFilterBox->currentIndex() >= 0)
    s.DefaultFilterIndex = static_cast<uint8_t>(defaultFilterBox->currentIndex());
  s.HideCardNumber = box(hideCardNumberCheck);
  s.ShowLogByteCount = box(showLogByteCountCheck);
  s.ShowServiceTab = showServiceTabCheck->isChecked() ? kServiceTabOn : 0;
  s.ShowSystemInfoReply = box(showSystemInfoReplyCheck);
  s.HideFailureStatus = box(hideFailureStatusCheck);
  s.ShowEventNumber = box(showEventNumberCheck);
  s.HideLampTestCardLogic = box(hideLampTestCardLogicCheck);
  s.HideLampTestGroupLogic = box(hideLampTestGroupLogicCheck);
  s.HideLampTestSkippedChecks = box(hideLampTestSkippedChecksCheck);
  s.HideLampTestUncheckedMonitors = box(hideLampTestUncheckedMonitorsCheck);
  s.HideTerminalEntries = box(hideTerminalEntriesCheck);
  s.AskPrintLegend = box(askPrintLegendCheck);
  s.ExtendedTelegramView = box(extendedTelegramViewCheck);
  s.MailClientType = openMailProgramRadio->isChecked() ? 0 : 1;
  if (rows25Radio->isChecked()) s.ScreenSize = 1;
  if (rows40Radio->isChecked()) s.ScreenSize = 2;
  if (rows50Radio->isChecked()) s.ScreenSize = 3;
  s.SenderName = senderNameEdit->text();
  s.SenderCompany = senderCompanyEdit->text();
  s.SenderPhone = senderPhoneEdit->text();
  s.SenderFax = senderFaxEdit->text();
  s.SenderEmail = senderEmailEdit->text();
  if (mailProviderBox->currentIndex() >= 0) s.MailProvider = static_cast<uint8_t>(mailProviderBox->currentIndex());
  s.MailServer = smtpServerEdit->text();
  s.MailPort = bytes::ToIntDef(portBytes, s.MailPort);
  s.MailUserId = mailUserIdEdit->text();
  s.ServiceMailAddress = serviceMailAddressEdit->text();
  s.MailPassword = mailPasswordEdit->text();
  s.ReadOutLimitKb = readOutSizeBox->currentText().toLongLong();
  s.ReadOutLimitBytes = s.ReadOutLimitKb * 1024;

  // 2. Store (the password as hex pairs).
  StoreSettings(s, dialogs());
  // 3. Tell the main window whether the list must be chosen again.
  CheckViewSettingsChanged();
  // 4. Back to the main window, whose activation applies the new values.
  close();
  ShowMainWindow();
}

void SettingsDialog::onCancel() {
  close();
  ShowMainWindow();
}

void SettingsDialog::onReset() {
  setEnabled(false);
  confirmation_.show();
  confirmation_.raise();
  confirmation_.activateWindow();
}

void SettingsDialog::onChangeColor() {
  const QColor chosen = SettingsPickers::instance().chooseColor(listColor, this);
  if (chosen.isValid()) SetColor(chosen);
}

void SettingsDialog::onChooseFolder() {
  const QString chosen = SettingsPickers::instance().chooseFolder(folderEdit->text(), this);
  if (!chosen.isEmpty()) onFolderChange(QDir::toNativeSeparators(chosen));
}

void SettingsDialog::onFolderChange(const QString& folder) {
  folderEdit->setText(folder);
  const int drive = driveBox->findText(DriveOf(folder), Qt::MatchFixedString);
  if (drive >= 0) driveBox->setCurrentIndex(drive);
}

void SettingsDialog::onMaxPrintPagesExit() {
  if (maxPrintPagesSpin->value() <= maxPrintPagesSpin->minimum())
    maxPrintPagesSpin->setValue(maxPrintPagesSpin->minimum());
}

void SettingsDialog::onExternalMailProgramClick() {
  const bool on = externalMailProgramCheck->isChecked();
  for (QWidget* w : {static_cast<QWidget*>(noServiceTextCheck), static_cast<QWidget*>(openMailProgramRadio),
                     static_cast<QWidget*>(sendInBackgroundRadio)})
    w->setEnabled(on);
}

void SettingsDialog::onMailProviderChange() {
  const int item = mailProviderBox->currentIndex();
  smtpServerEdit->setEnabled(item == kCustomProvider);
  if (item == 0) {
    smtpServerEdit->clear();
  } else if (item >= 1 && item <= static_cast<int>(MailProviderPresets().size())) {
    smtpServerEdit->setText(QString::fromUtf8(MailProviderPresets()[static_cast<size_t>(item - 1)].server));
  } else if (item == kCustomProvider) {
    smtpServerEdit->clear();
    smtpServerEdit->setFocus(Qt::OtherFocusReason);
  }
}

// --- password and sender address -------------------------------------------------

void SettingsDialog::onMailPasswordEnter() { PasswordEditEntered = true; }

void SettingsDialog::onMailPasswordChange() {
  if (mailPasswordEdit->text().isEmpty() && PasswordEditEntered) SetPasswordMask(false);
}

void SettingsDialog::onMailPasswordExit() {
  int& mask = state_.Settings.MaskMailPassword;
  if (mailPasswordEdit->text().isEmpty()) {
    mask = 0;
    SetPasswordMask(false);
  } else if (!PasswordMasked()) {
    const bool hide = ShowMessage(MsgKind::Confirmation, kAskMaskPassword, MsgButtons::YesNo, this) == MsgResult::Yes;
    mask = hide ? 1 : 0;
    SetPasswordMask(hide);
  }
  PasswordEditEntered = false;
}

void SettingsDialog::onSenderEmailExit() {
  const QString address = senderEmailEdit->text();
  // An empty address is nothing to offer.
  if (address.isEmpty() || address == mailUserIdEdit->text()) return;
  if (ShowMessage(MsgKind::Confirmation, kAskMailAsUserId, MsgButtons::YesNo, this) == MsgResult::Yes) {
    mailUserIdEdit->setText(address);
    tabs->setCurrentIndex(kTabMail);
    mailUserIdEdit->setFocus(Qt::OtherFocusReason);
  }
}

// --- keys ------------------------------------------------------------------------

bool SettingsDialog::onKeyDown(int key, Qt::KeyboardModifiers shift) {
  shift &= (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  if (key == Qt::Key_F1) {
    if (mainWindow_.helpAction()->isVisible()) mainWindow_.onHelp();
    return true;
  }
  if (key == Qt::Key_W && shift == Qt::ControlModifier) {
    tabs->setTabVisible(kTabWorkshop, true);
    return true;
  }
  if (key == Qt::Key_S && shift == (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier)) {
    tabs->setTabVisible(kTabService, true);
    return true;
  }
  return false;
}

bool SettingsDialog::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress: {
      auto* w = qobject_cast<QWidget*>(watched);
      if (w && w->window() == this && isEnabled() && isVisible()) {
        auto* ke = static_cast<QKeyEvent*>(event);
        if (onKeyDown(ke->key(), ke->modifiers())) return true;
      }
      break;
    }
    case QEvent::FocusIn:
      if (watched == mailPasswordEdit) onMailPasswordEnter();
      break;
    case QEvent::FocusOut: {
      // Leaving the field for another control of this window; a switch to
      // another window is no exit.
      const auto reason = static_cast<QFocusEvent*>(event)->reason();
      if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) break;
      if (watched == mailPasswordEdit) onMailPasswordExit();
      if (watched == senderEmailEdit) onSenderEmailExit();
      break;
    }
    default:
      break;
  }
  return CompanionWindow::eventFilter(watched, event);
}

// --- resets ----------------------------------------------------------------------

void SettingsDialog::ResetGeneralTab() {
  ProgramSettings& s = state_.Settings;
  s.DataDirectory = GetCurrentDirectoryPath();  // at once, also without "OK"
  onFolderChange(s.DataDirectory);
  portBox->SetItemIndex(portBox->count() - 1);  // "Keine"
  maxPrintPagesSpin->setValue(5);
  usbValueSlider->setValue(100);
  usbValueLabel->setText(QStringLiteral("USB-Wert (100)"));
  SetColor(Qt::white);
  for (QCheckBox* c : {flatButtonsCheck, oldestFirstCheck, externalMailProgramCheck, noServiceTextCheck,
                       hidePreFaultStatusCheck, hideGreenWaveInputsCheck, hideCardNumberCheck,
                       hideLampTestCardLogicCheck, hideLampTestGroupLogicCheck, hideLampTestSkippedChecksCheck,
                       hideLampTestUncheckedMonitorsCheck, hideFailureStatusCheck, hideTerminalEntriesCheck})
    c->setChecked(false);
  defaultFilterBox->setCurrentIndex(defaultFilterBox->count() > 1 ? 1 : -1);
  readOutSizeBox->setCurrentIndex(kResetReadOutItem);
  // Neither sending choice is checked, so "OK" stores "Clientype" 1.
  UncheckAll({openMailProgramRadio, sendInBackgroundRadio});
  rows40Radio->setChecked(true);
}

void SettingsDialog::ResetMailTab() {
  for (QLineEdit* e : {senderNameEdit, senderCompanyEdit, senderPhoneEdit, senderFaxEdit, senderEmailEdit, mailPortEdit,
                       mailUserIdEdit, serviceMailAddressEdit, mailPasswordEdit})
    e->clear();
  mailPortEdit->setText(QStringLiteral("25"));
  serviceMailAddressEdit->setText(kServiceMailbox);
  mailAuthCheck->setChecked(false);
  mailProviderBox->setCurrentIndex(0);
  smtpServerEdit->clear();
  smtpServerEdit->setEnabled(false);
}

void SettingsDialog::ResetWorkshopTab() {
  showWorkshopTabCheck->setChecked(false);
  hideMonitorSwitchingCheck->setChecked(true);
  for (QCheckBox* c : {showFaultyRecordsCheck, showEventNumberCheck, askPrintLegendCheck}) c->setChecked(false);
}

void SettingsDialog::ResetServiceTab() {
  readOutSizeDelaySlider->setValue(100);
  systemInfoDelaySlider->setValue(10);
  commandDelaySlider->setValue(100);
  for (QCheckBox* c : {showLogByteCountCheck, showServiceTabCheck, showSystemInfoReplyCheck}) c->setChecked(false);
}

void SettingsDialog::CheckViewSettingsChanged() {
  ProgramState& st = state_;
  int changed = 0;
  for (size_t i = 0; i < ViewSettingsSnapshot.size(); ++i)
    if (st.Settings.*kViewSettings[i] != ViewSettingsSnapshot[i]) ++changed;
  if (changed == 0) return;
  st.RefilterPending = log_.EntryCount() > 0;
}
