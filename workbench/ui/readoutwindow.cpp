/*
 * Runs the log read-out dialog over a serial port of its own. Each non-spontaneous show calls
 * onActivate, which opens the port, resets the reader and empties the document's receive list.
 * "Start" builds a readout::Request from the mode, the device's log sizes and the optional byte
 * range. It passes the request to LogReadOut::Run with a sink that appends each record to that
 * list. During Run the reader calls back through ReadingStarts, SizeKnown and ShowProgress. Finish
 * turns the outcome into closing the window, returning to the main window and, where data came in,
 * adopting it.
 */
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
#include <algorithm>

#include "controller/core/controllerline.h"
#include "controller/core/devicecommands.h"
#include "platform/core/bytes.h"
#include "platform/core/cp1252.h"
#include "platform/core/dialogs.h"
#include "platform/core/eventguard.h"
#include "platform/ui/keypreview.h"
#include "serialport/core/serport.h"
#include "serialport/ui/guardserport.h"
#include "workbench/core/logfile.h"
#include "workbench/core/programinfo.h"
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
  // The sink holds only a reference to the list, so it must not outlive it; onStart builds one on
  // the stack for a single Run.
  explicit ReceivedLines(LineList& lines) : lines_(lines) {}
  // Records are appended in the order the reader delivers them, with no filtering.
  void Add(std::string_view record) override { lines_.push_back(record); }

 private:
  LineList& lines_;
};

// Sizes for the range group closed and open. When open, the group sits at y 90 with height 68 and
// ends at 158, so the buttons move to 164. When closed, the buttons sit at 61, under the progress
// bar, which ends at 30 + 20 = 50.
constexpr int kHeightClosed = 120;
constexpr int kHeightOpen = 225;
constexpr int kButtonTopClosed = 61;
constexpr int kButtonTopOpen = 164;
constexpr int kWidth = 460;

// For example, a size of 65536 gives "bis (65536 Bytes)".
QString SizeLabel(int64_t size) { return QStringLiteral("bis (") + QString::number(size) + QStringLiteral(" Bytes)"); }

}  // namespace

