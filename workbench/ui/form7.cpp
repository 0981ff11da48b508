#include "workbench/ui/form7.h"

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
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <limits>

#include "controller/core/commandchannel.h"
#include "controller/core/controllerline.h"
#include "platform/core/bytes.h"
#include "platform/core/cp1252.h"
#include "platform/core/dialogs.h"
#include "serialport/core/serport.h"
#include "workbench/ui/form1.h"

namespace {

const QString kCaption = QStringLiteral("Ablaufchronistik auslesen");
const QString kCaptionMaster = QStringLiteral("Ablaufchronistik auslesen (Masterlog)");
const QString kNoFlash = QStringLiteral("Speicherkarte nicht vorhanden oder fehlerhaft,\rauslesen nicht möglich!");
const QString kUnknownCommand = QStringLiteral("Unbekannte Anweisung!");
const QString kNoLogFile = QStringLiteral("Keine Daten vorhanden,\rauslesen nicht möglich!");
const QString kNoData = QStringLiteral("Keine Daten vorhanden, \rAblaufchronistik auslesen nicht möglich!");
const QString kInvalidRange = QStringLiteral("Ungültige Eingabe!");
const QString kIncomplete = QStringLiteral("Hardwareinformation nicht vollständig,\rStandardwerte vorgesetzt!");
const QString kConnectionLost = QStringLiteral("Verbindung unterbrochen!");
const QString kAskAdopt = QStringLiteral("Die Datenübertragung wurde abgebrochen,\rausgelesene Daten übernehmen?");
const QString kNoRecord = QStringLiteral("Kein vollständiger Datensatz ausgelesen!");

constexpr char kStx = 2;
constexpr char kEtx = 3;
constexpr char kEsc = 27;
constexpr int kHeightClosed = 120;
constexpr int kHeightOpen = 225;
constexpr int kButtonTopClosed = 61;
constexpr int kButtonTopOpen = 164;
constexpr int kWidth = 400;

void LetMessagesRun() { QCoreApplication::processEvents(); }

int32_t ClampToInt32(int64_t v) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

QString SizeLabel(int64_t size) { return QStringLiteral("bis (") + QString::number(size) + QStringLiteral(" Bytes)"); }

}  // namespace

