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

#include "mail/core/sysutils.h"
#include "platform/core/bytes.h"
#include "platform/core/cp1252.h"
#include "platform/core/dialogs.h"
#include "serialport/core/serport.h"
#include "serialport/ui/sercombobox.h"
#include "workbench/core/settings.h"
#include "workbench/ui/mainwindow.h"
#include "workbench/ui/confirmationdialog.h"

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
QLineEdit* LabeledEdit(const char* objectName, const QString& caption, QWidget* parent, QGridLayout* grid, int row,
                       int col) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(objectName));
  grid->addWidget(Caption(caption, e, parent), row, col);
  grid->addWidget(e, row + 1, col);
  return e;
}

QSlider* TrackBar(const char* objectName, int min, int max, int tick, QWidget* parent) {
  auto* t = new QSlider(Qt::Horizontal, parent);
  t->setObjectName(QString::fromLatin1(objectName));
  t->setRange(min, max);
  t->setTickInterval(tick);
  t->setTickPosition(QSlider::TicksBelow);
  t->setSingleStep(1);
  t->setPageStep(tick);
  return t;
}

// A track bar with its caption above and the end values below.
void AddTrackBar(QVBoxLayout* box, QLabel* label, QSlider* bar, QWidget* parent) {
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

SettingsDialog::SettingsDialog(MainState& state, const LogDocument& log, MainWindow& mainWindow, ConfirmationDialog& confirmation, QWidget* parent)
    : CompanionWindow(QStringLiteral("Form2"), QStringLiteral("Programmeinstellungen"), true, parent), state_(state), log_(log), mainWindow_(mainWindow), confirmation_(confirmation) {
  setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, true);
  // The reset question: its choice waits in the state until it hands back.
  connect(&confirmation_, &ConfirmationDialog::resetChosen, this, [this](bool allTabs) {
    state_.SettingsDialogFlag2 = allTabs ? ConfirmationDialog::kAllTabs
                                         : static_cast<uint8_t>(PageControl1->currentIndex() + 1);
    state_.SettingsDialogFlag1 = true;
  });
  connect(&confirmation_, &ConfirmationDialog::handedBack, this, &SettingsDialog::ReturnFromResetQuestion);
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  PageControl1->addTab(CreateGeneralTab(), QStringLiteral("Allgemein"));
  PageControl1->addTab(CreateMailTab(), QStringLiteral("Erweitert"));
  PageControl1->addTab(CreateWorkshopTab(), QStringLiteral("Werkstatt"));
  PageControl1->addTab(CreateServiceTab(), QStringLiteral("Service"));
  PageControl1->setTabVisible(kTabWorkshop, false);
  PageControl1->setTabVisible(kTabService, false);

  Button4 = new QPushButton(QStringLiteral("Löschen"), this);
  Button4->setObjectName(QStringLiteral("Button4"));
  Button1 = new QPushButton(QStringLiteral("Abbrechen"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button2 = new QPushButton(QStringLiteral("OK"), this);
  Button2->setObjectName(QStringLiteral("Button2"));
  connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Button4);
  buttons->addStretch(1);
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  auto* main = new QVBoxLayout(this);
  main->addWidget(PageControl1);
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
  CheckBoxes[static_cast<size_t>(n)] = c;
  return c;
}

QWidget* SettingsDialog::CreateGeneralTab() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("TabSheet1"));

  // Folder of the log files.
  auto* folderGroup = new QGroupBox(QStringLiteral("Speicherort Tagebuchdaten"), page);
  DriveComboBox1 = new QComboBox(folderGroup);
  DriveComboBox1->setObjectName(QStringLiteral("DriveComboBox1"));
  for (const QFileInfo& d : QDir::drives()) DriveComboBox1->addItem(d.absolutePath());
  DirectoryListBox1 = new QLineEdit(folderGroup);
  DirectoryListBox1->setObjectName(QStringLiteral("DirectoryListBox1"));
  DirectoryListBox1->setReadOnly(true);
  DirectoryListBox1->setMinimumWidth(220);
  DirectoryButton = new QPushButton(QStringLiteral("..."), folderGroup);
  DirectoryButton->setObjectName(QStringLiteral("DirectoryButton"));
  DirectoryButton->setFixedWidth(30);
  connect(DirectoryButton, &QPushButton::clicked, this, [this] { DirectoryButtonClick(); });
  // Picking a drive moves the folder to the drive's root.
  connect(DriveComboBox1, QOverload<int>::of(&QComboBox::activated), this,
          [this](int i) { DirectoryListBox1Change(DriveComboBox1->itemText(i)); });
  auto* folderRow = new QHBoxLayout;
  folderRow->addWidget(DirectoryListBox1, 1);
  folderRow->addWidget(DirectoryButton);
  auto* folderBox = new QVBoxLayout(folderGroup);
  folderBox->addWidget(DriveComboBox1);
  folderBox->addLayout(folderRow);

  // Serial port.
  auto* portGroup = new QGroupBox(QStringLiteral("Schnittstelle"), page);
  SerComboBox1 = new TSerComboBox(portGroup);
  SerComboBox1->setObjectName(QStringLiteral("SerComboBox1"));
  SerComboBox1->SetSerProperty(cpPort);
  SerComboBox1->SetSerPort(mainWindow_.commandPort());
  SerComboBox1->addItem(kNoPortItem);  // FormCreate: the last item
  BusyPortList = new QListWidget(portGroup);
  BusyPortList->setObjectName(QStringLiteral("BusyPortList"));
  BusyPortList->setMaximumHeight(48);
  BusyPortList->setSelectionMode(QAbstractItemView::NoSelection);
  TrackBar4 = TrackBar("TrackBar4", 63, 100, 5, portGroup);
  Label17 = new QLabel(QStringLiteral("USB-Wert"), portGroup);
  Label17->setObjectName(QStringLiteral("Label17"));
  connect(TrackBar4, &QSlider::valueChanged, this,
          [this](int v) { Label17->setText(QStringLiteral("USB-Wert (%1)").arg(v)); });
  auto* portBox = new QVBoxLayout(portGroup);
  portBox->addWidget(SerComboBox1);
  portBox->addWidget(Caption(QStringLiteral("Belegte"), BusyPortList, portGroup));
  portBox->addWidget(BusyPortList);
  AddTrackBar(portBox, Label17, TrackBar4, portGroup);

  // Printing.
  auto* printGroup = new QGroupBox(QStringLiteral("Optionen Ausdruck"), page);
  SpinEdit1 = new PageSpinBox(printGroup);
  SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
  SpinEdit1->setRange(2, 999);  // at most three digits
  connect(SpinEdit1, &QSpinBox::editingFinished, this, [this] { SpinEdit1Exit(); });
  auto* printRow = new QHBoxLayout(printGroup);
  printRow->addWidget(Caption(QStringLiteral("Max. "), SpinEdit1, printGroup));
  printRow->addWidget(SpinEdit1);
  printRow->addWidget(new QLabel(QStringLiteral("Seiten"), printGroup));
  printRow->addStretch(1);

  // List colour and buttons.
  auto* colorGroup = new QGroupBox(QStringLiteral("Hintergrundfarbe Liste"), page);
  Panel1 = new QFrame(colorGroup);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Panel1->setAutoFillBackground(true);
  Panel1->setFixedSize(60, 24);
  Button3 = new QPushButton(QStringLiteral("Ändern"), colorGroup);
  Button3->setObjectName(QStringLiteral("Button3"));
  connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
  auto* colorRow = new QHBoxLayout(colorGroup);
  colorRow->addWidget(Panel1);
  colorRow->addWidget(Button3);
  colorRow->addStretch(1);
  SetColor(Qt::white);

  // Mail hand-off.
  auto* mailGroup = new QGroupBox(QStringLiteral("E-Mail"), page);
  NewCheckBox(5, QStringLiteral("E-Mailversand über externes E-Mailprogranmm"), mailGroup);
  RadioButton1 = new QRadioButton(QStringLiteral("Standard Emailprogramm öffnen"), mailGroup);
  RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
  RadioButton2 = new QRadioButton(QStringLiteral("Versand im Hintergrund"), mailGroup);
  RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
  NewCheckBox(6, QStringLiteral("Keinen  Servicetext in Email einfügen"), mailGroup);
  connect(CheckBox(5), &QCheckBox::toggled, this, [this] { CheckBox5Click(); });
  auto* mailBox = new QVBoxLayout(mailGroup);
  mailBox->addWidget(CheckBox(5));
  mailBox->addWidget(RadioButton1);
  mailBox->addWidget(RadioButton2);
  mailBox->addWidget(CheckBox(6));
  CheckBox5Click();

  // Rows of the main window.
  auto* rowsGroup = new QGroupBox(QStringLiteral("Anzahl Zeilen"), page);
  RadioButton3 = new QRadioButton(QStringLiteral("25 (Netbook)"), rowsGroup);
  RadioButton3->setObjectName(QStringLiteral("RadioButton3"));
  RadioButton4 = new QRadioButton(QStringLiteral("40 (Standard)"), rowsGroup);
  RadioButton4->setObjectName(QStringLiteral("RadioButton4"));
  RadioButton5 = new QRadioButton(QStringLiteral("50"), rowsGroup);
  RadioButton5->setObjectName(QStringLiteral("RadioButton5"));
  auto* rowsBox = new QVBoxLayout(rowsGroup);
  rowsBox->addWidget(RadioButton3);
  rowsBox->addWidget(RadioButton4);
  rowsBox->addWidget(RadioButton5);

  // Read-out size.
  auto* sizeGroup = new QGroupBox(QStringLiteral("Auslesegröße"), page);
  ComboBox3 = new QComboBox(sizeGroup);
  ComboBox3->setObjectName(QStringLiteral("ComboBox3"));
  for (const char* s : kReadOutSizes) ComboBox3->addItem(QString::fromLatin1(s));
  Label19 = new QLabel(QStringLiteral("kB"), sizeGroup);
  Label19->setObjectName(QStringLiteral("Label19"));
  auto* sizeRow = new QHBoxLayout(sizeGroup);
  sizeRow->addWidget(ComboBox3);
  sizeRow->addWidget(Label19);
  sizeRow->addStretch(1);

  // View.
  auto* viewGroup = new QGroupBox(QStringLiteral("Ansicht"), page);
  ComboBox2 = new QComboBox(viewGroup);
  ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
  auto* viewBox = new QVBoxLayout(viewGroup);
  viewBox->addWidget(Caption(QStringLiteral("Standardfilter"), ComboBox2, viewGroup));
  viewBox->addWidget(ComboBox2);
  viewBox->addWidget(NewCheckBox(2, QStringLiteral("Ältester Eintrag nach oben"), viewGroup));
  viewBox->addWidget(NewCheckBox(7, QStringLiteral("Letzte 90 Sekunden vor Störung ausblenden"), viewGroup));
  viewBox->addWidget(NewCheckBox(9, QStringLiteral("Schaltvorgänge Grüne-Welle-Eingänge ausblenden"), viewGroup));
  viewBox->addWidget(NewCheckBox(15, QStringLiteral("Status bei Ausfall ausblenden"), viewGroup));
  viewBox->addWidget(NewCheckBox(21, QStringLiteral("Einträge Bedienterminal ausblenden"), viewGroup));

  // Lamp-test entries.
  auto* sisiGroup = new QGroupBox(QStringLiteral("Infos ausblenden Telegramme Sisitest"), page);
  auto* sisiBox = new QVBoxLayout(sisiGroup);
  sisiBox->addWidget(NewCheckBox(11, QStringLiteral("Test Grün/Grünverroegelung - Karteninfo "), sisiGroup));
  sisiBox->addWidget(NewCheckBox(17, QStringLiteral("Lampentest - Kartenlogik"), sisiGroup));
  sisiBox->addWidget(NewCheckBox(18, QStringLiteral("Lampentest - Gruppenlogik"), sisiGroup));
  sisiBox->addWidget(NewCheckBox(19, QStringLiteral("Lampentest - ausgelassene Prüfungen"), sisiGroup));
  sisiBox->addWidget(NewCheckBox(20, QStringLiteral("Lampentest - nicht geprüfte Überwachungen"), sisiGroup));

  auto* col1 = new QVBoxLayout;
  col1->addWidget(folderGroup);
  col1->addWidget(portGroup);
  col1->addWidget(printGroup);
  col1->addWidget(colorGroup);
  col1->addWidget(NewCheckBox(1, QStringLiteral("Versenkte Schaltflächen"), page));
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
  ComboBox1 = new QComboBox(mailGroup);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  ComboBox1->addItem(QStringLiteral("Bitte wählen"));
  for (const MailProviderPreset& p : MailProviderPresets()) ComboBox1->addItem(QString::fromUtf8(p.name));
  ComboBox1->addItem(QStringLiteral("Benutzerdefinierte Einstellung"));
  // Only the user's pick applies a preset.
  connect(ComboBox1, QOverload<int>::of(&QComboBox::activated), this, [this](int) { ComboBox1Change(); });
  mg->addWidget(Caption(QStringLiteral("Server für ausgehende Mail (SMTP)"), ComboBox1, mailGroup), 0, 0);
  mg->addWidget(ComboBox1, 1, 0);
  Edit1 = new QLineEdit(mailGroup);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit1->setEnabled(false);
  mg->addWidget(Caption(QStringLiteral("SMTP - Server"), Edit1, mailGroup), 0, 1);
  mg->addWidget(Edit1, 1, 1);
  LabeledEdit6 = LabeledEdit("LabeledEdit6", QStringLiteral("Port"), mailGroup, mg, 2, 0);
  LabeledEdit7 = LabeledEdit("LabeledEdit7", QStringLiteral("Benutzerkennung"), mailGroup, mg, 2, 1);
  LabeledEdit9 = LabeledEdit("LabeledEdit9", QStringLiteral("Passwort"), mailGroup, mg, 4, 1);
  // The mask shows "*" for each character.
  LabeledEdit9->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
  connect(LabeledEdit9, &QLineEdit::textChanged, this, [this] { LabeledEdit9Change(); });
  LabeledEdit8 = new QLineEdit(mailGroup);
  LabeledEdit8->setObjectName(QStringLiteral("LabeledEdit8"));
  LabeledEdit8->setAccessibleName(QStringLiteral("Service-Emailadresse (Empfänger)"));
  LabeledEdit8->setVisible(false);  // never shown
  mg->addWidget(NewCheckBox(4, QStringLiteral("Postausgangsserver (SMTP) erfordert Authentifizierung"), mailGroup), 6,
                0, 1, 2);

  auto* userGroup = new QGroupBox(QStringLiteral("Benutzerdaten"), page);
  auto* ug = new QGridLayout(userGroup);
  LabeledEdit1 = LabeledEdit("LabeledEdit1", QStringLiteral("Name"), userGroup, ug, 0, 0);
  LabeledEdit2 = LabeledEdit("LabeledEdit2", QStringLiteral("Firma"), userGroup, ug, 0, 1);
  LabeledEdit3 = LabeledEdit("LabeledEdit3", QStringLiteral("Telefon"), userGroup, ug, 2, 0);
  LabeledEdit4 = LabeledEdit("LabeledEdit4", QStringLiteral("Fax"), userGroup, ug, 2, 1);
  LabeledEdit5 = LabeledEdit("LabeledEdit5", QStringLiteral("E-Mailadresse"), userGroup, ug, 4, 0);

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
  vb->addWidget(NewCheckBox(8, QStringLiteral("Überwachungen Schalten ausblenden"), viewGroup));
  vb->addWidget(NewCheckBox(10, QStringLiteral("Fehlerhafte Datensätze als Ereignis anzeigen"), viewGroup));
  vb->addWidget(NewCheckBox(16, QStringLiteral("Ereignis Nr. anzeigen"), viewGroup));
  vb->addWidget(NewCheckBox(23, QStringLiteral("Erweiterte Telgegrammanzeige"), viewGroup));
  auto* optGroup = new QGroupBox(QStringLiteral("Optionen"), page);
  auto* ob = new QVBoxLayout(optGroup);
  ob->addWidget(NewCheckBox(3, QStringLiteral("Werkstattmenü immer einblenden"), optGroup));
  ob->addWidget(NewCheckBox(22, QStringLiteral("Abfrage Legende drucken "), optGroup));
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
  TrackBar1 = TrackBar("TrackBar1", 0, 2000, 100, timingGroup);
  TrackBar2 = TrackBar("TrackBar2", 0, 2000, 100, timingGroup);
  TrackBar3 = TrackBar("TrackBar3", 0, 2000, 100, timingGroup);
  Label6 = new QLabel(QStringLiteral("Sendepause vor Logbytes: (0 mS)"), timingGroup);
  Label6->setObjectName(QStringLiteral("Label6"));
  Label10 = new QLabel(QStringLiteral("Pause nach SysInfo: (0 mS)"), timingGroup);
  Label10->setObjectName(QStringLiteral("Label10"));
  Label14 = new QLabel(QStringLiteral("Pause nach Comport Puffer leeren: (0 mS)"), timingGroup);
  Label14->setObjectName(QStringLiteral("Label14"));
  connect(TrackBar1, &QSlider::valueChanged, this,
          [this](int v) { Label6->setText(QStringLiteral("Sendepause vor Logbytes: (%1) mS").arg(v)); });
  connect(TrackBar2, &QSlider::valueChanged, this,
          [this](int v) { Label10->setText(QStringLiteral("Pause nach SysInfo: (%1) mS").arg(v)); });
  connect(TrackBar3, &QSlider::valueChanged, this,
          [this](int v) { Label14->setText(QStringLiteral("Pause nach Comport Puffer leeren: (%1) mS").arg(v)); });
  AddTrackBar(tb, Label6, TrackBar1, timingGroup);
  AddTrackBar(tb, Label10, TrackBar2, timingGroup);
  AddTrackBar(tb, Label14, TrackBar3, timingGroup);

  auto* infoGroup = new QGroupBox(QStringLiteral("Zusätzliche Optionen Ereignisanzeige"), page);
  auto* ib = new QVBoxLayout(infoGroup);
  ib->addWidget(NewCheckBox(14, QStringLiteral("Infomeldung Sysinfo"), infoGroup));
  ib->addWidget(NewCheckBox(12, QStringLiteral("Infomeldung Logbytes"), infoGroup));
  auto* optGroup = new QGroupBox(QStringLiteral("Option"), page);
  auto* ob = new QVBoxLayout(optGroup);
  ob->addWidget(NewCheckBox(13, QStringLiteral("Servicemenü immer einblenden"), optGroup));

  auto* box = new QVBoxLayout(page);
  box->addWidget(timingGroup);
  box->addWidget(infoGroup);
  box->addWidget(optGroup);
  box->addStretch(1);
  return page;
}

