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
#include "platform/core/bytes.h"
#include "platform/core/cp1252.h"
#include "platform/core/dialogs.h"
#include "platform/core/eventguard.h"
#include "serialport/core/serport.h"
#include "serialport/ui/guardserport.h"
#include "workbench/core/programinfo.h"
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

// The read-out's records go to the document's receive list.
class ReceivedLines : public readout::RecordSink {
 public:
  explicit ReceivedLines(LineList& lines) : lines_(lines) {}
  void Add(std::string_view record) override { lines_.push_back(record); }

 private:
  LineList& lines_;
};

constexpr int kHeightClosed = 120;
constexpr int kHeightOpen = 225;
constexpr int kButtonTopClosed = 61;
constexpr int kButtonTopOpen = 164;
constexpr int kWidth = 460;

QString SizeLabel(int64_t size) { return QStringLiteral("bis (") + QString::number(size) + QStringLiteral(" Bytes)"); }

}  // namespace

ReadOutWindow::ReadOutWindow(const UiServices& services, ProgramState& state, LogDocument& log,
                             controller::DeviceCommands& device, MainWindow& mainWindow, PasswordDialog& passwordDialog,
                             QWidget* parent)
    : CompanionWindow(QStringLiteral("Form7"), kCaption, true, parent),
      UsesDialogs(services),
      state_(state),
      log_(log),
      device_(device),
      mainWindow_(mainWindow),
      passwordDialog_(passwordDialog) {
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  // The password gate opens the master log or falls back to the user log.
  connect(&passwordDialog_, &PasswordDialog::masterLogChosen, this,
          [this](bool granted) { granted ? SelectMasterLog() : SelectUserLog(); });
  connect(&passwordDialog_, &PasswordDialog::returnToCaller, this, [this] {
    show();
    activateWindow();
  });

  receivedCaptionLabel = new QLabel(QStringLiteral("Empfangene Bytes:"), this);
  // The count follows its caption, however wide the font makes it.
  const int captionWidth = receivedCaptionLabel->sizeHint().width();
  receivedCaptionLabel->setGeometry(8, 8, captionWidth, 16);
  receivedByteCountLabel = new QLabel(QStringLiteral("0"), this);
  receivedByteCountLabel->setObjectName(QStringLiteral("Label1"));
  receivedByteCountLabel->setGeometry(14 + captionWidth, 8, 80, 16);
  recordNumberLabel = new QLabel(this);
  recordNumberLabel->setObjectName(QStringLiteral("Label5"));
  recordNumberLabel->setGeometry(100 + captionWidth, 8, kWidth - 108 - captionWidth, 16);
  progressBar = new QProgressBar(this);
  progressBar->setGeometry(8, 30, kWidth - 16, 20);
  progressBar->setMaximum(100);
  progressBar->setTextVisible(false);
  startButton = new QPushButton(QStringLiteral("Start"), this);
  startButton->setObjectName(QStringLiteral("Button1"));
  cancelButton = new QPushButton(QStringLiteral("Abbrechen"), this);
  cancelButton->setObjectName(QStringLiteral("Button3"));
  rangeCheck = new QCheckBox(QStringLiteral("Speicherbereich variabel auslesen"), this);
  rangeCheck->setObjectName(QStringLiteral("CheckBox1"));
  rangeGroup = new QGroupBox(QStringLiteral("Speicher Benutzerdefiniert auslesen"), this);
  rangeGroup->setGeometry(8, 90, kWidth - 16, 68);
  rangeGroup->hide();
  rangeFromLabel = new QLabel(QStringLiteral("von 0 (Byte)"), rangeGroup);
  rangeFromLabel->setGeometry(8, 18, 170, 16);
  rangeToLabel = new QLabel(QStringLiteral("bis"), rangeGroup);
  rangeToLabel->setObjectName(QStringLiteral("Label4"));
  rangeToLabel->setGeometry(190, 18, 180, 16);
  rangeFromEdit = new QSpinBox(rangeGroup);
  rangeFromEdit->setObjectName(QStringLiteral("SpinEdit1"));
  rangeFromEdit->setGeometry(8, 38, 170, 22);
  rangeToEdit = new QSpinBox(rangeGroup);
  rangeToEdit->setObjectName(QStringLiteral("SpinEdit2"));
  rangeToEdit->setGeometry(190, 38, 170, 22);
  SetRangeLayout(false);

  readPort = new TSerPort();
  ApplyControllerLineSettings(*readPort);
  readPort->Timeouts().SetReadInterval(1);
  readPort->Timeouts().SetReadTotalMultiplier(0);
  readPort->Timeouts().SetReadTotalConstant(200);

  reader_ = new readout::LogReadOut(*readPort, dialogs(), this);
  reader_->SetObserver(this);

  connect(startButton, &QPushButton::clicked, this, [this] { onStart(); });
  connect(cancelButton, &QPushButton::clicked, this, [this] { GuardSerPort(dialogs(), [this] { onCancel(); }, this); });
  connect(rangeCheck, &QCheckBox::clicked, this, [this] { onRangeCheckClicked(); });
  // Keys are seen by the window first, whichever control has the focus.
  installEventFilter(this);
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

ReadOutWindow::~ReadOutWindow() {
  delete reader_;
  delete readPort;
}

void ReadOutWindow::SetRangeLayout(bool open) {
  setFixedSize(kWidth, open ? kHeightOpen : kHeightClosed);
  const int top = open ? kButtonTopOpen : kButtonTopClosed;
  startButton->setGeometry(8, top, 90, 25);
  cancelButton->setGeometry(106, top, 90, 25);
  rangeCheck->setGeometry(204, top + 2, kWidth - 212, 22);
  rangeGroup->setVisible(open);
}

// --- showing and closing -----------------------------------------------------------

void ReadOutWindow::showEvent(QShowEvent* event) {
  CompanionWindow::showEvent(event);
  if (event->spontaneous()) return;
  GuardSerPort(dialogs(), [this] { onActivate(); }, this);
}

void ReadOutWindow::onActivate() {
  readPort->Buffer().SetInputSize(bytes::ClampToInt32(int64_t{expectedByteCount_} + 1024));
  SelectUserLog();
  rangeCheck->setChecked(false);
  SetRangeLayout(false);
  for (QSpinBox* s : {rangeFromEdit, rangeToEdit}) s->setValue(0);
  LetMessagesRun();
  readPort->Open();
  startButton->setEnabled(true);
  rangeCheck->setEnabled(true);
  rangeFromEdit->setEnabled(true);
  rangeToEdit->setEnabled(true);
  readOutNotStarted_ = true;
  reader_->Reset();
  log_.ReceiveLines().clear();
  progressBar->setValue(0);
  receivedByteCountLabel->setText(QStringLiteral("0"));
  recordNumberLabel->clear();
  startButton->setFocus();
}

void ReadOutWindow::hideEvent(QHideEvent* event) {
  if (!event->spontaneous()) {
    // Closed while reading: that is "Abbrechen", the controller is told to
    // stop before the port closes.
    if (reader_->Reading()) reader_->Abort();
    readPort->Close();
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
  rangeToLabel->setText(SizeLabel(size));
  for (QSpinBox* s : {rangeFromEdit, rangeToEdit}) s->setMaximum(std::max(bytes::ClampToInt32(size), 0));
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

bool ReadOutWindow::onKeyDown(int key, Qt::KeyboardModifiers shift) {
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
    if (onKeyDown(key->key(), key->modifiers())) return true;
    const bool inToField = watched == rangeToEdit || (watched && watched->parent() == rangeToEdit);
    if (inToField && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
      startButton->click();
      return true;
    }
  }
  return CompanionWindow::eventFilter(watched, event);
}

void ReadOutWindow::onRangeCheckClicked() {
  const bool open = rangeCheck->isChecked();
  SetRangeLayout(open);
  if (open) rangeFromEdit->setFocus();
}

// --- the read-out ------------------------------------------------------------------------

void ReadOutWindow::onStart() {
  const ProgramState& st = state_;
  readout::Request request;
  request.master = st.ReadOutMode == 2;
  request.logSizeText = request.master ? log_.Device().MasterLogSizeText : log_.Device().UserLogSizeText;
  request.logSize = request.master ? log_.Device().MasterLogSize : log_.Device().UserLogSize;
  request.systemInfoIncomplete = device_.SystemInfoIncomplete();
  request.range = rangeCheck->isChecked();
  request.from = rangeFromEdit->value();
  request.to = rangeToEdit->value();
  // A range must lie within the log; nothing is sent for one that does not.
  if (!readout::RangeFits(request)) {
    ShowMessage(MsgKind::Error, kInvalidRange, MsgButtons::Ok, this);
    rangeFromEdit->setValue(0);
    rangeToEdit->setValue(0);
    rangeFromEdit->setFocus();
    return;
  }
  startButton->setEnabled(false);
  rangeCheck->setEnabled(false);
  rangeFromEdit->setEnabled(false);
  rangeToEdit->setEnabled(false);

  const ProgramSettings& s = st.Settings;
  reader_->SetSettings({s.CommandDelay, s.ReadOutSizeDelay, s.ReadOutLimitBytes, s.ShowLogByteCount == 1});
  ReceivedLines lines(log_.ReceiveLines());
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
  if (!readOutNotStarted_) {
    // The reading began: the incomplete system information was acted on.
    QApplication::restoreOverrideCursor();
    device_.ClearSystemInfoIncomplete();
  }
  expectedByteCount_ = reader_->ExpectedByteCount();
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
      if (ShowMessage(MsgKind::Confirmation, kAskAdopt, MsgButtons::YesNo, &mainWindow_) == MsgResult::Yes)
        AdoptReadData();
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
  readPort->Close();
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
  readOutNotStarted_ = false;
  QApplication::setOverrideCursor(Qt::WaitCursor);
}

void ReadOutWindow::SizeKnown(int32_t size) { rangeToLabel->setText(SizeLabel(size)); }

void ReadOutWindow::ShowProgress(const readout::Progress& p) {
  if (progressBar->maximum() != std::max(p.maximum, 0)) progressBar->setMaximum(std::max(p.maximum, 0));
  // The first six bytes are not shown.
  const bool shown = p.received >= 7;
  progressBar->setValue(shown ? std::min(p.received, progressBar->maximum()) : 0);
  receivedByteCountLabel->setText(shown ? QString::number(p.received) : QStringLiteral("0"));
  recordNumberLabel->setText(QStringLiteral("(Datensatz Nr.: ") + QString::number(p.records) + QStringLiteral(")"));
}

void ReadOutWindow::onCancel() {
  if (readOutNotStarted_) {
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
  MainWindow& mainWindow = mainWindow_;
  const ProgramState& st = state_;
  if (log_.ReceiveLines().empty()) {
    ShowMessage(MsgKind::Error, kNoRecord, MsgButtons::Ok, &mainWindow);
    return;
  }
  DeviceFields& d = log_.Device();
  d.FileSoftwareVersion = cp1252::FromQString(programinfo::kProgramVersion);
  const QDateTime now = QDateTime::currentDateTime();
  d.ReadOutDate = now.date().toString(QStringLiteral("dd.MM.yyyy")).toStdString();
  d.ReadOutTime = now.time().toString(QStringLiteral("HH:mm:ss")).toStdString();

  if (!log_.AdoptReadOut(logfile::BuildHeader(programinfo::kLogHeaderCode, d, st.ReadOutMode))) return;

  const uint8_t filter = st.Settings.DefaultFilterIndex;
  if (filter >= 1) {
    mainWindow.BuildEntryList();
    mainWindow.FillEntryGrid();
    mainWindow.SelectListChoice(filter);
    mainWindow.ApplyFilter();
  } else {
    LetMessagesRun();
    LetMessagesRun();
    mainWindow.BuildEntryList();
    mainWindow.FillEntryGrid();
  }
  log_.SetUnsaved(true);
  mainWindow.ShowEntryCount();
  if (st.Settings.OldestFirst == 1) mainWindow.SpeedButton(9)->click();
}
