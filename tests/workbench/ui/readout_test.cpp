// The log read-out against the controller simulator: the main window hands
// its port over to the read-out window, which reads the records and hands
// them back with a header in front. The port runs over the scripted line,
// the simulator at its other end.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTime>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <functional>
#include <memory>

#include "platform/core/cp1252.h"
#include "platform/core/settingsstore.h"
#include "serialport/core/portlist.h"
#include "serialport/core/serport.h"
#include "tests/common/controllersim.h"
#include "tests/common/controls.h"
#include "tests/common/keys.h"
#include "tests/common/readoutwindow_peer.h"
#include "tests/common/testprogram.h"
#include "tests/common/testutil.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/scriptedfiledialogs.h"
#include "tests/support/serialdevice_scripted.h"
#include "tests/workbench/ui/log_fixture.h"
#include "workbench/core/programinfo.h"
#include "workbench/ui/mainwindow.h"
#include "workbench/ui/passworddialog.h"
#include "workbench/ui/readoutwindow.h"

namespace {

using testutil::ControllerSim;
using Manner = ControllerSim::Manner;
using Peer = ReadOutWindowTestPeer;

const QString kConnectionLost = QStringLiteral("Verbindung unterbrochen!");
const QString kAskAdopt = QStringLiteral("Die Datenübertragung wurde abgebrochen,\rausgelesene Daten übernehmen?");
const QString kNoFlash = QStringLiteral("Speicherkarte nicht vorhanden oder fehlerhaft,\rauslesen nicht möglich!");
const QString kWrongPassword = QStringLiteral("Falsches Passwort!");
const QString kAskSave = QStringLiteral("Die aktuellen Daten wurden noch nicht gespeichert!\rDaten speichern?");
const char* const kMasterPassword = "Mz4Kq8";

std::string Digits10(size_t n) {
  std::string s = std::to_string(n);
  return std::string(10 - s.size(), '0') + s;
}

std::string Framed(const std::vector<std::string>& texts) {
  std::string out;
  for (const auto& t : texts) out += ControllerSim::Record(t);
  return out;
}

// A log of `records` records of exactly 128 bytes each (the sample entries,
// filled up with blanks), so that a read-out of whole kilobytes ends on a
// record.
logtest::TextLines Records128(int records) {
  logtest::TextLines out;
  const logtest::TextLines entries = logtest::Entries();
  for (int i = 0; i < records; ++i) {
    std::string text = entries[static_cast<size_t>(i) % entries.size()];
    text.resize(124, ' ');
    out.push_back(text);
  }
  return out;
}

// A handler that sends these bytes and then falls silent.
ControllerSim::Handler SendsOnly(std::string bytes) {
  return [bytes](const std::string&) { return std::vector<ControllerSim::Chunk>{{bytes, 0}}; };
}

class ReadOutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QFile::remove(SettingsStore::filePath());
    StartProgram(dialogs, files);
    ASSERT_NE(MainWin(), nullptr);
    SetQuickReadOut(line.name());
    MainPeer().onActivate();
    ASSERT_TRUE(CommandPort().Connected()) << dialogs.texts().join(" | ").toStdString();
    dialogs.shown.clear();  // the first-start warning
    readOut = Windows().readOutWindow;
    passwordGate = Windows().passwordDialog;
    ASSERT_NE(readOut, nullptr);
    ASSERT_NE(passwordGate, nullptr);
  }
  void TearDown() override {
    poll.reset();
    StopProgram();
  }

  // The main window takes its port back at its next activation, which
  // comes once the event loop is free.
  static bool TakesItsPortBack() {
    return testutil::PumpUntil([] { return CommandPort().Connected(); }, 5000);
  }

  // The user log and a system information that gives its size.
  void UserLog(const std::string& bytes, size_t size) {
    sim.SetUserLog(bytes);
    sim.SetSysInfo(ControllerSim::SysInfo("4711", "0016777216", "V 4.12", "FS00012345", Digits10(size), "0000065536",
                                          "FR00000042"));
  }
  void UserLog(const std::string& bytes) { UserLog(bytes, bytes.size()); }

  // Runs `action` once, inside the reading loop, as soon as `ready` holds
  // (checked whenever the progress bar moves, which it does while bytes
  // come, from the seventh on).
  void When(std::function<bool()> ready, std::function<void()> action) {
    auto done = std::make_shared<bool>(false);
    poll = std::make_unique<QObject>();
    QObject::connect(testutil::Control<QProgressBar>(*readOut, "pg1"), &QProgressBar::valueChanged, poll.get(),
                     [ready, action, done] {
                       if (*done || !ready()) return;
                       *done = true;
                       action();
                     });
  }

  // The read-out command and "Start".
  void ReadOut() {
    testutil::Control<QToolButton>(*MainWin(), "SpeedButton4")->click();
    ASSERT_TRUE(readOut->isVisible()) << dialogs.texts().join("|").toStdString();
    testutil::Control<QPushButton>(*readOut, "Button1")->click();
  }

  // Ctrl+Shift+P in the read-out window, then `password` and "OK" in the gate.
  void EnterPassword(const QString& password) {
    QTimer::singleShot(0, passwordGate, [this, password] {
      testutil::Control<QLineEdit>(*passwordGate, "Edit1")->setText(password);
      testutil::Control<QPushButton>(*passwordGate, "OKBtn")->click();
    });
    QTimer::singleShot(10000, passwordGate, [this] { passwordGate->close(); });  // never hang
    EXPECT_TRUE(Peer(*readOut).KeyDown(Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier));
    EXPECT_FALSE(passwordGate->isVisible());
  }

  std::string ExpectedHeader(char logType) const {
    const DeviceFields& d = Doc().Device();
    return "997KVM-File - Do not Edit!   0" + cp1252::FromQString(programinfo::kProgramVersion) + "4711" + "V 4.12" +
           d.ReadOutDate + d.ReadOutTime + "FS00012345" + "0016777216" + d.UserLogSizeText + d.MasterLogSizeText +
           "FR00000042" + logType;
  }

  // Counts the ESC bytes the controller got.
  int EscapesReceived() const {
    const std::string r = sim.Received();
    return static_cast<int>(std::count(r.begin(), r.end(), '\x1b'));
  }

  serialdev::ScriptedSerialPorts ports;
  serialdev::ScriptedPort& line = ports.add("ttyS0");
  ControllerSim sim{line};
  ScopedSerPortLister lister{[this] { return std::vector<std::string>{line.name()}; }};
  // The windows show their boxes and file dialogs through these.
  ScriptedDialogs dialogs;
  ScriptedFileDialogs files;
  ReadOutWindow* readOut = nullptr;
  PasswordDialog* passwordGate = nullptr;
  std::unique_ptr<QObject> poll;
};