// --- small helpers ---------------------------------------------------------

void SettingsDialog::SetColor(const QColor& color) {
  ColorDialog1Color = color;
  QPalette pal = Panel1->palette();
  pal.setColor(QPalette::Window, color);
  Panel1->setPalette(pal);
}

void SettingsDialog::SetScreenRadios(int size) {
  UncheckAll({RadioButton3, RadioButton4, RadioButton5});
  if (size == 1) RadioButton3->setChecked(true);
  if (size == 2) RadioButton4->setChecked(true);
  if (size == 3) RadioButton5->setChecked(true);
}

void SettingsDialog::SetClientRadios(int clientType) {
  if (clientType == 0)
    RadioButton1->setChecked(true);
  else
    RadioButton2->setChecked(true);
}

void SettingsDialog::SetPasswordMask(bool on) { LabeledEdit9->setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal); }

bool SettingsDialog::PasswordMasked() const { return LabeledEdit9->echoMode() == QLineEdit::Password; }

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
  FormActivate();
}

void SettingsDialog::FormActivate() {
  MainState& st = state_;
  const ProgramSettings& s = st.Settings;
  // 1. The list choices of the main window.
  ComboBox2->clear();
  for (int i = 0; i < mainWindow_.listChoiceBox()->count(); ++i) ComboBox2->addItem(mainWindow_.listChoiceBox()->itemText(i));
  // 2. Read-out size.
  const int sizeItem = ComboBox3->findText(QString::number(s.ReadOutLimitKb));
  ComboBox3->setCurrentIndex(sizeItem >= 0 ? sizeItem : kDefaultReadOutItem);
  // 3. Snapshot of the view settings.
  TakeViewSettingsSnapshot();
  PasswordEditEntered = false;
  // 4. The two hidden tabs.
  const bool workshop = s.ShowWorkshopTab == kWorkshopTabOn;
  const bool service = s.ShowServiceTab == kServiceTabOn;
  PageControl1->setTabVisible(kTabWorkshop, workshop);
  CheckBox(3)->setChecked(workshop);
  PageControl1->setTabVisible(kTabService, service);
  CheckBox(13)->setChecked(service);
  // The busy ports as the settings command scanned them.
  BusyPortList->clear();
  for (int i = 0; i < mainWindow_.busyPortsList()->count(); ++i) BusyPortList->addItem(mainWindow_.busyPortsList()->item(i)->text());
  // 5. A reset asked for by confirmationDialog (it normally runs when confirmationDialog hands back).
  if (st.SettingsDialogFlag1) {
    ReturnFromResetQuestion();
    return;
  }
  // 6. Every control from its setting.
  LoadControls();
}

