// The four tabs of the settings dialog: their controls with object names
// and captions, their layout, and the handlers the controls are wired to.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "serialport/core/serport.h"
#include "serialport/ui/sercombobox.h"
#include "workbench/ui/settingsdialog.h"

namespace {

using settingsdialog::kNoPortItem;

// Items of the read-out size box, in list order, so box index i shows kReadOutSizes[i]; the "kB"
// label beside the box gives the unit, e.g. index 3 reads "25" kB.
const char* const kReadOutSizes[] = {"1", "5", "10", "25", "50", "100", "150", "200", "250", "500"};

// A spin field whose text that is not a number, or a number below the
// lowest value, becomes the lowest value when the field is left.
class PageSpinBox : public QSpinBox {
 public:
  using QSpinBox::QSpinBox;

 protected:
  // Qt calls this for text the spin box does not accept as it stands. With the print range 2..999,
  // "1" parses to 1, which is at or below 2, so the text becomes "2"; any number above the minimum
  // is left as typed.
  void fixup(QString& input) const override {
    bool ok = false;
    const int v = input.trimmed().toInt(&ok);
    if (!ok || v <= minimum()) input = QString::number(minimum());
  }
};

// Sets the buddy so the caption's mnemonic, if its text has one, moves focus to the buddy widget;
// the label belongs to parent and is returned for the caller to place in a layout.
QLabel* Caption(const QString& text, QWidget* buddy, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setBuddy(buddy);
  return l;
}

// An edit with its caption above it.
QLineEdit* AddLabeledEdit(const char* objectName, const QString& caption, QWidget* parent, QGridLayout* grid, int row,
                          int col) {
  // Takes two grid rows, with the caption in row and the edit in row + 1 of the same column, so
  // callers step rows by two (0, 2, 4) to stack pairs; callers may ignore the returned edit when
  // no member keeps it.
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(objectName));
  grid->addWidget(Caption(caption, e, parent), row, col);
  grid->addWidget(e, row + 1, col);
  return e;
}

// The page step equals the tick interval, so Page Up/Down jumps one tick mark while the arrow keys
// move by 1; e.g. 63..100 with tick 5 gives a mark and a page jump every 5. setRange also clamps
// the start value of 0 up to min.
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
  // The end labels read minimum() and maximum() at call time, so the range must be set first
  // (NewSlider does so), and later range changes do not update them; for TrackBar4 they read "63"
  // and "100", pushed apart by the stretch.
  box->addWidget(label);
  box->addWidget(bar);
  auto* ends = new QHBoxLayout;
  ends->addWidget(new QLabel(QString::number(bar->minimum()), parent));
  ends->addStretch(1);
  ends->addWidget(new QLabel(QString::number(bar->maximum()), parent));
  box->addLayout(ends);
}

}  // namespace

// Names each box "CheckBox" plus n, e.g. n = 5 gives "CheckBox5"; across the four tabs the numbers
// 1 to 23 are each used once, so no two names clash.
QCheckBox* SettingsDialog::NewCheckBox(int n, const QString& caption, QWidget* parent) {
  auto* c = new QCheckBox(caption, parent);
  c->setObjectName(QStringLiteral("CheckBox%1").arg(n));
  return c;
}