TEST_F(ReadOutTest, TheUserLogBecomesTheCurrentLog) {
  const logtest::TextLines entries = logtest::Entries();
  // A NUL byte between two records and a record without its STX.
  std::string bytes = Framed({entries[0], entries[1]}) + std::string(1, '\0') + "broken\x03\r\n" +
                      Framed({entries[2], entries[3], entries[4]});
  UserLog(bytes);
  ReadOut();

  EXPECT_TRUE(dialogs.shown.empty()) << dialogs.texts().join("|").toStdString();
  EXPECT_EQ(sim.Commands(), (std::vector<std::string>{"at", "at+company", "at+sysinfo", "at+logsize 1",
                                                      "at+logtype " + std::to_string(bytes.size())}));
  EXPECT_EQ(Peer(*readOut).Reader().ReceivedByteCount(), static_cast<int32_t>(bytes.size()) - 1);
  EXPECT_GE(Peer(*readOut).Reader().EmptyReadCount(), 1);  // the NUL byte
  EXPECT_EQ(testutil::Control<QLabel>(*readOut, "Label5")->text(), QStringLiteral("(Datensatz Nr.: 6)"));

  const DeviceFields& d = Doc().Device();
  EXPECT_TRUE(QDate::fromString(QString::fromStdString(d.ReadOutDate), QStringLiteral("dd.MM.yyyy")).isValid());
  EXPECT_TRUE(QTime::fromString(QString::fromStdString(d.ReadOutTime), QStringLiteral("HH:mm:ss")).isValid());
  LineList expectedRaw{ExpectedHeader('1')};
  for (const auto& e : entries) expectedRaw.push_back(e);
  ASSERT_EQ(Doc().RawLines(), expectedRaw);
  EXPECT_EQ(Doc().RawLines()[0].size(), 113u);
  const LineList newestFirst(entries.rbegin(), entries.rend());
  EXPECT_EQ(Doc().EntryLines(), newestFirst);
  EXPECT_TRUE(Doc().Unsaved());
  EXPECT_EQ(Doc().LogType(), "1");

  EXPECT_FALSE(readOut->isVisible());
  EXPECT_FALSE(Peer(*readOut).ReadPort().Connected());
  EXPECT_TRUE(MainWin()->isEnabled());
  EXPECT_TRUE(TakesItsPortBack());
}

TEST_F(ReadOutTest, TheListSettingsApplyToTheReadLog) {
  const logtest::TextLines entries = logtest::Entries();
  UserLog(Framed(entries));
  // "DSort": oldest first.
  State().Settings.OldestFirst = 1;
  ReadOut();
  EXPECT_EQ(Doc().EntryLines(), LineList(entries.begin(), entries.end()));
  EXPECT_TRUE(Doc().Unsaved());
  ASSERT_TRUE(TakesItsPortBack());

  // "StörAnz": the list choice is selected and applied.
  Doc().SetUnsaved(false);
  State().Settings.OldestFirst = 0;
  State().Settings.DefaultFilterIndex = 1;
  ReadOut();
  EXPECT_EQ(testutil::Control<QComboBox>(*MainWin(), "ComboBox1")->currentIndex(), 1);
  EXPECT_EQ(Doc().RawLines().size(), entries.size() + 1);
  EXPECT_TRUE(Doc().Unsaved());
  EXPECT_TRUE(dialogs.shown.empty()) << dialogs.texts().join("|").toStdString();
}