ReadOutWindow::ReadOutWindow(const UiServices& services, const ProgramState& state, LogDocument& log,
                             controller::DeviceCommands& device, QWidget& mainWindow, PasswordDialog& passwordDialog,
                             QWidget* parent)
    : CompanionWindow(QStringLiteral("Form7"), kCaption, true, parent),
      UsesDialogs(services),
      state_(state),
      log_(log),
      device_(device),
      mainWindow_(mainWindow),
      passwordDialog_(passwordDialog) {
  // With CustomizeWindowHint and only a title hint, the title bar has no close button, so the
  // window ends through its own buttons.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  // The password gate opens the master log or falls back to the user log.
  connect(&passwordDialog_, &PasswordDialog::masterLogChosen, this,
          [this](bool granted) { granted ? SelectMasterLog() : SelectUserLog(); });
  // Brings this window back to the front after the password dialog hands back.
  connect(&passwordDialog_, &PasswordDialog::returnToCaller, this, [this] {
    show();
    activateWindow();
  });

  receivedCaptionLabel_ = new QLabel(QStringLiteral("Empfangene Bytes:"), this);
  // The count follows its caption, however wide the font makes it.
  const int captionWidth = receivedCaptionLabel_->sizeHint().width();
  receivedCaptionLabel_->setGeometry(8, 8, captionWidth, 16);
  receivedByteCountLabel_ = new QLabel(QStringLiteral("0"), this);
  receivedByteCountLabel_->setObjectName(QStringLiteral("Label1"));
  // The count starts 6 px after the caption: 8 + captionWidth + 6.
  receivedByteCountLabel_->setGeometry(14 + captionWidth, 8, 80, 16);
  recordNumberLabel_ = new QLabel(this);
  recordNumberLabel_->setObjectName(QStringLiteral("Label5"));
  // The record number starts 100 + captionWidth and ends 8 px short of the right edge, so its
  // width is 460 - 8 - (100 + captionWidth).
  recordNumberLabel_->setGeometry(100 + captionWidth, 8, kWidth - 108 - captionWidth, 16);
  progressBar_ = new QProgressBar(this);
  progressBar_->setObjectName(QStringLiteral("pg1"));
  // The bar spans the window less 8 px on each side, 444 px wide.
  progressBar_->setGeometry(8, 30, kWidth - 16, 20);
  // The maximum stays 100 until ShowProgress sets the byte total the reader reports.
  progressBar_->setMaximum(100);
  progressBar_->setTextVisible(false);
  startButton_ = new QPushButton(QStringLiteral("Start"), this);
  startButton_->setObjectName(QStringLiteral("Button1"));
  cancelButton_ = new QPushButton(QStringLiteral("Abbrechen"), this);
  cancelButton_->setObjectName(QStringLiteral("Button3"));
  rangeCheck_ = new QCheckBox(QStringLiteral("Speicherbereich variabel auslesen"), this);
  rangeCheck_->setObjectName(QStringLiteral("CheckBox1"));
  rangeGroup_ = new QGroupBox(QStringLiteral("Speicher Benutzerdefiniert auslesen"), this);
  rangeGroup_->setObjectName(QStringLiteral("GroupBox1"));
  rangeGroup_->setGeometry(8, 90, kWidth - 16, 68);
  rangeGroup_->hide();
  rangeFromLabel_ = new QLabel(QStringLiteral("von 0 (Byte)"), rangeGroup_);
  rangeFromLabel_->setGeometry(8, 18, 170, 16);
  rangeToLabel_ = new QLabel(QStringLiteral("bis"), rangeGroup_);
  rangeToLabel_->setObjectName(QStringLiteral("Label4"));
  rangeToLabel_->setGeometry(190, 18, 180, 16);
  rangeFromEdit_ = new QSpinBox(rangeGroup_);
  rangeFromEdit_->setObjectName(QStringLiteral("SpinEdit1"));
  rangeFromEdit_->setGeometry(8, 38, 170, 22);
  rangeToEdit_ = new QSpinBox(rangeGroup_);
  rangeToEdit_->setObjectName(QStringLiteral("SpinEdit2"));
  rangeToEdit_->setGeometry(190, 38, 170, 22);
  // The buttons and the window height are placed only in SetRangeLayout, so their positions belong
  // there.
  SetRangeLayout(false);

  // The port is owned raw and deleted in the destructor after the reader that was built on it.
  readPort_ = new TSerPort();
  ApplyControllerLineSettings(*readPort_);
  // Because the multiplier is zero, a read waits no longer than the 200 ms constant, whatever byte
  // count it asks for.
  readPort_->Timeouts().SetReadInterval(1);
  readPort_->Timeouts().SetReadTotalMultiplier(0);
  readPort_->Timeouts().SetReadTotalConstant(200);

  reader_ = new readout::LogReadOut(*readPort_, dialogs(), this);
  // From here, Run calls back into this window's Observer methods while it reads.
  reader_->SetObserver(this);

  connect(startButton_, &QPushButton::clicked, this, [this] { onStart(); });
  connect(cancelButton_, &QPushButton::clicked, this, [this] {
    // onCancel runs inside GuardSerPort, as onActivate does.
    GuardSerPort(
        dialogs(), [this] { onCancel(); }, this);
  });
  connect(rangeCheck_, &QCheckBox::clicked, this, [this] { onRangeCheckClicked(); });
  // The window sees every key first, whichever of its controls has the focus.
  new KeyPreview(*this, [this](QWidget& receiver, const QKeyEvent& key) {
    // The to-field Enter check runs only when onKeyDown did not use the key.
    return onKeyDown(key.key(), key.modifiers()) || onRangeToKeyDown(receiver, key.key());
  });
}

ReadOutWindow::~ReadOutWindow() {
  // The reader goes first because it was constructed on *readPort_.
  delete reader_;
  delete readPort_;
}