TForm7::TForm7(QWidget* parent) : CompanionWindow(QStringLiteral("Form7"), kCaption, true, parent) {
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

  Label2 = new QLabel(QStringLiteral("Empfangene Bytes:"), this);
  Label2->setGeometry(8, 8, 110, 16);
  Label1 = new QLabel(QStringLiteral("0"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setGeometry(120, 8, 80, 16);
  Label5 = new QLabel(this);
  Label5->setObjectName(QStringLiteral("Label5"));
  Label5->setGeometry(210, 8, 180, 16);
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

  Timer1 = new QTimer(this);
  Timer1->setInterval(100);

  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button3, &QPushButton::clicked, this, [this] { GuardSerPort([this] { Button3Click(); }, this); });
  connect(CheckBox1, &QCheckBox::clicked, this, [this] { CheckBox1Click(); });
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
  // Keys are seen by the window first, whichever control has the focus.
  installEventFilter(this);
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

TForm7::~TForm7() { delete SerPort1; }

void TForm7::SetRangeLayout(bool open) {
  setFixedSize(kWidth, open ? kHeightOpen : kHeightClosed);
  const int top = open ? kButtonTopOpen : kButtonTopClosed;
  Button1->setGeometry(8, top, 90, 25);
  Button3->setGeometry(106, top, 90, 25);
  CheckBox1->setGeometry(204, top + 2, kWidth - 210, 22);
  GroupBox1->setVisible(open);
}

// --- showing and closing -----------------------------------------------------------

void TForm7::showEvent(QShowEvent* event) {
  CompanionWindow::showEvent(event);
  if (event->spontaneous()) return;
  GuardSerPort([this] { FormActivate(); }, this);
}

void TForm7::FormActivate() {
  SerPort1->Buffer().SetInputSize(ClampToInt32(int64_t{ExpectedByteCount} + 1024));
  SelectUserLog();
  CheckBox1->setChecked(false);
  SetRangeLayout(false);
  const int32_t userSize = Form1 ? ClampToInt32(Form1->st.Device.UserLogSize) : 0;
  for (QSpinBox* s : {SpinEdit1, SpinEdit2}) {
    s->setMaximum(std::max(userSize, 0));
    s->setValue(0);
  }
  LetMessagesRun();
  SerPort1->Open();
  Button1->setEnabled(true);
  CheckBox1->setEnabled(true);
  SpinEdit1->setEnabled(true);
  SpinEdit2->setEnabled(true);
  ReadOutNotStarted = 1;
  ConnectionLost = 0;
  UserAbortRequested = 0;
  if (Form1) Form1->st.Lines.ReceiveLines.clear();
  ReceivedByteCount = 0;
  RecordCount = 0;
  RangeCount = 0;
  pg1->setValue(0);
  Label1->setText(QStringLiteral("0"));
  Label4->setText(SizeLabel(userSize));
  Label5->clear();
  Button1->setFocus();
}

void TForm7::hideEvent(QHideEvent* event) {
  if (!event->spontaneous()) {
    // Closed while reading: that is an abort by the user.
    if (reading_ && UserAbortRequested == 0 && ConnectionLost == 0) UserAbortRequested = 1;
    SerPort1->Close();
    Timer1->stop();
  }
  CompanionWindow::hideEvent(event);  // enables the main window, which reopens its port
}

void TForm7::CloseWindow() { close(); }

void TForm7::ShowMainWindow() {
  if (!Form1) return;
  Form1->setEnabled(true);
  Form1->show();
  Form1->raise();
  Form1->activateWindow();
}

// --- user-log / master-log choice -------------------------------------------------------

void TForm7::SelectUserLog() {
  setWindowTitle(kCaption);
  if (!Form1) return;
  Form1->st.ReadOutMode = 1;
  Form1->st.CurrentLogType = "1";
}

void TForm7::SelectMasterLog() {
  setWindowTitle(kCaptionMaster);
  if (!Form1) return;
  Form1->st.ReadOutMode = 2;
  Form1->st.CurrentLogType = "2";
  const int64_t size = Form1->st.Device.MasterLogSize;
  Label4->setText(SizeLabel(size));
  for (QSpinBox* s : {SpinEdit1, SpinEdit2}) s->setMaximum(std::max(ClampToInt32(size), 0));
}

bool TForm7::FormKeyDown(int key, Qt::KeyboardModifiers shift) {
  shift &= (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  if (key == Qt::Key_P && shift == (Qt::ControlModifier | Qt::ShiftModifier)) {
    if (Form1 && Form1->Form16) Form1->Form16->ShowModal();
    return true;
  }
  return false;
}

bool TForm7::eventFilter(QObject* watched, QEvent* event) {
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

void TForm7::CheckBox1Click() {
  const bool open = CheckBox1->isChecked();
  SetRangeLayout(open);
  if (open) SpinEdit1->setFocus();
}

// --- the read-out ------------------------------------------------------------------------

void TForm7::Button1Click() {
  if (CheckBox1->isChecked() && SpinEdit1->value() >= SpinEdit2->value()) {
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
  try {
    QueryLogSize();
  } catch (const ESerPort&) {
    // The line failed before the reading began (cable pulled, adapter
    // gone): give the main window back with a plain message.
    if (isVisible()) CloseWindow();
    ShowMainWindow();
    ShowMessage(MsgKind::Error, kConnectionLost, MsgButtons::Ok, Form1);
  }
}

void TForm7::EndWithError(const QString& text) {
  CloseWindow();
  ShowMessage(MsgKind::Error, text, MsgButtons::Ok, Form1);
  ShowMainWindow();
  if (!Form1) return;
  DeviceFields& d = Form1->st.Device;
  d.FirmwareVersion.clear();
  d.MemorySizeText.clear();
  d.DeviceSerial.clear();
}

void TForm7::QueryLogSize() {
  if (!Form1) return;
  const ProgramSettings& s = Form1->st.Settings;
  const DeviceFields& d = Form1->st.Device;
  SerPort1->ClearBuffer(true, true);
  controller::Pause(s.CommandDelay);
  ExpectedByteCount = 0;
  LetMessagesRun();
  if (UserAbortRequested == 1 || !SerPort1->Connected()) return;  // "Abbrechen" meanwhile

  const bool master = Form1->st.ReadOutMode == 2;
  const int32_t size = bytes::ToIntDef(master ? d.MasterLogSizeText : d.UserLogSizeText, 0);
  SerPort1->WriteStr(master ? "at+masterlogsize 1\r\n" : "at+logsize 1\r\n");
  std::string reply;
  SerPort1->ReadStr(reply, controller::kReplyReadCount);
  controller::Pause(s.ReadOutSizeDelay);
  Label4->setText(SizeLabel(size));

  if (reply == controller::kReplyError || reply == controller::kReplyFlashNotPresent) return EndWithError(kNoFlash);
  if (reply == controller::kReplyUnknownCommand) return EndWithError(kUnknownCommand);
  if (reply == controller::kReplyNoUserLog) return EndWithError(kNoLogFile);
  if (size < 1) return EndWithError(kNoData);

  ExpectedByteCount = ClampToInt32(std::min<int64_t>(size, s.ReadOutLimitBytes));
  ReadLogData();
}

void TForm7::ReadLogData() {
  if (!Form1) return;
  TForm1& f1 = *Form1;
  const ProgramSettings& s = f1.st.Settings;
  const bool master = f1.st.ReadOutMode == 2;
  const bool range = CheckBox1->isChecked();
  LineList& lines = f1.st.Lines.ReceiveLines;

  ReadOutNotStarted = 0;
  ReceivedByteCount = 0;
  RecordCount = 0;
  RangeCount = 0;
  std::string line;
  UserAbortRequested = 0;
  IdleTicks = 0;
  reading_ = true;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  Timer1->start();

  // Whatever way the reading ends, the timer stops and the cursor is back.
  struct Restore {
    TForm7* w;
    ~Restore() {
      w->Timer1->stop();
      w->reading_ = false;
      QApplication::restoreOverrideCursor();
    }
  } restore{this};

  if (f1.SystemInfoIncomplete == 1) {
    ExpectedByteCount = ClampToInt32(s.ReadOutLimitBytes);
    ShowMessage(MsgKind::Warning, kIncomplete, MsgButtons::Ok, this);
    f1.SystemInfoIncomplete = 0;
  }
  int32_t progressMax = ExpectedByteCount;
  if (range) {
    const int64_t logSize = master ? f1.st.Device.MasterLogSize : f1.st.Device.UserLogSize;
    ExpectedByteCount = ClampToInt32(logSize - SpinEdit1->value());
    progressMax = std::min(SpinEdit2->value() - SpinEdit1->value(), ExpectedByteCount);
  }
  pg1->setMaximum(std::max(progressMax, 0));

  bool escapeSent = false;
  try {
    SerPort1->ClearBuffer(true, true);
    controller::Pause(s.CommandDelay);
    SerPort1->Buffer().SetInputSize(ClampToInt32(int64_t{progressMax} + 1024));
    controller::Pause(s.ReadOutSizeDelay);
    if (s.ShowLogByteCount == 1)
      ShowMessage(MsgKind::Information, QStringLiteral("Logbytes: ") + QString::number(ExpectedByteCount),
                  MsgButtons::Ok, this);
    SerPort1->WriteStr(std::string(master ? "at+masterlogtype " : "at+logtype ") + std::to_string(ExpectedByteCount) +
                       "\r\n");

    EmptyReadCount = 0;
    for (;;) {
      // A closed window (the watchdog, "Abbrechen") has closed the port.
      if (!SerPort1->Connected()) break;
      LastReceivedByte = 0;
      char byte = 0;
      if (SerPort1->Read(&byte, 1) == 1) LastReceivedByte = static_cast<uint8_t>(byte);
      if (LastReceivedByte == 0) {
        ++EmptyReadCount;
      } else {
        line += byte;
        if (byte == '\n') {
          ++RecordCount;
          const size_t n = line.size();
          if (n >= 4 && line[0] == kStx && line[n - 3] == kEtx)
            lines.push_back(std::string_view(line).substr(1, n - 4));
          line.clear();
        }
        IdleTicks = 0;
        ++ReceivedByteCount;
        if (range) ++RangeCount;
      }
      LetMessagesRun();
      const bool shown = ReceivedByteCount >= 7;
      pg1->setValue(shown ? std::min(ReceivedByteCount, pg1->maximum()) : 0);
      Label1->setText(shown ? QString::number(ReceivedByteCount) : QStringLiteral("0"));
      Label5->setText(QStringLiteral("(Datensatz Nr.: ") + QString::number(RecordCount) + QStringLiteral(")"));
      if (range && RangeCount == progressMax && !escapeSent && SerPort1->Connected()) {
        const char esc = kEsc;
        SerPort1->Write(&esc, 1);
        SerPort1->Write(&esc, 1);
        escapeSent = true;
        LetMessagesRun();
      }
      if (ConnectionLost == 1 || ReceivedByteCount >= ExpectedByteCount || UserAbortRequested == 1 || escapeSent ||
          int64_t{EmptyReadCount} + ReceivedByteCount >= ExpectedByteCount)
        break;
    }
  } catch (const ESerPort&) {
    // The line is gone (cable pulled): as with a silent controller, what
    // arrived so far is kept.
    if (ConnectionLost == 0 && UserAbortRequested == 0) {
      ConnectionLost = 1;
      Timer1->stop();
      if (isVisible()) CloseWindow();
      ShowMainWindow();
      ShowMessage(MsgKind::Error, kConnectionLost, MsgButtons::Ok, Form1);
    }
  }
  Timer1->stop();
  reading_ = false;

  if (UserAbortRequested == 1) {
    if (isVisible()) CloseWindow();
    ShowMainWindow();
    if (ShowMessage(MsgKind::Confirmation, kAskAdopt, MsgButtons::YesNo, Form1) == MsgResult::Yes) AdoptReadData();
  } else {
    if (isVisible()) CloseWindow();
    ShowMainWindow();
    AdoptReadData();
  }
  SerPort1->Close();
  if (isVisible()) CloseWindow();
  ShowMainWindow();
}

void TForm7::Timer1Timer() {
  if (LastReceivedByte == 0) ++IdleTicks;
  if (IdleTicks < kIdleTickLimit) return;
  Timer1->stop();
  ConnectionLost = 1;  // before the window closes, which would count as an abort
  if (isVisible()) CloseWindow();
  ShowMainWindow();
  ShowMessage(MsgKind::Error, kConnectionLost, MsgButtons::Ok, Form1);
}

void TForm7::Button3Click() {
  UserAbortRequested = 1;
  if (ReadOutNotStarted == 1) {
    if (Form1) {
      DeviceFields& d = Form1->st.Device;
      d.FirmwareVersion.clear();
      d.MemorySizeText.clear();
      d.DeviceSerial.clear();
    }
  } else if (SerPort1->Connected()) {
    const char esc = kEsc;
    SerPort1->Write(&esc, 1);
    // Only what came in is dropped: a purge of the output could take the
    // ESC back before it left.
    SerPort1->ClearBuffer(true, false);
    controller::Pause(Form1 ? Form1->st.Settings.CommandDelay : 0);
  }
  CloseWindow();
  ShowMainWindow();
}

void TForm7::AdoptReadData() {
  if (!Form1) return;
  TForm1& f1 = *Form1;
  MainState& st = f1.st;
  LineList& received = st.Lines.ReceiveLines;
  if (received.empty()) {
    ShowMessage(MsgKind::Error, kNoRecord, MsgButtons::Ok, &f1);
    return;
  }
  DeviceFields& d = st.Device;
  d.FileSoftwareVersion = cp1252::FromQString(st.ProgramVersion);
  const QDateTime now = QDateTime::currentDateTime();
  d.ReadOutDate = now.date().toString(QStringLiteral("dd.MM.yyyy")).toStdString();
  d.ReadOutTime = now.time().toString(QStringLiteral("HH:mm:ss")).toStdString();

  std::string header = (st.LogHeaderCode + "KVM-File - Do not Edit!   0").substr(0, 30);
  for (const std::string* field :
       {&d.FileSoftwareVersion, &d.DeviceSerial, &d.FirmwareVersion, &d.ReadOutDate, &d.ReadOutTime, &d.FlashSerial,
        &d.MemorySizeText, &d.UserLogSizeText, &d.MasterLogSizeText, &d.FlashReference})
    header += *field;
  header += static_cast<char>('0' + st.ReadOutMode % 10);

  LineList raw;
  raw.reserve(received.size() + 1, received.byteSize() + header.size());
  raw.push_back(header);
  for (std::string_view l : received) raw.push_back(l);
  st.Lines.RawLines = std::move(raw);
  received.clear();
  st.EntryCount = static_cast<int32_t>(st.Lines.RawLines.size());
  if (st.Lines.RawLines.size() <= 1) return;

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
  st.DataUnsaved = 1;
  f1.ShowEntryCount();
  if (st.Settings.OldestFirst == 1) f1.SpeedButton(9)->click();
}