void SettingsDialog::ReturnFromResetQuestion() {
  MainState& st = state_;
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
  const auto check = [this](int n, int value) { CheckBox(n)->setChecked(value == 1); };

  // "Allgemein"
  DirectoryListBox1Change(s.DataDirectory);
  if (s.PortName == kNoPortSetting)
    SerComboBox1->SetItemIndex(SerComboBox1->count() - 1);
  else
    SerComboBox1->SetText(s.PortName);
  TrackBar4->setValue(s.SystemInfoReadCount);
  // The label names the loaded position also when the slider did not move.
  Label17->setText(QStringLiteral("USB-Wert (%1)").arg(TrackBar4->value()));
  SpinEdit1->setValue(s.MaxPrintPages);
  SetColor(QColor::fromRgb(ColorFromSettingName(s.ListColor)));
  check(1, s.FlatButtons);
  check(5, s.MailSendType);
  CheckBox5Click();
  SetClientRadios(s.MailClientType);
  check(6, s.MailBodyType);
  ComboBox2->setCurrentIndex(s.DefaultFilterIndex < ComboBox2->count() ? s.DefaultFilterIndex : -1);
  check(2, s.OldestFirst);
  check(7, s.HidePreFaultStatus);
  check(9, s.HideGreenWaveInputs);
  check(15, s.HideFailureStatus);
  check(21, s.HideTerminalEntries);
  SetScreenRadios(s.ScreenSize);
  check(11, s.HideCardNumber);
  check(17, s.HideLampTestCardLogic);
  check(18, s.HideLampTestGroupLogic);
  check(19, s.HideLampTestSkippedChecks);
  check(20, s.HideLampTestUncheckedMonitors);

  // "Erweitert"
  ComboBox1->setCurrentIndex(s.MailProvider < ComboBox1->count() ? s.MailProvider : -1);
  Edit1->setText(s.MailServer);
  LabeledEdit6->setText(QString::number(s.MailPort));
  LabeledEdit7->setText(s.MailUserId);
  LabeledEdit9->setText(s.MailPassword);
  LabeledEdit8->setText(s.ServiceMailAddress);
  check(4, s.MailAuth);
  LabeledEdit1->setText(s.SenderName);
  LabeledEdit2->setText(s.SenderCompany);
  LabeledEdit3->setText(s.SenderPhone);
  LabeledEdit4->setText(s.SenderFax);
  LabeledEdit5->setText(s.SenderEmail);

  // "Werkstatt" (CheckBox3 follows the tab's visibility)
  check(8, s.HideMonitorSwitching);
  check(10, s.ShowFaultyRecords);
  check(16, s.ShowEventNumber);
  check(22, s.AskPrintLegend);
  check(23, s.ExtendedTelegramView);

  // "Service" (CheckBox13 follows the tab's visibility)
  TrackBar1->setValue(s.ReadOutSizeDelay);
  TrackBar2->setValue(s.SystemInfoDelay);
  TrackBar3->setValue(s.CommandDelay);
  check(14, s.ShowSystemInfoReply);
  check(12, s.ShowLogByteCount);

  PageControl1->setCurrentIndex(kTabGeneral);
  Edit1->setEnabled(ComboBox1->currentIndex() == kCustomProvider);
  SetPasswordMask(s.MaskMailPassword == 1);
}