// Only the name is set here; the port is opened in onActivate.
void ReadOutWindow::TakeOverPort(const std::string& portName) { readPort_->SetPort(portName); }

void ReadOutWindow::SetRangeLayout(bool open) {
  // The fixed size keeps the window from being resized: 460×120 with the group closed, 460×225
  // with it open.
  setFixedSize(kWidth, open ? kHeightOpen : kHeightClosed);
  const int top = open ? kButtonTopOpen : kButtonTopClosed;
  startButton_->setGeometry(8, top, 90, 25);
  cancelButton_->setGeometry(106, top, 90, 25);
  // The check box fills the rest of the row, 460 - 212 = 248 px wide from x 204.
  rangeCheck_->setGeometry(204, top + 2, kWidth - 212, 22);
  rangeGroup_->setVisible(open);
}

// --- showing and closing -----------------------------------------------------------

void ReadOutWindow::showEvent(QShowEvent* event) {
  CompanionWindow::showEvent(event);
  // A spontaneous show comes from the window system, for example a restore, and must not reset a
  // read-out in progress.
  if (event->spontaneous()) return;
  GuardSerPort(
      dialogs(), [this] { onActivate(); }, this);
}

void ReadOutWindow::onActivate() {
  // The buffer takes the last read-out's expected bytes plus 1024, clamped to int32, before the
  // port opens. At first activation 0 gives 1024; 65536 gives 66560.
  readPort_->Buffer().SetInputSize(bytes::ClampToInt32(int64_t{expectedByteCount_} + 1024));
  // Every activation starts on the user log, so the master log needs the password gate each time.
  SelectUserLog();
  rangeCheck_->setChecked(false);
  SetRangeLayout(false);
  for (QSpinBox* s : {rangeFromEdit_, rangeToEdit_}) s->setValue(0);
  LetMessagesRun();
  readPort_->Open();
  startButton_->setEnabled(true);
  rangeCheck_->setEnabled(true);
  rangeFromEdit_->setEnabled(true);
  rangeToEdit_->setEnabled(true);
  // This stays true until ReadingStarts. onCancel and onStart test it to decide on clearing the
  // device fields and restoring the cursor.
  readOutNotStarted_ = true;
  reader_->Reset();
  // Records of an earlier read-out must not be adopted together with the new ones.
  log_.ReceiveLines().clear();
  progressBar_->setValue(0);
  receivedByteCountLabel_->setText(QStringLiteral("0"));
  recordNumberLabel_->clear();
  startButton_->setFocus();
}

void ReadOutWindow::hideEvent(QHideEvent* event) {
  // A non-spontaneous hide is a real close; a minimized window keeps its port and read-out.
  if (!event->spontaneous()) {
    // Closed while reading: that is "Abbrechen", the controller is told to
    // stop before the port closes.
    if (reader_->Reading()) reader_->Abort();
    readPort_->Close();
  }
  CompanionWindow::hideEvent(event);  // enables the main window, which reopens its port
}

void ReadOutWindow::CloseWindow() { close(); }

void ReadOutWindow::ShowMainWindow() {
  // The main window is enabled first, so that it can take the activation.
  mainWindow_.setEnabled(true);
  mainWindow_.show();
  mainWindow_.raise();
  mainWindow_.activateWindow();
}

// --- user-log / master-log choice -------------------------------------------------------

void ReadOutWindow::ShowLogLimits(int64_t size) {
  rangeToLabel_->setText(SizeLabel(size));
  // Both maxima are the log size clamped to int32 and never below 0, so a negative size gives a
  // maximum of 0.
  for (QSpinBox* s : {rangeFromEdit_, rangeToEdit_}) s->setMaximum(std::max(bytes::ClampToInt32(size), 0));
}

void ReadOutWindow::SelectUserLog() {
  setWindowTitle(kCaption);
  // The user log's limits, also after an earlier choice of the master log.
  ShowLogLimits(log_.Device().UserLogSize);
  mode_ = ReadOutMode::UserLog;
  // The type strings "1" and "2" match the numeric values of ReadOutMode, which AdoptReadData also
  // puts into the header.
  log_.SetLogType("1");
}