// A read log whose entries the list builder hides all (code 163 under
// "Syn") is filtered by the default choice all the same, as after an open
// or an import: "Hinweismeldungen" lists the five entries.
TEST_F(ReadOutTest, TheDefaultChoiceListsEntriesTheListBuilderHides) {
  std::vector<std::string> texts;
  for (int i = 0; i < 5; ++i) texts.push_back("16301.03.202408:00:0" + std::to_string(i) + "01000000");
  UserLog(Framed(texts));
  State().Settings.HideGreenWaveInputs = 1;
  State().Settings.DefaultFilterIndex = 2;
  ReadOut();
  EXPECT_TRUE(dialogs.shown.empty()) << dialogs.texts().join("|").toStdString();
  EXPECT_EQ(testutil::Control<QComboBox>(*MainWin(), "ComboBox1")->currentIndex(), 2);
  EXPECT_EQ(Doc().EntryLines(), LineList(texts.rbegin(), texts.rend()));
  EXPECT_EQ(Doc().HiddenEntryCount(), 5);
  EXPECT_TRUE(Doc().Unsaved());
}

TEST_F(ReadOutTest, TheMasterLogNeedsThePassword) {
  const logtest::TextLines entries = logtest::Entries();
  UserLog(Framed({entries[0]}));
  const std::string master = Framed({entries[1], entries[2]});
  sim.SetMasterLog(master);
  sim.SetSysInfo(ControllerSim::SysInfo("4711", "0016777216", "V 4.12", "FS00012345", "0000000100",
                                        Digits10(master.size()), "FR00000042"));
  testutil::Control<QToolButton>(*MainWin(), "SpeedButton4")->click();
  ASSERT_TRUE(readOut->isVisible());

  EnterPassword(QString::fromLatin1(kMasterPassword));
  EXPECT_EQ(readOut->windowTitle(), QStringLiteral("Ablaufchronistik auslesen (Masterlog)"));
  EXPECT_EQ(Peer(*readOut).Mode(), ReadOutWindow::ReadOutMode::MasterLog);
  EXPECT_EQ(testutil::Control<QLabel>(*readOut, "Label4")->text(), QStringLiteral("bis (%1 Bytes)").arg(master.size()));
  EXPECT_TRUE(dialogs.shown.empty());

  testutil::Control<QPushButton>(*readOut, "Button1")->click();
  EXPECT_TRUE(dialogs.shown.empty()) << dialogs.texts().join("|").toStdString();
  EXPECT_EQ(sim.Count("at+masterlogsize"), 1);
  EXPECT_EQ(sim.Commands().back(), "at+masterlogtype " + std::to_string(master.size()));
  EXPECT_EQ(Doc().RawLines(), (LineList{ExpectedHeader('2'), entries[1], entries[2]}));
  EXPECT_EQ(Doc().LogType(), "2");
  EXPECT_EQ(Doc().Device().MasterLogSizeText, Digits10(master.size()));
}

TEST_F(ReadOutTest, AWrongPasswordKeepsTheUserLog) {
  UserLog(Framed({logtest::Entries()[0]}));
  testutil::Control<QToolButton>(*MainWin(), "SpeedButton4")->click();
  ASSERT_TRUE(readOut->isVisible());
  EnterPassword(QString::fromLatin1(kMasterPassword));
  ASSERT_EQ(Peer(*readOut).Mode(), ReadOutWindow::ReadOutMode::MasterLog);
  // The letter case counts.
  EnterPassword(QString::fromLatin1(kMasterPassword).toLower());
  EXPECT_EQ(dialogs.texts(), QStringList{kWrongPassword});
  EXPECT_EQ(dialogs.shown[0].kind, MsgKind::Error);
  EXPECT_EQ(Peer(*readOut).Mode(), ReadOutWindow::ReadOutMode::UserLog);
  EXPECT_EQ(Doc().LogType(), "1");
  EXPECT_EQ(readOut->windowTitle(), QStringLiteral("Ablaufchronistik auslesen"));
  EXPECT_TRUE(readOut->isVisible());
  dialogs.shown.clear();
  testutil::Control<QPushButton>(*readOut, "Button1")->click();
  EXPECT_EQ(sim.Count("at+logsize"), 1);
  EXPECT_EQ(sim.Count("at+masterlogsize"), 0);
  EXPECT_EQ(Doc().RawLines().size(), 2u);
}