// --- buttons -------------------------------------------------------------------

void SettingsDialog::Button2Click() {
  ProgramSettings& s = state_.Settings;
  // The mail port is the one entry that must be a number. It is checked
  // before anything is taken, so that a refused "OK" changes nothing.
  const QString portText = LabeledEdit6->text();
  const std::string portBytes = cp1252::FromQString(portText);
  if (!bytes::IsInt(portBytes)) {
    ShowMessage(MsgKind::Error, kNotAnInteger.arg(portText), MsgButtons::Ok, this);
    return;
  }
  const auto box = [this](int n) -> uint8_t { return CheckBox(n)->isChecked() ? 1 : 0; };

  // 1. The controls into the settings.
  if (SerComboBox1->ItemIndex() >= 0) {
    const QString port = SerComboBox1->Text();
    s.PortName = port == kNoPortItem ? kNoPortSetting : port;
  }
  s.SystemInfoReadCount = TrackBar4->value();
  s.DataDirectory = DirectoryListBox1->text();
  s.MaxPrintPages = SpinEdit1->value();
  s.ReadOutSizeDelay = TrackBar1->value();
  s.SystemInfoDelay = TrackBar2->value();
  s.CommandDelay = TrackBar3->value();
  s.ListColor = ColorToSettingName(ColorDialog1Color.rgb());
  s.FlatButtons = box(1);
  s.OldestFirst = box(2);
  s.ShowWorkshopTab = CheckBox(3)->isChecked() ? kWorkshopTabOn : 0;
  s.MailAuth = box(4);
  s.MailSendType = box(5);
  s.MailBodyType = box(6);
  s.HidePreFaultStatus = box(7);
  s.HideMonitorSwitching = box(8);
  s.HideGreenWaveInputs = box(9);
  s.ShowFaultyRecords = box(10);
  // A stored list choice that the box does not offer stays as it is.
  if (ComboBox2->currentIndex() >= 0) s.DefaultFilterIndex = static_cast<uint8_t>(ComboBox2->currentIndex());
  s.HideCardNumber = box(11);
  s.ShowLogByteCount = box(12);
  s.ShowServiceTab = CheckBox(13)->isChecked() ? kServiceTabOn : 0;
  s.ShowSystemInfoReply = box(14);
  s.HideFailureStatus = box(15);
  s.ShowEventNumber = box(16);
  s.HideLampTestCardLogic = box(17);
  s.HideLampTestGroupLogic = box(18);
  s.HideLampTestSkippedChecks = box(19);
  s.HideLampTestUncheckedMonitors = box(20);
  s.HideTerminalEntries = box(21);
  s.AskPrintLegend = box(22);
  s.ExtendedTelegramView = box(23);
  s.MailClientType = RadioButton1->isChecked() ? 0 : 1;
  if (RadioButton3->isChecked()) s.ScreenSize = 1;
  if (RadioButton4->isChecked()) s.ScreenSize = 2;
  if (RadioButton5->isChecked()) s.ScreenSize = 3;
  s.SenderName = LabeledEdit1->text();
  s.SenderCompany = LabeledEdit2->text();
  s.SenderPhone = LabeledEdit3->text();
  s.SenderFax = LabeledEdit4->text();
  s.SenderEmail = LabeledEdit5->text();
  if (ComboBox1->currentIndex() >= 0) s.MailProvider = static_cast<uint8_t>(ComboBox1->currentIndex());
  s.MailServer = Edit1->text();
  s.MailPort = bytes::ToIntDef(portBytes, s.MailPort);
  s.MailUserId = LabeledEdit7->text();
  s.ServiceMailAddress = LabeledEdit8->text();
  s.MailPassword = LabeledEdit9->text();
  s.ReadOutLimitKb = ComboBox3->currentText().toLongLong();
  s.ReadOutLimitBytes = s.ReadOutLimitKb * 1024;
  state_.Decoder.HideCardNumber = s.HideCardNumber;

  // 2. Store (the password as hex pairs).
  StoreSettings(s);
  // 3. Tell the main window whether the list must be chosen again.
  CheckViewSettingsChanged();
  // 4. Back to the main window, whose activation applies the new values.
  close();
  ShowMainWindow();
}