// Builds a parentless page that the caller takes over, laid out in three columns: folder, port,
// print and colour groups plus the flat-buttons box on the left, mail hand-off, row count and
// read-out size in the middle, view and lamp-test filters on the right. Controls not stored in
// members keep no pointer after this returns.
QWidget* SettingsDialog::CreateGeneralTab() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("TabSheet1"));

  // Folder of the log files.
  auto* folderGroup = new QGroupBox(QStringLiteral("Speicherort Tagebuchdaten"), page);
  driveBox_ = new QComboBox(folderGroup);
  driveBox_->setObjectName(QStringLiteral("DriveComboBox1"));
  // One item per filesystem root that QDir::drives() reports when the page is built, each as an
  // absolute path, e.g. "/" on a single-root system.
  for (const QFileInfo& d : QDir::drives()) driveBox_->addItem(d.absolutePath());
  folderEdit_ = new QLineEdit(folderGroup);
  folderEdit_->setObjectName(QStringLiteral("DirectoryListBox1"));
  // Read-only, so the folder text changes only through the "..." button or a drive pick, never by
  // typing.
  folderEdit_->setReadOnly(true);
  folderEdit_->setMinimumWidth(220);
  auto* chooseFolderButton = new QPushButton(QStringLiteral("..."), folderGroup);
  chooseFolderButton->setObjectName(QStringLiteral("DirectoryButton"));
  chooseFolderButton->setFixedWidth(30);
  // The drive box connection below uses activated, which Qt emits only for a user pick and not for
  // setCurrentIndex, so setting the drive from code does not call onFolderChange.
  connect(chooseFolderButton, &QPushButton::clicked, this, [this] { onChooseFolder(); });
  // Picking a drive moves the folder to the drive's root.
  connect(driveBox_, QOverload<int>::of(&QComboBox::activated), this,
          [this](int i) { onFolderChange(driveBox_->itemText(i)); });
  auto* folderRow = new QHBoxLayout;
  folderRow->addWidget(folderEdit_, 1);
  folderRow->addWidget(chooseFolderButton);
  auto* folderBox = new QVBoxLayout(folderGroup);
  folderBox->addWidget(driveBox_);
  folderBox->addLayout(folderRow);

  // Serial port.
  auto* portGroup = new QGroupBox(QStringLiteral("Schnittstelle"), page);
  portBox_ = new TSerComboBox(dialogs(), portGroup);
  portBox_->setObjectName(QStringLiteral("SerComboBox1"));
  portBox_->SetSerProperty(cpPort);
  portBox_->SetSerPort(&commandPort_);
  portBox_->addItem(kNoPortItem);  // at creation: the last item
  busyPortList_ = new QListWidget(portGroup);
  busyPortList_->setObjectName(QStringLiteral("BusyPortList"));
  busyPortList_->setMaximumHeight(48);
  // NoSelection and the 48-pixel height cap keep the busy-port list a display only; its entries
  // cannot be picked.
  busyPortList_->setSelectionMode(QAbstractItemView::NoSelection);
  usbValueSlider_ = NewSlider("TrackBar4", 63, 100, 5, portGroup);
  usbValueLabel_ = new QLabel(QStringLiteral("USB-Wert"), portGroup);
  usbValueLabel_->setObjectName(QStringLiteral("Label17"));
  // Connected after NewSlider already clamped the value to 63, so this lambda missed that change;
  // the label keeps its bare caption until the value next changes, then reads e.g. "USB-Wert
  // (70)".
  connect(usbValueSlider_, &QSlider::valueChanged, this,
          [this](int v) { usbValueLabel_->setText(QStringLiteral("USB-Wert (%1)").arg(v)); });
  auto* portLayout = new QVBoxLayout(portGroup);
  portLayout->addWidget(portBox_);
  portLayout->addWidget(Caption(QStringLiteral("Belegte"), busyPortList_, portGroup));
  portLayout->addWidget(busyPortList_);
  AddSlider(portLayout, usbValueLabel_, usbValueSlider_, portGroup);

  // Printing.
  auto* printGroup = new QGroupBox(QStringLiteral("Optionen Ausdruck"), page);
  // With setRange(2, 999) below, the spin box's start value of 0 is clamped to 2, and an
  // unacceptable entry falls back to 2 through PageSpinBox::fixup.
  maxPrintPagesSpin_ = new PageSpinBox(printGroup);
  maxPrintPagesSpin_->setObjectName(QStringLiteral("SpinEdit1"));
  maxPrintPagesSpin_->setRange(2, 999);  // at most three digits
  // editingFinished comes on Enter or focus loss, not on each arrow step, so onMaxPrintPagesExit
  // sees only finished entries.
  connect(maxPrintPagesSpin_, &QSpinBox::editingFinished, this, [this] { onMaxPrintPagesExit(); });
  auto* printRow = new QHBoxLayout(printGroup);
  printRow->addWidget(Caption(QStringLiteral("Max. "), maxPrintPagesSpin_, printGroup));
  printRow->addWidget(maxPrintPagesSpin_);
  printRow->addWidget(new QLabel(QStringLiteral("Seiten"), printGroup));
  printRow->addStretch(1);

  // List colour and buttons.
  auto* colorGroup = new QGroupBox(QStringLiteral("Hintergrundfarbe Liste"), page);
  listColorPanel_ = new QFrame(colorGroup);
  listColorPanel_->setObjectName(QStringLiteral("Panel1"));
  listColorPanel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  // Auto-fill makes the frame paint its palette's window colour, so a background colour set in its
  // palette shows in the panel.
  listColorPanel_->setAutoFillBackground(true);
  listColorPanel_->setFixedSize(60, 24);
  auto* changeColorButton = new QPushButton(QStringLiteral("Ändern"), colorGroup);
  changeColorButton->setObjectName(QStringLiteral("Button3"));
  connect(changeColorButton, &QPushButton::clicked, this, [this] { onChangeColor(); });
  auto* colorRow = new QHBoxLayout(colorGroup);
  colorRow->addWidget(listColorPanel_);
  colorRow->addWidget(changeColorButton);
  colorRow->addStretch(1);
  // Gives the list colour its first value, white; it runs only after listColorPanel_ exists.
  SetColor(Qt::white);

  // Mail hand-off.
  auto* mailGroup = new QGroupBox(QStringLiteral("E-Mail"), page);
  externalMailProgramCheck_ = NewCheckBox(5, QStringLiteral("E-Mailversand über externes E-Mailprogranmm"), mailGroup);
  // Both radios have mailGroup as parent, so Qt makes them mutually exclusive; neither starts
  // checked.
  openMailProgramRadio_ = new QRadioButton(QStringLiteral("Standard Emailprogramm öffnen"), mailGroup);
  openMailProgramRadio_->setObjectName(QStringLiteral("RadioButton1"));
  sendInBackgroundRadio_ = new QRadioButton(QStringLiteral("Versand im Hintergrund"), mailGroup);
  sendInBackgroundRadio_->setObjectName(QStringLiteral("RadioButton2"));
  noServiceTextCheck_ = NewCheckBox(6, QStringLiteral("Keinen  Servicetext in Email einfügen"), mailGroup);
  connect(externalMailProgramCheck_, &QCheckBox::toggled, this, [this] { onExternalMailProgramClick(); });
  auto* mailBox = new QVBoxLayout(mailGroup);
  mailBox->addWidget(externalMailProgramCheck_);
  mailBox->addWidget(openMailProgramRadio_);
  mailBox->addWidget(sendInBackgroundRadio_);
  mailBox->addWidget(noServiceTextCheck_);
  // Called once by hand because toggled fires only on a change and check 5 starts unchecked; this
  // way the handler also acts on the initial state.
  onExternalMailProgramClick();

  // Rows of the main window.
  auto* rowsGroup = new QGroupBox(QStringLiteral("Anzahl Zeilen"), page);
  // The three row-count radios have rowsGroup as parent, so they exclude each other but not the
  // mail radios; no member keeps them and none starts checked.
  auto* rows25Radio = new QRadioButton(QStringLiteral("25 (Netbook)"), rowsGroup);
  rows25Radio->setObjectName(QStringLiteral("RadioButton3"));
  auto* rows40Radio = new QRadioButton(QStringLiteral("40 (Standard)"), rowsGroup);
  rows40Radio->setObjectName(QStringLiteral("RadioButton4"));
  auto* rows50Radio = new QRadioButton(QStringLiteral("50"), rowsGroup);
  rows50Radio->setObjectName(QStringLiteral("RadioButton5"));
  auto* rowsBox = new QVBoxLayout(rowsGroup);
  rowsBox->addWidget(rows25Radio);
  rowsBox->addWidget(rows40Radio);
  rowsBox->addWidget(rows50Radio);

  // Read-out size.
  auto* sizeGroup = new QGroupBox(QStringLiteral("Auslesegröße"), page);
  readOutSizeBox_ = new QComboBox(sizeGroup);
  readOutSizeBox_->setObjectName(QStringLiteral("ComboBox3"));
  // Appends in array order, so index 0 is "1" and index 9 is "500"; nothing is picked here, so the
  // box shows the first item.
  for (const char* s : kReadOutSizes) readOutSizeBox_->addItem(QString::fromLatin1(s));
  auto* readOutSizeUnitLabel = new QLabel(QStringLiteral("kB"), sizeGroup);
  readOutSizeUnitLabel->setObjectName(QStringLiteral("Label19"));
  auto* sizeRow = new QHBoxLayout(sizeGroup);
  sizeRow->addWidget(readOutSizeBox_);
  sizeRow->addWidget(readOutSizeUnitLabel);
  sizeRow->addStretch(1);

  // View.
  auto* viewGroup = new QGroupBox(QStringLiteral("Ansicht"), page);
  // Gets no items here.
  auto* defaultFilterBox = new QComboBox(viewGroup);
  defaultFilterBox->setObjectName(QStringLiteral("ComboBox2"));
  auto* viewBox = new QVBoxLayout(viewGroup);
  viewBox->addWidget(Caption(QStringLiteral("Standardfilter"), defaultFilterBox, viewGroup));
  viewBox->addWidget(defaultFilterBox);
  auto* oldestFirstCheck = NewCheckBox(2, QStringLiteral("Ältester Eintrag nach oben"), viewGroup);
  auto* hidePreFaultStatusCheck =
      NewCheckBox(7, QStringLiteral("Letzte 90 Sekunden vor Störung ausblenden"), viewGroup);
  auto* hideGreenWaveInputsCheck =
      NewCheckBox(9, QStringLiteral("Schaltvorgänge Grüne-Welle-Eingänge ausblenden"), viewGroup);
  auto* hideFailureStatusCheck = NewCheckBox(15, QStringLiteral("Status bei Ausfall ausblenden"), viewGroup);
  auto* hideTerminalEntriesCheck = NewCheckBox(21, QStringLiteral("Einträge Bedienterminal ausblenden"), viewGroup);
  // The loop order sets the on-screen order, which differs from the check numbers (2, 7, 9, 15,
  // 21).
  for (QCheckBox* c : {oldestFirstCheck, hidePreFaultStatusCheck, hideGreenWaveInputsCheck, hideFailureStatusCheck,
                       hideTerminalEntriesCheck})
    viewBox->addWidget(c);

  // Lamp-test entries.
  auto* sisiGroup = new QGroupBox(QStringLiteral("Infos ausblenden Telegramme Sisitest"), page);
  auto* sisiBox = new QVBoxLayout(sisiGroup);
  auto* hideCardNumberCheck = NewCheckBox(11, QStringLiteral("Test Grün/Grünverroegelung - Karteninfo "), sisiGroup);
  auto* hideLampTestCardLogicCheck = NewCheckBox(17, QStringLiteral("Lampentest - Kartenlogik"), sisiGroup);
  auto* hideLampTestGroupLogicCheck = NewCheckBox(18, QStringLiteral("Lampentest - Gruppenlogik"), sisiGroup);
  auto* hideLampTestSkippedChecksCheck =
      NewCheckBox(19, QStringLiteral("Lampentest - ausgelassene Prüfungen"), sisiGroup);
  auto* hideLampTestUncheckedMonitorsCheck =
      NewCheckBox(20, QStringLiteral("Lampentest - nicht geprüfte Überwachungen"), sisiGroup);
  for (QCheckBox* c : {hideCardNumberCheck, hideLampTestCardLogicCheck, hideLampTestGroupLogicCheck,
                       hideLampTestSkippedChecksCheck, hideLampTestUncheckedMonitorsCheck})
    sisiBox->addWidget(c);

  // The column layouts have no parent until they are added to cols at the end, which takes them
  // over.
  auto* col1 = new QVBoxLayout;
  col1->addWidget(folderGroup);
  col1->addWidget(portGroup);
  col1->addWidget(printGroup);
  col1->addWidget(colorGroup);
  auto* flatButtonsCheck = NewCheckBox(1, QStringLiteral("Versenkte Schaltflächen"), page);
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
  // Installing cols on page gives the page its layout; each column's closing stretch pushes its
  // groups to the top.
  auto* cols = new QHBoxLayout(page);
  cols->addLayout(col1);
  cols->addLayout(col2);
  cols->addLayout(col3);
  return page;
}