void ReadOutWindow::SelectMasterLog() {
  setWindowTitle(kCaptionMaster);
  mode_ = ReadOutMode::MasterLog;
  log_.SetLogType("2");
  ShowLogLimits(log_.Device().MasterLogSize);
}

bool ReadOutWindow::onKeyDown(int key, Qt::KeyboardModifiers shift) {
  // Only Shift, Ctrl, Alt and Meta are compared, so other modifier bits such as keypad do not
  // break the chord.
  shift &= (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  if (key == Qt::Key_P && shift == (Qt::ControlModifier | Qt::ShiftModifier)) {
    // The result comes back through masterLogChosen, which calls SelectMasterLog or SelectUserLog.
    passwordDialog_.ShowModal();
    return true;
  }
  return false;
}

bool ReadOutWindow::onRangeToKeyDown(const QWidget& receiver, int key) {
  // The spin box or its edit field.
  const bool inToField = &receiver == rangeToEdit_ || receiver.parent() == rangeToEdit_;
  if (!inToField || (key != Qt::Key_Return && key != Qt::Key_Enter)) return false;
  // click() does nothing on a disabled button, so during a read-out Enter is used up without
  // starting anything.
  startButton_->click();
  return true;
}

void ReadOutWindow::onRangeCheckClicked() {
  const bool open = rangeCheck_->isChecked();
  SetRangeLayout(open);
  if (open) rangeFromEdit_->setFocus();
}

// --- the read-out ------------------------------------------------------------------------

void ReadOutWindow::onStart() {
  const ProgramState& st = state_;
  readout::Request request;
  // The mode picks both the size text and the size from the device fields.
  request.master = mode_ == ReadOutMode::MasterLog;
  request.logSizeText = request.master ? log_.Device().MasterLogSizeText : log_.Device().UserLogSizeText;
  request.logSize = request.master ? log_.Device().MasterLogSize : log_.Device().UserLogSize;
  request.systemInfoIncomplete = device_.SystemInfoIncomplete();
  request.range = rangeCheck_->isChecked();
  request.from = rangeFromEdit_->value();
  request.to = rangeToEdit_->value();
  // A range must lie within the log; nothing is sent for one that does not.
  if (!readout::RangeFits(request)) {
    ShowMessage(MsgKind::Error, kInvalidRange, MsgButtons::Ok, this);
    // Both fields go back to 0, and the from field takes the focus for a new entry.
    rangeFromEdit_->setValue(0);
    rangeToEdit_->setValue(0);
    rangeFromEdit_->setFocus();
    return;
  }
  // The controls stay disabled until the next onActivate enables them again.
  startButton_->setEnabled(false);
  rangeCheck_->setEnabled(false);
  rangeFromEdit_->setEnabled(false);
  rangeToEdit_->setEnabled(false);

  const ProgramSettings& s = st.Settings;
  // Settings are read at every Start, so program settings changed in between take effect.
  // ShowLogByteCount counts as on only when it equals 1.
  reader_->SetSettings({s.CommandDelay, s.ReadOutSizeDelay, s.ReadOutLimitBytes, s.ShowLogByteCount == 1});
  ReceivedLines lines(log_.ReceiveLines());
  readout::Outcome outcome;
  try {
    // Run returns only when the read-out has ended, with its outcome.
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
  // This is kept for sizing the port's input buffer at the next activation.
  expectedByteCount_ = reader_->ExpectedByteCount();
  Finish(outcome);
}

void ReadOutWindow::Finish(readout::Outcome outcome) {
  switch (outcome) {
    // Nothing was read, so nothing is adopted; the code after the switch closes the port and
    // returns to the main window.
    case readout::Outcome::InvalidRange:
    case readout::Outcome::Cancelled:
      break;
    case readout::Outcome::SizeRefused:
      // EndWithError closes the window; its hideEvent closes the port, because that close is not
      // spontaneous.
      return EndWithError(reader_->RefusalText());
    case readout::Outcome::Aborted:
      if (isVisible()) CloseWindow();
      ShowMainWindow();
      // Partial data is adopted only on "Yes".
      if (ShowMessage(MsgKind::Confirmation, kAskAdopt, MsgButtons::YesNo, &mainWindow_) == MsgResult::Yes)
        AdoptReadData();
      break;
    case readout::Outcome::ConnectionLost:
      if (isVisible()) CloseWindow();
      ShowMainWindow();
      ShowMessage(MsgKind::Error, kConnectionLost, MsgButtons::Ok, &mainWindow_);
      // After a lost connection, whatever arrived is adopted without asking.
      AdoptReadData();
      break;
    case readout::Outcome::Complete:
      if (isVisible()) CloseWindow();
      ShowMainWindow();
      AdoptReadData();
      break;
  }
  // Every outcome except SizeRefused ends here. isVisible keeps the cases that already closed the
  // window from closing it twice.
  readPort_->Close();
  if (isVisible()) CloseWindow();
  ShowMainWindow();
}

void ReadOutWindow::EndWithError(const QString& text) {
  CloseWindow();
  // The message is parented to the main window, because this window is already closing.
  ShowMessage(MsgKind::Error, text, MsgButtons::Ok, &mainWindow_);
  ShowMainWindow();
  DeviceFields& d = log_.Device();
  // These three fields are emptied, as onCancel does when no reading had started.
  d.FirmwareVersion.clear();
  d.MemorySizeText.clear();
  d.DeviceSerial.clear();
}

void ReadOutWindow::ReadingStarts() {
  // The flag and the wait cursor are undone in onStart after Run returns.
  readOutNotStarted_ = false;
  QApplication::setOverrideCursor(Qt::WaitCursor);
}

// The label shows the size the reader reports, in place of the one from ShowLogLimits; the spin
// box maxima stay as they were.
void ReadOutWindow::SizeKnown(int32_t size) { rangeToLabel_->setText(SizeLabel(size)); }

void ReadOutWindow::ShowProgress(const readout::Progress& p) {
  // The maximum is set only when it changes, and a negative value becomes 0.
  if (progressBar_->maximum() != std::max(p.maximum, 0)) progressBar_->setMaximum(std::max(p.maximum, 0));
  // The first six bytes are not shown.
  const bool shown = p.received >= 7;
  // For example, 5 bytes received shows bar 0 and label "0". 500 bytes against a maximum of 400
  // shows the bar at 400 and the label at 500.
  progressBar_->setValue(shown ? std::min(p.received, progressBar_->maximum()) : 0);
  receivedByteCountLabel_->setText(shown ? QString::number(p.received) : QStringLiteral("0"));
  recordNumberLabel_->setText(QStringLiteral("(Datensatz Nr.: ") + QString::number(p.records) + QStringLiteral(")"));
}

void ReadOutWindow::onCancel() {
  // Before reading began, the device fields are emptied as well.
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
  // An empty list gives an error; no header is built and no signal is sent.
  if (log_.ReceiveLines().empty()) {
    ShowMessage(MsgKind::Error, kNoRecord, MsgButtons::Ok, &mainWindow_);
    return;
  }
  DeviceFields& d = log_.Device();
  d.FileSoftwareVersion = cp1252::FromQString(programinfo::kProgramVersion);
  const QDateTime now = QDateTime::currentDateTime();
  // The date is written as two-digit day and month and a four-digit year; the time uses the
  // 24-hour clock.
  d.ReadOutDate = now.date().toString(QStringLiteral("dd.MM.yyyy")).toStdString();
  d.ReadOutTime = now.time().toString(QStringLiteral("HH:mm:ss")).toStdString();

  // The mode's numeric value (1 or 2) goes into the header. When AdoptReadOut refuses, logAdopted
  // is not emitted.
  if (!log_.AdoptReadOut(logfile::BuildHeader(programinfo::kLogHeaderCode, d, static_cast<int>(mode_)))) return;
  emit logAdopted();
}