void SettingsDialog::Button1Click() {
  close();
  ShowMainWindow();
}

void SettingsDialog::Button4Click() {
  CompanionWindow* f15 = &confirmation_;
  setEnabled(false);
  f15->show();
  f15->raise();
  f15->activateWindow();
}

void SettingsDialog::Button3Click() {
  const QColor chosen = SettingsPickers::instance().chooseColor(ColorDialog1Color, this);
  if (chosen.isValid()) SetColor(chosen);
}

void SettingsDialog::DirectoryButtonClick() {
  const QString chosen = SettingsPickers::instance().chooseFolder(DirectoryListBox1->text(), this);
  if (!chosen.isEmpty()) DirectoryListBox1Change(QDir::toNativeSeparators(chosen));
}

void SettingsDialog::DirectoryListBox1Change(const QString& folder) {
  DirectoryListBox1->setText(folder);
  const int drive = DriveComboBox1->findText(DriveOf(folder), Qt::MatchFixedString);
  if (drive >= 0) DriveComboBox1->setCurrentIndex(drive);
}

void SettingsDialog::SpinEdit1Exit() {
  if (SpinEdit1->value() <= SpinEdit1->minimum()) SpinEdit1->setValue(SpinEdit1->minimum());
}

void SettingsDialog::CheckBox5Click() {
  const bool on = CheckBox(5)->isChecked();
  for (QWidget* w :
       {static_cast<QWidget*>(CheckBox(6)), static_cast<QWidget*>(RadioButton1), static_cast<QWidget*>(RadioButton2)})
    w->setEnabled(on);
}