TEST_F(ReadOutTest, CancellingTheGateKeepsTheMode) {
  testutil::Control<QToolButton>(*MainWin(), "SpeedButton4")->click();
  ASSERT_TRUE(readOut->isVisible());
  EnterPassword(QString::fromLatin1(kMasterPassword));
  ASSERT_EQ(Peer(*readOut).Mode(), ReadOutWindow::ReadOutMode::MasterLog);
  QTimer::singleShot(0, passwordGate, [this] {
    testutil::Control<QLineEdit>(*passwordGate, "Edit1")->setText(QStringLiteral("falsch"));
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(passwordGate, &escape);
  });
  QTimer::singleShot(10000, passwordGate, [this] { passwordGate->close(); });  // never hang
  QKeyEvent chord(QEvent::KeyPress, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
  QCoreApplication::sendEvent(readOut, &chord);
  EXPECT_EQ(Peer(*readOut).Mode(), ReadOutWindow::ReadOutMode::MasterLog);
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_TRUE(readOut->isVisible());
  // Ctrl+Alt+Shift+P is not the chord.
  EXPECT_FALSE(Peer(*readOut).KeyDown(Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier));
  testutil::Control<QPushButton>(*readOut, "Button3")->click();
}

TEST_F(ReadOutTest, CtrlShiftPOpensTheGateWhicheverControlHasTheFocus) {
  testutil::Control<QToolButton>(*MainWin(), "SpeedButton4")->click();
  ASSERT_TRUE(readOut->isVisible());
  testutil::Control<QCheckBox>(*readOut, "CheckBox1")->click();  // the range fields too
  const QList<QWidget*> controls = testutil::FocusableControls(*readOut);
  ASSERT_TRUE(controls.contains(testutil::Control<QSpinBox>(*readOut, "SpinEdit2")));
  ASSERT_GE(controls.size(), 5);  // "Start", "Abbrechen", the range option and its two fields
  for (QWidget* c : controls) {
    SCOPED_TRACE(testutil::Describe(c));
    bool shown = false;
    QObject whileShown;  // the check runs in the gate's modal loop or not at all
    QTimer::singleShot(0, &whileShown, [this, &shown] {
      shown = passwordGate->isVisible();
      passwordGate->close();
    });
    testutil::PressOn(c, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(shown);
  }
  EXPECT_EQ(Peer(*readOut).Mode(), ReadOutWindow::ReadOutMode::UserLog);
  EXPECT_TRUE(dialogs.shown.empty());
  testutil::Control<QPushButton>(*readOut, "Button3")->click();
}

TEST_F(ReadOutTest, EscInTheGateIsAbbrechenWhicheverControlHasTheFocus) {
  testutil::Control<QToolButton>(*MainWin(), "SpeedButton4")->click();
  ASSERT_TRUE(readOut->isVisible());
  EnterPassword(QString::fromLatin1(kMasterPassword));
  ASSERT_EQ(Peer(*readOut).Mode(), ReadOutWindow::ReadOutMode::MasterLog);
  const QList<QWidget*> controls = testutil::FocusableControls(*passwordGate);
  ASSERT_GE(controls.size(), 3);  // the password field, "OK", "Abbrechen"
  for (QWidget* c : controls) {
    SCOPED_TRACE(testutil::Describe(c));
    bool closed = false;
    QObject whileShown;  // the key goes in while the gate is shown
    QTimer::singleShot(0, &whileShown, [this, c, &closed] {
      testutil::Control<QLineEdit>(*passwordGate, "Edit1")->setText(QStringLiteral("falsch"));
      testutil::PressOn(c, Qt::Key_Escape);
      closed = !passwordGate->isVisible();
      passwordGate->close();
    });
    testutil::PressOn(testutil::Control<QPushButton>(*readOut, "Button1"), Qt::Key_P,
                      Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(closed);
    EXPECT_EQ(Peer(*readOut).Mode(), ReadOutWindow::ReadOutMode::MasterLog);
  }
  EXPECT_TRUE(dialogs.shown.empty());
  testutil::Control<QPushButton>(*readOut, "Button3")->click();
}

TEST_F(ReadOutTest, EnterInTheToFieldIsStart) {
  testutil::Control<QToolButton>(*MainWin(), "SpeedButton4")->click();
  testutil::Control<QCheckBox>(*readOut, "CheckBox1")->click();
  testutil::Control<QSpinBox>(*readOut, "SpinEdit1")->setValue(50);
  testutil::Control<QSpinBox>(*readOut, "SpinEdit2")->setValue(50);
  testutil::PressOn(testutil::Control<QSpinBox>(*readOut, "SpinEdit2"), Qt::Key_Return);
  EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Ungültige Eingabe!")});
  EXPECT_EQ(sim.Count("at+logsize"), 0);
  testutil::Control<QPushButton>(*readOut, "Button3")->click();
}

TEST_F(ReadOutTest, CtrlShiftPInTheMainWindowIsNotTheReadOutWindows) {
  bool shown = false;
  QObject whileShown;
  QTimer::singleShot(0, &whileShown, [this, &shown] {
    shown = passwordGate->isVisible();
    passwordGate->close();
  });
  testutil::PressOn(testutil::Control<QTableView>(*MainWin(), "StringGrid1"), Qt::Key_P,
                    Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_FALSE(shown);
  EXPECT_FALSE(passwordGate->isVisible());
}

TEST_F(ReadOutTest, AbbrechenSendsEscAndAsksWhetherToKeepWhatCame) {
  const logtest::TextLines entries = logtest::Entries();
  for (const bool keep : {true, false}) {
    SCOPED_TRACE(keep);
    Doc().SetUnsaved(false);
    dialogs.shown.clear();
    sim.ClearReceived();
    // Two records, then the controller is still busy; the full log would be larger.
    UserLog(Framed(entries), 4000);
    sim.SetHandler("at+logtype", SendsOnly(Framed({entries[0], entries[1]})));
    When([this] { return Peer(*readOut).Reader().RecordCount() >= 2; },
         [this] { testutil::Control<QPushButton>(*readOut, "Button3")->click(); });
    dialogs.answer(keep ? MsgResult::Yes : MsgResult::No);
    ReadOut();

    EXPECT_EQ(dialogs.texts(), QStringList{kAskAdopt});
    EXPECT_EQ(EscapesReceived(), 1);
    EXPECT_FALSE(readOut->isVisible());
    EXPECT_TRUE(MainWin()->isEnabled());
    if (keep) {
      ASSERT_EQ(Doc().RawLines().size(), 3u);
      EXPECT_EQ(Doc().RawLines()[2], entries[1]);
      EXPECT_TRUE(Doc().Unsaved());
    } else {
      EXPECT_TRUE(Doc().RawLines().empty());
      EXPECT_TRUE(Doc().EntryLines().empty());
      EXPECT_FALSE(Doc().Unsaved());
    }
    ASSERT_TRUE(TakesItsPortBack());
    dialogs.shown.clear();
    Doc().SetUnsaved(false);  // no save question for the next round
  }
}

TEST_F(ReadOutTest, ASilentControllerEndsTheReadingAndKeepsWhatCame) {
  const logtest::TextLines entries = logtest::Entries();
  UserLog(Framed(entries), 4000);
  sim.SetHandler("at+logtype", SendsOnly(Framed({entries[0], entries[1]}) + "\x02"
                                                                            "partial"));
  ReadOut();
  EXPECT_EQ(dialogs.texts(), QStringList{kConnectionLost});
  EXPECT_TRUE(Peer(*readOut).Reader().ConnectionLost());
  EXPECT_GE(Peer(*readOut).Reader().IdleTicks(), readout::kIdleTickLimit);
  EXPECT_EQ(Doc().RawLines(), (LineList{ExpectedHeader('1'), entries[0], entries[1]}));
  EXPECT_TRUE(Doc().Unsaved());
  EXPECT_FALSE(readOut->isVisible());
  EXPECT_TRUE(MainWin()->isEnabled());
}

TEST_F(ReadOutTest, APulledCableEndsTheReadingWithAMessage) {
  const logtest::TextLines entries = logtest::Entries();
  UserLog(Framed(entries), 4000);
  sim.SetHandler("at+logtype", SendsOnly(Framed({entries[0], entries[1]})));
  When([this] { return Peer(*readOut).Reader().RecordCount() >= 2; }, [this] { sim.Hangup(); });
  ReadOut();
  ASSERT_FALSE(dialogs.shown.empty());
  EXPECT_EQ(dialogs.shown[0].text, kConnectionLost);
  EXPECT_EQ(Doc().RawLines(), (LineList{ExpectedHeader('1'), entries[0], entries[1]}));
  EXPECT_FALSE(readOut->isVisible());
  EXPECT_FALSE(Peer(*readOut).ReadPort().Connected());
  EXPECT_TRUE(MainWin()->isEnabled());
}

TEST_F(ReadOutTest, ErrorRepliesToTheSizeCommandEndTheReadOut) {
  struct Case {
    const char* reply;  // nullptr: the size from the system information is 0
    QString message;
  };
  const Case cases[] = {
      {ControllerSim::kFlashNotPresent, kNoFlash},
      {ControllerSim::kError, kNoFlash},
      {ControllerSim::kUnknownCommand, QStringLiteral("Unbekannte Anweisung!")},
      {ControllerSim::kNoUserLog, QStringLiteral("Keine Daten vorhanden,\rauslesen nicht möglich!")},
      {nullptr, QStringLiteral("Keine Daten vorhanden, \rAblaufchronistik auslesen nicht möglich!")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message.toStdString());
    dialogs.shown.clear();
    if (c.reply) {
      UserLog(Framed({"x"}));
      sim.QueueManner("at+logsize", Manner::Error(c.reply));
    } else {
      UserLog(Framed({"x"}), 0);
    }
    ReadOut();
    EXPECT_EQ(dialogs.texts(), QStringList{c.message});
    EXPECT_EQ(sim.Count("at+logtype"), 0);
    EXPECT_FALSE(readOut->isVisible());
    EXPECT_TRUE(MainWin()->isEnabled());
    const DeviceFields& d = Doc().Device();
    EXPECT_TRUE(d.FirmwareVersion.empty());
    EXPECT_TRUE(d.MemorySizeText.empty());
    EXPECT_TRUE(d.DeviceSerial.empty());
    EXPECT_EQ(d.FlashSerial, "FS00012345");
    EXPECT_TRUE(Doc().RawLines().empty());
    ASSERT_TRUE(TakesItsPortBack());
  }
}

TEST_F(ReadOutTest, AnUntestedErrorReplyLetsTheReadOutGoOn) {
  const std::string bytes = Framed({logtest::Entries()[0]});
  UserLog(bytes);
  sim.SetManner("at+logsize", Manner::Error(ControllerSim::kNoMasterLog));
  ReadOut();
  EXPECT_TRUE(dialogs.shown.empty()) << dialogs.texts().join("|").toStdString();
  EXPECT_EQ(sim.Commands().back(), "at+logtype " + std::to_string(bytes.size()));
  EXPECT_EQ(Doc().RawLines().size(), 2u);
}

TEST_F(ReadOutTest, TheReadOutLimitCapsTheByteCount) {
  UserLog(Framed({logtest::Entries()[0]}), 200000);
  State().Settings.ReadOutLimitBytes = int64_t{150} * 1024;
  State().Settings.ShowLogByteCount = 1;
  When([this] { return Peer(*readOut).Reader().RecordCount() >= 1; },
       [this] { testutil::Control<QPushButton>(*readOut, "Button3")->click(); });
  dialogs.answer(MsgResult::Ok);
  dialogs.answer(MsgResult::No);
  ReadOut();
  EXPECT_EQ(sim.Commands().back(), "at+logtype 153600");
  ASSERT_EQ(dialogs.texts().size(), 2);
  EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Logbytes: 153600"));
  EXPECT_EQ(dialogs.shown[0].kind, MsgKind::Information);
}

TEST_F(ReadOutTest, ARangeStopsTheTransferWithTwoEscapes) {
  std::string bytes;
  for (int i = 0; bytes.size() < 1000; ++i) bytes += ControllerSim::Record(logtest::Entries()[i % 5]);
  bytes.resize(1000);
  UserLog(bytes);
  testutil::Control<QToolButton>(*MainWin(), "SpeedButton4")->click();
  ASSERT_TRUE(readOut->isVisible());
  testutil::Control<QCheckBox>(*readOut, "CheckBox1")->click();
  EXPECT_TRUE(testutil::Control<QGroupBox>(*readOut, "GroupBox1")->isVisibleTo(readOut));
  EXPECT_EQ(readOut->height(), 225);
  testutil::Control<QSpinBox>(*readOut, "SpinEdit1")->setValue(100);
  testutil::Control<QSpinBox>(*readOut, "SpinEdit2")->setValue(300);
  testutil::Control<QPushButton>(*readOut, "Button1")->click();
  EXPECT_EQ(sim.Commands().back(), "at+logtype 900");
  EXPECT_EQ(Peer(*readOut).Reader().ReceivedByteCount(), 200);
  EXPECT_NE(sim.Received().find("at+logtype 900\r\n\x1b\x1b"), std::string::npos)
      << testing::PrintToString(sim.Received());
  EXPECT_FALSE(readOut->isVisible());
}

TEST_F(ReadOutTest, ARangeWithFromNotBelowToIsRefused) {
  UserLog(Framed({logtest::Entries()[0]}));
  testutil::Control<QToolButton>(*MainWin(), "SpeedButton4")->click();
  testutil::Control<QCheckBox>(*readOut, "CheckBox1")->click();
  testutil::Control<QSpinBox>(*readOut, "SpinEdit1")->setValue(50);
  testutil::Control<QSpinBox>(*readOut, "SpinEdit2")->setValue(50);
  // Enter in the to field is "Start".
  QLineEdit* toField = testutil::Control<QSpinBox>(*readOut, "SpinEdit2")->findChild<QLineEdit*>();
  ASSERT_NE(toField, nullptr);
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QCoreApplication::sendEvent(toField, &enter);
  EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Ungültige Eingabe!")});
  EXPECT_EQ(testutil::Control<QSpinBox>(*readOut, "SpinEdit1")->value(), 0);
  EXPECT_EQ(sim.Count("at+logsize"), 0);
  EXPECT_TRUE(readOut->isVisible());
  testutil::Control<QPushButton>(*readOut, "Button3")->click();
}

TEST_F(ReadOutTest, RefusingTheSaveQuestionStopsTheCommand) {
  Doc().SetUnsaved(true);
  dialogs.answer(MsgResult::Cancel);
  testutil::Control<QToolButton>(*MainWin(), "SpeedButton4")->click();
  EXPECT_EQ(dialogs.texts(), QStringList{kAskSave});
  EXPECT_TRUE(sim.Commands().empty());
  EXPECT_FALSE(readOut->isVisible());
  EXPECT_TRUE(MainWin()->isEnabled());
  EXPECT_TRUE(CommandPort().Connected());
}

TEST_F(ReadOutTest, AbbrechenBeforeStartGivesThePortBack) {
  testutil::Control<QToolButton>(*MainWin(), "SpeedButton4")->click();
  ASSERT_TRUE(readOut->isVisible());
  EXPECT_FALSE(MainWin()->isEnabled());
  EXPECT_FALSE(CommandPort().Connected());
  EXPECT_TRUE(Peer(*readOut).ReadPort().Connected());
  EXPECT_EQ(Peer(*readOut).ReadPort().Port(), line.name());
  testutil::Control<QPushButton>(*readOut, "Button3")->click();
  EXPECT_FALSE(readOut->isVisible());
  EXPECT_FALSE(Peer(*readOut).ReadPort().Connected());
  EXPECT_TRUE(MainWin()->isEnabled());
  EXPECT_TRUE(Doc().Device().DeviceSerial.empty());
  EXPECT_TRUE(TakesItsPortBack());
  EXPECT_TRUE(dialogs.shown.empty());
}

// A box that the user takes longer to read than the watchdog waits for a
// byte: the watchdog only runs once the log command is on the line.
TEST_F(ReadOutTest, ABoxReadSlowlyDoesNotCutTheReadOut) {
  const logtest::TextLines records = Records128(8);
  const std::string log = Framed(records);
  ASSERT_EQ(log.size(), 1024u);
  const std::string sysInfo = ControllerSim::SysInfo("4711", "0016777216", "V 4.12", "FS00012345", Digits10(log.size()),
                                                     "0000065536", "FR00000042");
  const struct {
    const char* name;
    std::string sysInfo;  // as the controller sends it
    bool showByteCount;
    QString box;
  } cases[] = {
      {"incomplete system information", sysInfo.substr(0, 55), false,
       QStringLiteral("Hardwareinformation nicht vollständig,\rStandardwerte vorgesetzt!")},
      {"byte count shown", sysInfo, true, QStringLiteral("Logbytes: 1024")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dialogs.shown.clear();
    sim.ClearReceived();
    sim.SetUserLog(log);
    sim.SetSysInfo(c.sysInfo);
    State().Settings.ReadOutLimitBytes = 1024;
    State().Settings.ShowLogByteCount = c.showByteCount ? 1 : 0;
    testutil::Control<QToolButton>(*MainWin(), "SpeedButton4")->click();
    ASSERT_TRUE(readOut->isVisible());
    dialogs.holdMs = 4000;  // longer than 35 watchdog ticks of 100 ms
    testutil::Control<QPushButton>(*readOut, "Button1")->click();
    dialogs.holdMs = 0;
    EXPECT_EQ(dialogs.texts(), QStringList{c.box});
    EXPECT_EQ(sim.Count("at+logtype"), 1);
    EXPECT_FALSE(Peer(*readOut).Reader().ConnectionLost());
    ASSERT_EQ(Doc().RawLines().size(), records.size() + 1);
    EXPECT_EQ(Doc().RawLines()[8], records[7]);
    EXPECT_TRUE(Doc().Unsaved());
    Doc().SetUnsaved(false);
    ASSERT_TRUE(TakesItsPortBack());
  }
}

// A short system information ends in the controller's terminator; none of
// it may reach the header, or the saved log's first line breaks in two.
TEST_F(ReadOutTest, AShortSystemInformationStillGivesAWholeHeaderLine) {
  QTemporaryDir dir;
  const logtest::TextLines records = Records128(8);
  sim.SetUserLog(Framed(records));
  for (const size_t length : {size_t{55}, size_t{59}, size_t{44}}) {
    SCOPED_TRACE(length);
    sim.SetSysInfo(
        ControllerSim::SysInfo("4711", "0016777216", "V 4.12", "FS00012345", "0000001024", "0000065536", "REF0000007")
            .substr(0, length));
    State().Settings.ReadOutLimitBytes = 1024;
    dialogs.shown.clear();
    ReadOut();
    const LineList read = Doc().RawLines();
    ASSERT_EQ(read.size(), records.size() + 1);
    const std::string header(read[0]);
    EXPECT_EQ(header.find_first_of(std::string("\r\n\0", 3)), std::string::npos) << testing::PrintToString(header);
    EXPECT_EQ(header.size(), 113u);
    EXPECT_EQ(header.back(), '1');

    const QString path = QDir(dir.path()).filePath(QStringLiteral("read.kvm"));
    files.answer(path);
    testutil::Control<QToolButton>(*MainWin(), "SpeedButton3")->click();
    DocState().RawLines.clear();
    Doc().SetLogType(std::string());
    files.answer(path);
    testutil::Control<QToolButton>(*MainWin(), "SpeedButton2")->click();
    EXPECT_EQ(Doc().RawLines(), read);
    EXPECT_EQ(Doc().LogType(), "1");
    EXPECT_EQ(Doc().EntryCount(), static_cast<int32_t>(records.size()) + 1);
    Doc().SetUnsaved(false);
    ASSERT_TRUE(TakesItsPortBack());
  }
}

// Closing the window while the log comes in is "Abbrechen": the controller
// is told to stop (one ESC), so the next command finds a quiet line. The
// controller sends ten records at the line's rate and the rest of its log a
// minute later, unless the ESC stops it.
TEST_F(ReadOutTest, ClosingTheWindowWhileReadingStopsTheController) {
  const struct {
    const char* name;
    std::function<void(ReadOutWindow*)> end;
  } cases[] = {
      {"Abbrechen", [](ReadOutWindow* w) { testutil::Control<QPushButton>(*w, "Button3")->click(); }},
      {"window closed", [](ReadOutWindow* w) { w->close(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string log;
    while (log.size() < 60000) log += Framed(logtest::Entries());
    UserLog(log);
    const std::string first = Framed(logtest::Entries()) + Framed(logtest::Entries());
    sim.SetHandler("at+logtype", [first, log](const std::string&) {
      return std::vector<ControllerSim::Chunk>{{first, 0}, {log.substr(first.size()), 60000}};
    });
    sim.SetLineRate(115200);
    sim.ClearReceived();
    dialogs.shown.clear();
    When([this] { return Peer(*readOut).Reader().RecordCount() >= 3; }, [this, &c] { c.end(readOut); });
    dialogs.answer(MsgResult::Yes);
    ReadOut();
    EXPECT_EQ(dialogs.texts(), QStringList{kAskAdopt});
    EXPECT_FALSE(readOut->isVisible());
    EXPECT_GE(Doc().RawLines().size(), 4u);
    EXPECT_LE(Doc().RawLines().size(), 11u);
    EXPECT_TRUE(sim.WaitUntilSent(0)) << "the controller is still sending";

    ASSERT_TRUE(TakesItsPortBack());
    dialogs.shown.clear();
    EXPECT_TRUE(Commands().Probe());
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.texts().join("|").toStdString();
    // Everything before the probe has come too: one ESC.
    EXPECT_EQ(EscapesReceived(), 1);
    sim.SetLineRate(0);
    Doc().SetUnsaved(false);
  }
}

// A wrong password after a right one gives the user log back, its limits
// included: a range of the master log is no range of the user log.
TEST_F(ReadOutTest, AWrongPasswordGivesBackTheUserLogsLimits) {
  UserLog(Framed(Records128(8)));  // 1024 bytes
  sim.SetMasterLog(std::string(5000, 'm'));
  sim.SetSysInfo(
      ControllerSim::SysInfo("4711", "0016777216", "V 4.12", "FS00012345", "0000001024", "0000005000", "FR00000042"));
  testutil::Control<QToolButton>(*MainWin(), "SpeedButton4")->click();
  ASSERT_TRUE(readOut->isVisible());
  EnterPassword(QString::fromLatin1(kMasterPassword));
  ASSERT_EQ(testutil::Control<QSpinBox>(*readOut, "SpinEdit2")->maximum(), 5000);
  testutil::Control<QCheckBox>(*readOut, "CheckBox1")->click();
  testutil::Control<QSpinBox>(*readOut, "SpinEdit1")->setValue(2000);
  testutil::Control<QSpinBox>(*readOut, "SpinEdit2")->setValue(3000);
  EnterPassword(QStringLiteral("falsch"));
  EXPECT_EQ(Peer(*readOut).Mode(), ReadOutWindow::ReadOutMode::UserLog);
  EXPECT_EQ(testutil::Control<QLabel>(*readOut, "Label4")->text(), QStringLiteral("bis (1024 Bytes)"));
  EXPECT_EQ(testutil::Control<QSpinBox>(*readOut, "SpinEdit1")->maximum(), 1024);
  EXPECT_EQ(testutil::Control<QSpinBox>(*readOut, "SpinEdit2")->maximum(), 1024);

  dialogs.shown.clear();
  testutil::Control<QPushButton>(*readOut, "Button1")->click();
  EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Ungültige Eingabe!")});
  EXPECT_EQ(sim.Count("at+logsize"), 0);
  EXPECT_EQ(sim.Count("at+logtype"), 0);
  EXPECT_TRUE(readOut->isVisible());
  testutil::Control<QPushButton>(*readOut, "Button3")->click();
}

}  // namespace
