#include "workbench/ui/readoutwindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QGroupBox>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <algorithm>

#include "controller/core/controllerline.h"
#include "controller/core/devicecommands.h"
#include "platform/core/cp1252.h"
#include "platform/core/dialogs.h"
#include "platform/core/eventguard.h"
#include "serialport/core/serport.h"
#include "platform/core/bytes.h"
#include "workbench/core/logfile.h"
#include "workbench/ui/mainwindow.h"
#include "workbench/ui/passworddialog.h"

namespace {

const QString kCaption = QStringLiteral("Ablaufchronistik auslesen");
const QString kCaptionMaster = QStringLiteral("Ablaufchronistik auslesen (Masterlog)");
const QString kInvalidRange = QStringLiteral("Ungültige Eingabe!");
const QString kConnectionLost = QString::fromUtf8(readout::kMsgConnectionLost);
const QString kAskAdopt = QStringLiteral("Die Datenübertragung wurde abgebrochen,\rausgelesene Daten übernehmen?");
const QString kNoRecord = QStringLiteral("Kein vollständiger Datensatz ausgelesen!");

constexpr int kHeightClosed = 120;
constexpr int kHeightOpen = 225;
constexpr int kButtonTopClosed = 61;
constexpr int kButtonTopOpen = 164;
constexpr int kWidth = 460;

QString SizeLabel(int64_t size) { return QStringLiteral("bis (") + QString::number(size) + QStringLiteral(" Bytes)"); }

}  // namespace