void SettingsDialog::ComboBox1Change() {
  const int item = ComboBox1->currentIndex();
  Edit1->setEnabled(item == kCustomProvider);
  if (item == 0) {
    Edit1->clear();
  } else if (item >= 1 && item <= static_cast<int>(MailProviderPresets().size())) {
    Edit1->setText(QString::fromUtf8(MailProviderPresets()[static_cast<size_t>(item - 1)].server));
  } else if (item == kCustomProvider) {
    Edit1->clear();
    Edit1->setFocus(Qt::OtherFocusReason);
  }
}

// --- password and sender address -------------------------------------------------

void SettingsDialog::LabeledEdit9Enter() { PasswordEditEntered = true; }

void SettingsDialog::LabeledEdit9Change() {
  if (LabeledEdit9->text().isEmpty() && PasswordEditEntered) SetPasswordMask(false);
}

void SettingsDialog::LabeledEdit9Exit() {
  int& mask = state_.Settings.MaskMailPassword;
  if (LabeledEdit9->text().isEmpty()) {
    mask = 0;
    SetPasswordMask(false);
  } else if (!PasswordMasked()) {
    const bool hide = ShowMessage(MsgKind::Confirmation, kAskMaskPassword, MsgButtons::YesNo, this) == MsgResult::Yes;
    mask = hide ? 1 : 0;
    SetPasswordMask(hide);
  }
  PasswordEditEntered = false;
}