// Builds a parentless page with the SMTP group above the user data group; of its edits, only
// server, user id, password and sender address are kept in members.
QWidget* SettingsDialog::CreateMailTab() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("TabSheet2"));

  auto* mailGroup = new QGroupBox(QStringLiteral("E-Mail-Einstellungen"), page);
  auto* mg = new QGridLayout(mailGroup);
  mailProviderBox_ = new QComboBox(mailGroup);
  mailProviderBox_->setObjectName(QStringLiteral("ComboBox1"));
  // Index 0 is this placeholder, the presets follow in MailProviderPresets() order, and the custom
  // entry comes last: with three presets, preset k (from 0) sits at index k + 1 and the custom
  // entry at index 4.
  mailProviderBox_->addItem(QStringLiteral("Bitte wählen"));
  for (const MailProviderPreset& p : MailProviderPresets()) mailProviderBox_->addItem(QString::fromUtf8(p.name));
  mailProviderBox_->addItem(QStringLiteral("Benutzerdefinierte Einstellung"));
  // Only the user's pick applies a preset.
  connect(mailProviderBox_, QOverload<int>::of(&QComboBox::activated), this, [this](int) { onMailProviderChange(); });
  mg->addWidget(Caption(QStringLiteral("Server für ausgehende Mail (SMTP)"), mailProviderBox_, mailGroup), 0, 0);
  mg->addWidget(mailProviderBox_, 1, 0);
  smtpServerEdit_ = new QLineEdit(mailGroup);
  smtpServerEdit_->setObjectName(QStringLiteral("Edit1"));
  // Starts disabled, so the server cannot be typed until something enables the edit.
  smtpServerEdit_->setEnabled(false);
  mg->addWidget(Caption(QStringLiteral("SMTP - Server"), smtpServerEdit_, mailGroup), 0, 1);
  mg->addWidget(smtpServerEdit_, 1, 1);
  // The port edit is kept in no member.
  AddLabeledEdit("LabeledEdit6", QStringLiteral("Port"), mailGroup, mg, 2, 0);
  mailUserIdEdit_ = AddLabeledEdit("LabeledEdit7", QStringLiteral("Benutzerkennung"), mailGroup, mg, 2, 1);
  mailPasswordEdit_ = AddLabeledEdit("LabeledEdit9", QStringLiteral("Passwort"), mailGroup, mg, 4, 1);
  // The mask shows "*" for each character.
  mailPasswordEdit_->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
  // textChanged also fires when code calls setText, unlike textEdited, so onMailPasswordChange
  // runs for text set from code as well as typed text.
  connect(mailPasswordEdit_, &QLineEdit::textChanged, this, [this] { onMailPasswordChange(); });
  auto* serviceMailAddressEdit = new QLineEdit(mailGroup);
  serviceMailAddressEdit->setObjectName(QStringLiteral("LabeledEdit8"));
  serviceMailAddressEdit->setAccessibleName(QStringLiteral("Service-Emailadresse (Empfänger)"));
  serviceMailAddressEdit->setVisible(false);  // never shown
  auto* mailAuthCheck =
      NewCheckBox(4, QStringLiteral("Postausgangsserver (SMTP) erfordert Authentifizierung"), mailGroup);
  // Spans one row and both columns at row 6, under the password pair in rows 4 and 5; column 0 of
  // rows 4 and 5 stays empty.
  mg->addWidget(mailAuthCheck, 6, 0, 1, 2);

  // Same caption-above-edit pairs: name and company in rows 0-1, phone and fax in 2-3, the address
  // alone in 4-5; only the address edit is kept.
  auto* userGroup = new QGroupBox(QStringLiteral("Benutzerdaten"), page);
  auto* ug = new QGridLayout(userGroup);
  AddLabeledEdit("LabeledEdit1", QStringLiteral("Name"), userGroup, ug, 0, 0);
  AddLabeledEdit("LabeledEdit2", QStringLiteral("Firma"), userGroup, ug, 0, 1);
  AddLabeledEdit("LabeledEdit3", QStringLiteral("Telefon"), userGroup, ug, 2, 0);
  AddLabeledEdit("LabeledEdit4", QStringLiteral("Fax"), userGroup, ug, 2, 1);
  senderEmailEdit_ = AddLabeledEdit("LabeledEdit5", QStringLiteral("E-Mailadresse"), userGroup, ug, 4, 0);

  auto* box = new QVBoxLayout(page);
  box->addWidget(mailGroup);
  box->addWidget(userGroup);
  box->addStretch(1);
  return page;
}