ReadOutWindow::ReadOutWindow(MainState& state, LogDocument& log, controller::DeviceCommands& device, MainWindow& mainWindow,
                             PasswordDialog& passwordDialog, QWidget* parent) : CompanionWindow(QStringLiteral("Form7"), kCaption, true, parent), state_(state), log_(log), device_(device), mainWindow_(mainWindow), passwordDialog_(passwordDialog) {
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  // The password gate opens the master log or falls back to the user log.
  connect(&passwordDialog_, &PasswordDialog::masterLogChosen, this,
          [this](bool granted) { granted ? SelectMasterLog() : SelectUserLog(); });
  connect(&passwordDialog_, &PasswordDialog::returnToCaller, this, [this] {
    show();
    activateWindow();
  });

  Label2 = new QLabel(QStringLiteral("Empfangene Bytes:"), this);
  // The count follows its caption, however wide the font makes it.
  const int captionWidth = Label2->sizeHint().width();
  Label2->setGeometry(8, 8, captionWidth, 16);
  Label1 = new QLabel(QStringLiteral("0"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setGeometry(14 + captionWidth, 8, 80, 16);
  Label5 = new QLabel(this);
  Label5->setObjectName(QStringLiteral("Label5"));
  Label5->setGeometry(100 + captionWidth, 8, kWidth - 108 - captionWidth, 16);
  pg1 = new QProgressBar(this);
  pg1->setGeometry(8, 30, kWidth - 16, 20);
  pg1->setMaximum(100);
  pg1->setTextVisible(false);
  Button1 = new QPushButton(QStringLiteral("Start"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button3 = new QPushButton(QStringLiteral("Abbrechen"), this);
  Button3->setObjectName(QStringLiteral("Button3"));
  CheckBox1 = new QCheckBox(QStringLiteral("Speicherbereich variabel auslesen"), this);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  GroupBox1 = new QGroupBox(QStringLiteral("Speicher Benutzerdefiniert auslesen"), this);
  GroupBox1->setGeometry(8, 90, kWidth - 16, 68);
  GroupBox1->hide();
  Label3 = new QLabel(QStringLiteral("von 0 (Byte)"), GroupBox1);
  Label3->setGeometry(8, 18, 170, 16);
  Label4 = new QLabel(QStringLiteral("bis"), GroupBox1);
  Label4->setObjectName(QStringLiteral("Label4"));
  Label4->setGeometry(190, 18, 180, 16);
  SpinEdit1 = new QSpinBox(GroupBox1);
  SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
  SpinEdit1->setGeometry(8, 38, 170, 22);
  SpinEdit2 = new QSpinBox(GroupBox1);
  SpinEdit2->setObjectName(QStringLiteral("SpinEdit2"));
  SpinEdit2->setGeometry(190, 38, 170, 22);
  SetRangeLayout(false);

  SerPort1 = new TSerPort();
  ApplyControllerLineSettings(*SerPort1);
  SerPort1->Timeouts().SetReadInterval(1);
  SerPort1->Timeouts().SetReadTotalMultiplier(0);
  SerPort1->Timeouts().SetReadTotalConstant(200);

  reader_ = new readout::LogReadOut(*SerPort1, this);
  reader_->SetObserver(this);

  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button3, &QPushButton::clicked, this, [this] { GuardSerPort([this] { Button3Click(); }, this); });
  connect(CheckBox1, &QCheckBox::clicked, this, [this] { CheckBox1Click(); });
  // Keys are seen by the window first, whichever control has the focus.
  installEventFilter(this);
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

ReadOutWindow::~ReadOutWindow() {
  delete reader_;
  delete SerPort1;
}

void ReadOutWindow::SetRangeLayout(bool open) {
  setFixedSize(kWidth, open ? kHeightOpen : kHeightClosed);
  const int top = open ? kButtonTopOpen : kButtonTopClosed;
  Button1->setGeometry(8, top, 90, 25);
  Button3->setGeometry(106, top, 90, 25);
  CheckBox1->setGeometry(204, top + 2, kWidth - 212, 22);
  GroupBox1->setVisible(open);
}

// --- showing and closing -----------------------------------------------------------

void ReadOutWindow::showEvent(QShowEvent* event) {
  CompanionWindow::showEvent(event);
  if (event->spontaneous()) return;
  GuardSerPort([this] { FormActivate(); }, this);
}

void ReadOutWindow::FormActivate() {
  SerPort1->Buffer().SetInputSize(bytes::ClampToInt32(int64_t{ExpectedByteCount} + 1024));
  SelectUserLog();
  CheckBox1->setChecked(false);
  SetRangeLayout(false);
  for (QSpinBox* s : {SpinEdit1, SpinEdit2}) s->setValue(0);
  LetMessagesRun();
  SerPort1->Open();
  Button1->setEnabled(true);
  CheckBox1->setEnabled(true);
  SpinEdit1->setEnabled(true);
  SpinEdit2->setEnabled(true);
  ReadOutNotStarted = true;
  reader_->Reset();
  log_.ReceiveLines().clear();
  pg1->setValue(0);
  Label1->setText(QStringLiteral("0"));
  Label5->clear();
  Button1->setFocus();
}

void ReadOutWindow::hideEvent(QHideEvent* event) {
  if (!event->spontaneous()) {
    // Closed while reading: that is "Abbrechen", the controller is told to
    // stop before the port closes.
    if (reader_->Reading()) reader_->Abort();
    SerPort1->Close();
  }
  CompanionWindow::hideEvent(event);  // enables the main window, which reopens its port
}

void ReadOutWindow::CloseWindow() { close(); }

void ReadOutWindow::ShowMainWindow() {
  mainWindow_.setEnabled(true);
  mainWindow_.show();
  mainWindow_.raise();
  mainWindow_.activateWindow();
}

// --- user-log / master-log choice -------------------------------------------------------

void ReadOutWindow::ShowLogLimits(int64_t size) {
  Label4->setText(SizeLabel(size));
  for (QSpinBox* s : {SpinEdit1, SpinEdit2}) s->setMaximum(std::max(bytes::ClampToInt32(size), 0));
}

void ReadOutWindow::SelectUserLog() {
  setWindowTitle(kCaption);
  // The user log's limits, also after an earlier choice of the master log.
  ShowLogLimits(log_.Device().UserLogSize);
  state_.ReadOutMode = 1;
  log_.SetLogType("1");
}

void ReadOutWindow::SelectMasterLog() {
  setWindowTitle(kCaptionMaster);
  state_.ReadOutMode = 2;
  log_.SetLogType("2");
  ShowLogLimits(log_.Device().MasterLogSize);
}

bool ReadOutWindow::FormKeyDown(int key, Qt::KeyboardModifiers shift) {
  shift &= (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  if (key == Qt::Key_P && shift == (Qt::ControlModifier | Qt::ShiftModifier)) {
    passwordDialog_.ShowModal();
    return true;
  }
  return false;
}

bool ReadOutWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (FormKeyDown(key->key(), key->modifiers())) return true;
    const bool inSpinEdit2 = watched == SpinEdit2 || (watched && watched->parent() == SpinEdit2);
    if (inSpinEdit2 && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
      Button1->click();
      return true;
    }
  }
  return CompanionWindow::eventFilter(watched, event);
}

void ReadOutWindow::CheckBox1Click() {
  const bool open = CheckBox1->isChecked();
  SetRangeLayout(open);
  if (open) SpinEdit1->setFocus();
}

// --- the read-out ------------------------------------------------------------------------

void ReadOutWindow::Button1Click() {
  const MainState& st = state_;
  readout::Request request;
  request.master = st.ReadOutMode == 2;
  request.logSizeText = request.master ? log_.Device().MasterLogSizeText : log_.Device().UserLogSizeText;
  request.logSize = request.master ? log_.Device().MasterLogSize : log_.Device().UserLogSize;
  request.systemInfoIncomplete = device_.SystemInfoIncomplete();
  request.range = CheckBox1->isChecked();
  request.from = SpinEdit1->value();
  request.to = SpinEdit2->value();
  // A range must lie within the log; nothing is sent for one that does not.
  if (!readout::RangeFits(request)) {
    ShowMessage(MsgKind::Error, kInvalidRange, MsgButtons::Ok, this);
    SpinEdit1->setValue(0);
    SpinEdit2->setValue(0);
    SpinEdit1->setFocus();
    return;
  }
  Button1->setEnabled(false);
  CheckBox1->setEnabled(false);
  SpinEdit1->setEnabled(false);
  SpinEdit2->setEnabled(false);

  const ProgramSettings& s = st.Settings;
  reader_->SetSettings({s.CommandDelay, s.ReadOutSizeDelay, s.ReadOutLimitBytes, s.ShowLogByteCount == 1});
  LineList& lines = log_.ReceiveLines();
  readout::Outcome outcome;
  try {
    outcome = reader_->Run(request, lines);
  } catch (const ESerPort&) {
    // The line failed before the reading began (cable pulled, adapter
    // gone): give the main window back with a plain message.
    if (isVisible()) CloseWindow();
    ShowMainWindow();
    ShowMessage(MsgKind::Error, kConnectionLost, MsgButtons::Ok, &mainWindow_);
    return;
  }
  if (!ReadOutNotStarted) {
    // The reading began: the incomplete system information was acted on.
    QApplication::restoreOverrideCursor();
    device_.ClearSystemInfoIncomplete();
  }
  ExpectedByteCount = reader_->ExpectedByteCount();
  Finish(outcome);
}

void ReadOutWindow::Finish(readout::Outcome outcome) {
  switch (outcome) {
    case readout::Outcome::InvalidRange:
    case readout::Outcome::Cancelled:
      break;
    case readout::Outcome::SizeRefused:
      return EndWithError(reader_->RefusalText());
    case readout::Outcome::Aborted:
      if (isVisible()) CloseWindow();
      ShowMainWindow();
      if (ShowMessage(MsgKind::Confirmation, kAskAdopt, MsgButtons::YesNo, &mainWindow_) == MsgResult::Yes) AdoptReadData();
      break;
    case readout::Outcome::ConnectionLost:
      if (isVisible()) CloseWindow();
      ShowMainWindow();
      ShowMessage(MsgKind::Error, kConnectionLost, MsgButtons::Ok, &mainWindow_);
      AdoptReadData();
      break;
    case readout::Outcome::Complete:
      if (isVisible()) CloseWindow();
      ShowMainWindow();
      AdoptReadData();
      break;
  }
  SerPort1->Close();
  if (isVisible()) CloseWindow();
  ShowMainWindow();
}

void ReadOutWindow::EndWithError(const QString& text) {
  CloseWindow();
  ShowMessage(MsgKind::Error, text, MsgButtons::Ok, &mainWindow_);
  ShowMainWindow();
  DeviceFields& d = log_.Device();
  d.FirmwareVersion.clear();
  d.MemorySizeText.clear();
  d.DeviceSerial.clear();
}

void ReadOutWindow::ReadingStarts() {
  ReadOutNotStarted = false;
  QApplication::setOverrideCursor(Qt::WaitCursor);
}

void ReadOutWindow::SizeKnown(int32_t size) { Label4->setText(SizeLabel(size)); }

void ReadOutWindow::ShowProgress(const readout::Progress& p) {
  if (pg1->maximum() != std::max(p.maximum, 0)) pg1->setMaximum(std::max(p.maximum, 0));
  // The first six bytes are not shown.
  const bool shown = p.received >= 7;
  pg1->setValue(shown ? std::min(p.received, pg1->maximum()) : 0);
  Label1->setText(shown ? QString::number(p.received) : QStringLiteral("0"));
  Label5->setText(QStringLiteral("(Datensatz Nr.: ") + QString::number(p.records) + QStringLiteral(")"));
}

void ReadOutWindow::Button3Click() {
  if (ReadOutNotStarted) {
    reader_->Abort();
    DeviceFields& d = log_.Device();
    d.FirmwareVersion.clear();
    d.MemorySizeText.clear();
    d.DeviceSerial.clear();
  } else {
    reader_->Abort();
  }
  CloseWindow();
  ShowMainWindow();
}

void ReadOutWindow::AdoptReadData() {
  MainWindow& f1 = mainWindow_;
  const MainState& st = state_;
  if (log_.ReceiveLines().empty()) {
    ShowMessage(MsgKind::Error, kNoRecord, MsgButtons::Ok, &f1);
    return;
  }
  DeviceFields& d = log_.Device();
  d.FileSoftwareVersion = cp1252::FromQString(st.ProgramVersion);
  const QDateTime now = QDateTime::currentDateTime();
  d.ReadOutDate = now.date().toString(QStringLiteral("dd.MM.yyyy")).toStdString();
  d.ReadOutTime = now.time().toString(QStringLiteral("HH:mm:ss")).toStdString();

  if (!log_.AdoptReadOut(logfile::BuildHeader(st.LogHeaderCode, d, st.ReadOutMode))) return;
  if (log_.RawLines().size() <= 1) return;

  const uint8_t filter = st.Settings.DefaultFilterIndex;
  if (filter >= 1) {
    f1.BuildEntryList();
    f1.FillEntryGrid();
    f1.SelectListChoice(filter);
    f1.ApplyFilter();
  } else {
    LetMessagesRun();
    LetMessagesRun();
    f1.BuildEntryList();
    f1.FillEntryGrid();
  }
  log_.SetUnsaved(true);
  f1.ShowEntryCount();
  if (st.Settings.OldestFirst == 1) f1.SpeedButton(9)->click();
}