void SettingsDialog::LabeledEdit5Exit() {
  const QString address = LabeledEdit5->text();
  // An empty address is nothing to offer.
  if (address.isEmpty() || address == LabeledEdit7->text()) return;
  if (ShowMessage(MsgKind::Confirmation, kAskMailAsUserId, MsgButtons::YesNo, this) == MsgResult::Yes) {
    LabeledEdit7->setText(address);
    PageControl1->setCurrentIndex(kTabMail);
    LabeledEdit7->setFocus(Qt::OtherFocusReason);
  }
}

// --- keys ------------------------------------------------------------------------

bool SettingsDialog::FormKeyDown(int key, Qt::KeyboardModifiers shift) {
  shift &= (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  if (key == Qt::Key_F1) {
    if (mainWindow_.helpAction()->isVisible()) mainWindow_.onHelp();
    return true;
  }
  if (key == Qt::Key_W && shift == Qt::ControlModifier) {
    PageControl1->setTabVisible(kTabWorkshop, true);
    return true;
  }
  if (key == Qt::Key_S && shift == (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier)) {
    PageControl1->setTabVisible(kTabService, true);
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
        if (FormKeyDown(ke->key(), ke->modifiers())) return true;
      }
      break;
    }
    case QEvent::FocusIn:
      if (watched == LabeledEdit9) LabeledEdit9Enter();
      break;
    case QEvent::FocusOut: {
      // Leaving the field for another control of this window; a switch to
      // another window is no exit.
      const auto reason = static_cast<QFocusEvent*>(event)->reason();
      if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) break;
      if (watched == LabeledEdit9) LabeledEdit9Exit();
      if (watched == LabeledEdit5) LabeledEdit5Exit();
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
  DirectoryListBox1Change(s.DataDirectory);
  SerComboBox1->SetItemIndex(SerComboBox1->count() - 1);  // "Keine"
  SpinEdit1->setValue(5);
  TrackBar4->setValue(100);
  Label17->setText(QStringLiteral("USB-Wert (100)"));
  SetColor(Qt::white);
  for (int n : {1, 2, 5, 6, 7, 9, 11, 17, 18, 19, 20, 15, 21}) CheckBox(n)->setChecked(false);
  ComboBox2->setCurrentIndex(ComboBox2->count() > 1 ? 1 : -1);
  ComboBox3->setCurrentIndex(kResetReadOutItem);
  // Neither sending choice is checked, so "OK" stores "Clientype" 1.
  UncheckAll({RadioButton1, RadioButton2});
  RadioButton4->setChecked(true);
}