// Builds the workshop page from two groups; every check box is local except showWorkshopTabCheck_
// (check 3).
QWidget* SettingsDialog::CreateWorkshopTab() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("TabSheet3"));
  auto* viewGroup = new QGroupBox(QStringLiteral("Erweitere Anzeige Einstellungen"), page);
  auto* vb = new QVBoxLayout(viewGroup);
  auto* hideMonitorSwitchingCheck = NewCheckBox(8, QStringLiteral("Überwachungen Schalten ausblenden"), viewGroup);
  auto* showFaultyRecordsCheck =
      NewCheckBox(10, QStringLiteral("Fehlerhafte Datensätze als Ereignis anzeigen"), viewGroup);
  auto* showEventNumberCheck = NewCheckBox(16, QStringLiteral("Ereignis Nr. anzeigen"), viewGroup);
  auto* extendedTelegramViewCheck = NewCheckBox(23, QStringLiteral("Erweiterte Telgegrammanzeige"), viewGroup);
  for (QCheckBox* c :
       {hideMonitorSwitchingCheck, showFaultyRecordsCheck, showEventNumberCheck, extendedTelegramViewCheck})
    vb->addWidget(c);
  auto* optGroup = new QGroupBox(QStringLiteral("Optionen"), page);
  auto* ob = new QVBoxLayout(optGroup);
  showWorkshopTabCheck_ = NewCheckBox(3, QStringLiteral("Werkstattmenü immer einblenden"), optGroup);
  auto* askPrintLegendCheck = NewCheckBox(22, QStringLiteral("Abfrage Legende drucken "), optGroup);
  for (QCheckBox* c : {showWorkshopTabCheck_, askPrintLegendCheck}) ob->addWidget(c);
  auto* box = new QVBoxLayout(page);
  box->addWidget(viewGroup);
  box->addWidget(optGroup);
  box->addStretch(1);
  return page;
}

// Builds the service page: three delay sliders, two info-message checks and showServiceTabCheck_
// (check 13), the only control kept in a member.
QWidget* SettingsDialog::CreateServiceTab() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("TabSheet4"));
  auto* timingGroup = new QGroupBox(QStringLiteral("Service Einstellungen"), page);
  auto* tb = new QVBoxLayout(timingGroup);
  // Each delay slider runs 0..2000 with a mark and a page step every 100, and starts at 0, which
  // matches the 0 in the initial captions.
  auto* readOutSizeDelaySlider = NewSlider("TrackBar1", 0, 2000, 100, timingGroup);
  auto* systemInfoDelaySlider = NewSlider("TrackBar2", 0, 2000, 100, timingGroup);
  auto* commandDelaySlider = NewSlider("TrackBar3", 0, 2000, 100, timingGroup);
  auto* readOutSizeDelayLabel = new QLabel(QStringLiteral("Sendepause vor Logbytes: (0 mS)"), timingGroup);
  readOutSizeDelayLabel->setObjectName(QStringLiteral("Label6"));
  auto* systemInfoDelayLabel = new QLabel(QStringLiteral("Pause nach SysInfo: (0 mS)"), timingGroup);
  systemInfoDelayLabel->setObjectName(QStringLiteral("Label10"));
  auto* commandDelayLabel = new QLabel(QStringLiteral("Pause nach Comport Puffer leeren: (0 mS)"), timingGroup);
  commandDelayLabel->setObjectName(QStringLiteral("Label14"));
  // The lambda holds the label pointer by value; label and slider share timingGroup as parent, so
  // the label lives as long as the slider that fires, and with this as context the connection ends
  // with the dialog. Example: 1500 sets "Sendepause vor Logbytes: (1500) mS".
  connect(readOutSizeDelaySlider, &QSlider::valueChanged, this, [readOutSizeDelayLabel](int v) {
    readOutSizeDelayLabel->setText(QStringLiteral("Sendepause vor Logbytes: (%1) mS").arg(v));
  });
  connect(systemInfoDelaySlider, &QSlider::valueChanged, this, [systemInfoDelayLabel](int v) {
    systemInfoDelayLabel->setText(QStringLiteral("Pause nach SysInfo: (%1) mS").arg(v));
  });
  connect(commandDelaySlider, &QSlider::valueChanged, this, [commandDelayLabel](int v) {
    commandDelayLabel->setText(QStringLiteral("Pause nach Comport Puffer leeren: (%1) mS").arg(v));
  });
  // Each call stacks caption, slider and the "0" and "2000" end labels in that order.
  AddSlider(tb, readOutSizeDelayLabel, readOutSizeDelaySlider, timingGroup);
  AddSlider(tb, systemInfoDelayLabel, systemInfoDelaySlider, timingGroup);
  AddSlider(tb, commandDelayLabel, commandDelaySlider, timingGroup);

  auto* infoGroup = new QGroupBox(QStringLiteral("Zusätzliche Optionen Ereignisanzeige"), page);
  auto* ib = new QVBoxLayout(infoGroup);
  auto* showSystemInfoReplyCheck = NewCheckBox(14, QStringLiteral("Infomeldung Sysinfo"), infoGroup);
  auto* showLogByteCountCheck = NewCheckBox(12, QStringLiteral("Infomeldung Logbytes"), infoGroup);
  for (QCheckBox* c : {showSystemInfoReplyCheck, showLogByteCountCheck}) ib->addWidget(c);
  auto* optGroup = new QGroupBox(QStringLiteral("Option"), page);
  auto* ob = new QVBoxLayout(optGroup);
  showServiceTabCheck_ = NewCheckBox(13, QStringLiteral("Servicemenü immer einblenden"), optGroup);
  ob->addWidget(showServiceTabCheck_);

  auto* box = new QVBoxLayout(page);
  box->addWidget(timingGroup);
  box->addWidget(infoGroup);
  box->addWidget(optGroup);
  box->addStretch(1);
  return page;
}