void SettingsDialog::ResetMailTab() {
  for (QLineEdit* e : {LabeledEdit1, LabeledEdit2, LabeledEdit3, LabeledEdit4, LabeledEdit5, LabeledEdit6, LabeledEdit7,
                       LabeledEdit8, LabeledEdit9})
    e->clear();
  LabeledEdit6->setText(QStringLiteral("25"));
  LabeledEdit8->setText(kServiceMailbox);
  CheckBox(4)->setChecked(false);
  ComboBox1->setCurrentIndex(0);
  Edit1->clear();
  Edit1->setEnabled(false);
}

void SettingsDialog::ResetWorkshopTab() {
  CheckBox(3)->setChecked(false);
  CheckBox(8)->setChecked(true);
  for (int n : {10, 16, 22}) CheckBox(n)->setChecked(false);
}

void SettingsDialog::ResetServiceTab() {
  TrackBar1->setValue(100);
  TrackBar2->setValue(10);
  TrackBar3->setValue(100);
  for (int n : {12, 13, 14}) CheckBox(n)->setChecked(false);
}

void SettingsDialog::CheckViewSettingsChanged() {
  MainState& st = state_;
  int changed = 0;
  for (size_t i = 0; i < ViewSettingsSnapshot.size(); ++i)
    if (st.Settings.*kViewSettings[i] != ViewSettingsSnapshot[i]) ++changed;
  if (changed == 0) return;
  st.RefilterPending = log_.EntryCount() > 0;
}
