// The main window's mail command: its checks and messages, the SMTP and the
// simple-mail road with replaced senders, and both roads end to end (the
// loopback SMTP server, the test Simple MAPI provider).

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <QWindow>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <new>

#include "mail/core/kitmapi.h"
#include "mail/core/mailtext.h"
#include "mail/core/smtpclient.h"
#include "tests/common/controls.h"
#include "tests/mail/core/smtp_test_server.h"
#include "tests/mail/provider/test_provider.h"
#include "tests/workbench/ui/log_fixture.h"
#include "workbench/core/programinfo.h"
#include "workbench/core/settings.h"
#include "workbench/ui/logmailer.h"

namespace {

using testutil::Control;

// The box texts are compared whole against what the command shows, each "\r" line break included,
// so they must match the command's strings character for character.
const QString kNotSaved = QStringLiteral(
    "Die aktuellen Daten wurden noch nicht gespeichert,\rnur gespeicherte Daten können per Email versendet werden!");
const QString kConfirm = QStringLiteral(
    "Daten per Email versenden?\r\rFolgende Informationen werden gesendet:\r\rSoft- und Hardwareinfo "
    "Ablaufchronistik, eingegbene Benutzerdaten,\rverwendetes Betriebssystem");
// This is the second box, after the confirmation was answered Yes, so the completeness check runs
// only after the user has agreed to send.
const QString kIncomplete = QStringLiteral("Parameter für Emailversand unvollständig!");
// This is shown only at the end of the SMTP road. The simple-mail road shows no box after the
// hand-off: its tests expect the confirmation alone.
const QString kDone = QStringLiteral("E-Mail-Versand abgschlossen!");

// Records what the command hands to the SMTP client, and the state of the
// mail button and menu entry at that moment.
class RecordingSmtp : public SmtpClient {
 public:
  // Records the arguments and the control states before it throws anything, so a failing send is
  // still counted. Reading the button and the menu entry here proves that the command turns them
  // off while the client works. When both fault flags are set, the bad_alloc is thrown and the
  // ESmtpError is not.
  void Send(const SmtpServer& server, const SmtpMessage& message) override {
    calls.push_back({server, message});
    buttonEnabled = Control<QToolButton>(*MainWin(), "SpeedButton8")->isEnabled();
    menuEnabled = Control<QAction>(*MainWin(), "perEmailversenden1")->isEnabled();
    if (outOfMemory) throw std::bad_alloc();
    if (!failure.isEmpty()) throw ESmtpError(failure);
  }
  // There is one entry per Send call, in call order. Tests assert the size before they read the
  // first entry.
  std::vector<std::pair<SmtpServer, SmtpMessage>> calls;
  // Both start true, so the EXPECT_FALSE checks on them fail if Send never ran.
  bool buttonEnabled = true, menuEnabled = true;
  // Empty means success. Any other text becomes the ESmtpError message, which the command shows
  // unchanged.
  QString failure;
  bool outOfMemory = false;
};

// One record is kept per hand-off to the mail program. panelShown is read inside the sender, so it
// shows the notice's state while the command waits on that call.
struct SimpleCall {
  QString address, name, subject, body, attachment;
  bool showDialog;
  uintptr_t parent;
  bool panelShown;
};

class MailCommandTest : public logtest::MainWindowFixture {
 protected:
  // Every setting that either road checks gets a valid value, so each test changes only the value
  // it probes. MailAuth 1 must reach the server as AuthLogin true, and 0 as false.
  // FileSoftwareVersion gets a value that differs from the program's, so the tests can tell which
  // one the mail uses and that a refused send leaves it alone.
  void SetUp() override {
    logtest::MainWindowFixture::SetUp();
    OpenSample();
    ProgramSettings& s = State().Settings;
    s.SenderCompany = QStringLiteral("Müller Verkehrstechnik");
    s.SenderName = QStringLiteral("Jörg Meier");
    s.SenderPhone = QStringLiteral("0511 123");
    s.SenderFax = QStringLiteral("0511 124");
    s.SenderEmail = QStringLiteral("meier@example.org");
    s.MailServer = QStringLiteral("smtp.example.org");
    s.MailPort = 587;
    s.MailUserId = QStringLiteral("meier");
    s.MailPassword = QStringLiteral("Pässwort");
    s.MailAuth = 1;
    s.ServiceMailAddress = QStringLiteral("werkstatt@example.org");
    Doc().Device().FileSoftwareVersion = "3.10";
    smtp = std::make_shared<RecordingSmtp>();
    // The recording client takes the place of any network client. The fixture keeps its own shared
    // handle, so it can read the calls after the command has run.
    MainWindowTestPeer(*f).Mailer().SetSmtpClient(smtp);
    // The replacement sender returns true unless simpleThrows is set. In that case it throws the
    // same kind of error a failing Simple MAPI call would raise, with code 2, after it has
    // recorded the call.
    MainWindowTestPeer(*f).Mailer().SetMailProgramSender(
        [this](const QString& address, const QString& name, const QString& subject, const QString& body,
               const QString& attachment, bool showDialog, uintptr_t parent) {
          simple.push_back({address, name, subject, body, attachment, showDialog, parent,
                            !Control<QWidget>(*f, "Panel4")->isHidden()});
          if (simpleThrows) throw EKitMapiError(QStringLiteral("MAPI Error: (2) \"General MAPI failure\""), 2);
          return true;
        });
  }
  // The tests call this after refusals, failures and successes alike. Every way out of the command
  // must turn the button and the menu entry back on and hide the notice panel.
  void ExpectEnabledAgain() {
    EXPECT_TRUE(Control<QToolButton>(*f, "SpeedButton8")->isEnabled());
    EXPECT_TRUE(Control<QAction>(*f, "perEmailversenden1")->isEnabled());
    EXPECT_TRUE(Control<QWidget>(*f, "Panel4")->isHidden());
  }

  std::shared_ptr<RecordingSmtp> smtp;
  std::vector<SimpleCall> simple;
  bool simpleThrows = false;
};

// The saved-data check runs before the confirmation, so each case expects exactly one box. With no
// entries the text is the "no data" error, whatever the path or unsaved state. With entries
// present, a missing path or unsaved data gives the information box kNotSaved.
TEST_F(MailCommandTest, RefusesWithoutSavedData) {
  struct Case {
    const char* name;
    int32_t entryCount;
    bool path;
    uint8_t unsaved;
    MsgKind kind;
    QString text;
  };
  const Case cases[] = {
      {"no entries", 0, true, 0, MsgKind::Error, QStringLiteral("Keine Daten zum Versenden vorhanden!")},
      {"no entries, unsaved", 0, false, 1, MsgKind::Error, QStringLiteral("Keine Daten zum Versenden vorhanden!")},
      {"no file", 5, false, 0, MsgKind::Information, kNotSaved},
      // A read-out after a file was opened: the file path is still known.
      {"read out after opening", 5, true, 1, MsgKind::Information, kNotSaved},
  };
  // The sample's path is taken once, so that cases which clear it can still restore it for the
  // next case.
  const QString path = Doc().FilePath();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The box list is cleared per case, so the box at index 0 always belongs to this case.
    dialogs.shown.clear();
    DocState().EntryCount = c.entryCount;
    DocState().FilePath = c.path ? path : QString();
    Doc().SetUnsaved(c.unsaved);
    Control<QToolButton>(*f, "SpeedButton8")->click();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, c.kind);
    EXPECT_EQ(dialogs.shown[0].text, c.text);
    EXPECT_EQ(dialogs.shown[0].buttons, MsgButtons::Ok);
  }
  EXPECT_TRUE(smtp->calls.empty());
  EXPECT_TRUE(simple.empty());
  ExpectEnabledAgain();
}

// Answering No ends the command after the confirmation. Nothing is sent, and the file version read
// into the document stays as SetUp left it.
TEST_F(MailCommandTest, AnswerNoSendsNothing) {
  dialogs.answer(MsgResult::No);
  Control<QToolButton>(*f, "SpeedButton8")->click();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].kind, MsgKind::Confirmation);
  EXPECT_EQ(dialogs.shown[0].text, kConfirm);
  EXPECT_EQ(dialogs.shown[0].buttons, MsgButtons::YesNo);
  EXPECT_TRUE(smtp->calls.empty());
  EXPECT_EQ(Doc().Device().FileSoftwareVersion, "3.10");
}

// Send type 0 is the SMTP road, which needs both a server and a service address. Type 1 needs only
// the service address, so the server "x" in the third case does not help. Each case therefore
// fails on its missing value, with the error as the second box.
TEST_F(MailCommandTest, IncompleteParameters) {
  struct Case {
    uint8_t sendType;
    const char* server;
    const char* service;
  };
  for (const Case& c : {Case{0, "", "werkstatt@example.org"}, Case{0, "smtp.example.org", ""}, Case{1, "x", ""}}) {
    SCOPED_TRACE(c.sendType);
    dialogs.shown.clear();
    State().Settings.MailSendType = c.sendType;
    State().Settings.MailServer = QString::fromUtf8(c.server);
    State().Settings.ServiceMailAddress = QString::fromUtf8(c.service);
    dialogs.answer(MsgResult::Yes);
    Control<QToolButton>(*f, "SpeedButton8")->click();
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[1].kind, MsgKind::Error);
    EXPECT_EQ(dialogs.shown[1].text, kIncomplete);
    ExpectEnabledAgain();
  }
  EXPECT_TRUE(smtp->calls.empty());
  EXPECT_TRUE(simple.empty());
}

TEST_F(MailCommandTest, SmtpMailGoesToTheServiceMailboxWithBlindCopy) {
  dialogs.answer(MsgResult::Yes);
  // The menu entry reaches the button's handler, so both entry points share one path.
  Control<QAction>(*f, "perEmailversenden1")->trigger();  // the menu entry clicks the button
  ASSERT_EQ(smtp->calls.size(), 1u);
  const SmtpServer& server = smtp->calls[0].first;
  const SmtpMessage& m = smtp->calls[0].second;
  EXPECT_EQ(server.Host, QStringLiteral("smtp.example.org"));
  EXPECT_EQ(server.Port, 587);
  EXPECT_EQ(server.UserId, QStringLiteral("meier"));
  EXPECT_EQ(server.Password, testutil::W("Pässwort"));
  EXPECT_TRUE(server.AuthLogin);
  EXPECT_EQ(m.SenderAddress, QStringLiteral("meier@example.org"));
  EXPECT_EQ(m.SenderName, QStringLiteral("Jörg Meier"));
  // The recipient is kServiceMailbox, not the service address configured in SetUp. The test below
  // then shows that the setting itself was overwritten.
  EXPECT_EQ(m.Recipients, QStringList{kServiceMailbox});
  EXPECT_EQ(m.BccRecipients, QStringList{programinfo::kBccAddress});
  // This guards that a real blind-copy address is configured, not just that the list matches.
  EXPECT_FALSE(programinfo::kBccAddress.isEmpty());
  EXPECT_EQ(m.Subject, QStringLiteral("Überprüfung Ablaufchronistikdatei"));
  EXPECT_EQ(m.AttachmentPath, Doc().FilePath());
  // The body has fixed line positions. With 22 lines, index 13 is the version line and 21 the
  // operating system.
  ASSERT_EQ(m.BodyLines.size(), 22);
  EXPECT_EQ(m.BodyLines[5], QStringLiteral("Firma: Müller Verkehrstechnik"));
  // The body reports the program's version "4.00", not the "3.10" read from the file in SetUp.
  EXPECT_EQ(m.BodyLines[13], QStringLiteral("Software-Version: 4.00")) << "the program's version";
  EXPECT_EQ(m.BodyLines[15], QStringLiteral("Seriennummer: 1234"));
  EXPECT_EQ(m.BodyLines[17], QStringLiteral("Belegter Speicher: 0000065536 Bytes"));
  EXPECT_EQ(m.BodyLines[21], QStringLiteral("Betriebssystem: ") + State().OsName);
  EXPECT_FALSE(smtp->buttonEnabled);
  EXPECT_FALSE(smtp->menuEnabled);
  ASSERT_EQ(dialogs.shown.size(), 2u);
  EXPECT_EQ(dialogs.shown[1].kind, MsgKind::Information);
  EXPECT_EQ(dialogs.shown[1].text, kDone);
  ExpectEnabledAgain();
  // The setting in memory now names the service mailbox; a simple mail of
  // this run goes there too.
  EXPECT_EQ(State().Settings.ServiceMailAddress, kServiceMailbox);
  // Send type 1 switches to the simple-mail road. The second click must pick up the service
  // address that the SMTP send wrote into memory.
  State().Settings.MailSendType = 1;
  dialogs.answer(MsgResult::Yes);
  Control<QToolButton>(*f, "SpeedButton8")->click();
  ASSERT_EQ(simple.size(), 1u);
  EXPECT_EQ(simple[0].address, kServiceMailbox);
}

TEST_F(MailCommandTest, SmtpFailureShowsItsText) {
  smtp->failure = QStringLiteral("Login denied (535)");
  // MailAuth 0 must arrive as AuthLogin false. The thrown text must appear unchanged as the error
  // box.
  State().Settings.MailAuth = 0;
  dialogs.answer(MsgResult::Yes);
  Control<QToolButton>(*f, "SpeedButton8")->click();
  ASSERT_EQ(smtp->calls.size(), 1u);
  EXPECT_FALSE(smtp->calls[0].first.AuthLogin);
  ASSERT_EQ(dialogs.shown.size(), 2u);
  EXPECT_EQ(dialogs.shown[1].kind, MsgKind::Error);
  EXPECT_EQ(dialogs.shown[1].text, QStringLiteral("Login denied (535)"));
  ExpectEnabledAgain();
}

// Memory that runs out while the mail is made or sent gives the German
// message, not the library's name for the failure.
TEST_F(MailCommandTest, OutOfMemoryShowsTheMemoryMessage) {
  // A bad_alloc from the client must be caught and shown as the German memory message, with the
  // usual restore of the controls.
  smtp->outOfMemory = true;
  dialogs.answer(MsgResult::Yes);
  Control<QToolButton>(*f, "SpeedButton8")->click();
  ASSERT_EQ(dialogs.shown.size(), 2u);
  EXPECT_EQ(dialogs.shown[1].kind, MsgKind::Error);
  EXPECT_EQ(dialogs.shown[1].text, QStringLiteral("Für den E-Mail-Versand fehlt Arbeitsspeicher."));
  ExpectEnabledAgain();
}

// The mail program may take its time (xdg-email waits for one that it
// starts in the foreground): meanwhile the program's events run, the
// window is off and the notice shows.
TEST_F(MailCommandTest, HandOffToTheMailProgramLeavesTheEventsRunning) {
  State().Settings.MailSendType = 1;
  std::mutex mutex;
  std::condition_variable changed;
  bool released = false;
  std::atomic<bool> handing{false};
  // The sender blocks until the UI thread's timer sets released. If the hand-off ran on the UI
  // thread, the timer could never fire, so wait_for would end after 20 seconds with no ticks
  // counted. The test then fails instead of hanging. handing is atomic because the sender and the
  // timer may run on different threads.
  MainWindowTestPeer(*f).Mailer().SetMailProgramSender(
      [&](const QString&, const QString&, const QString&, const QString&, const QString&, bool, uintptr_t) {
        handing = true;
        std::unique_lock<std::mutex> lock(mutex);
        // Released by the UI thread's timer; the limit only ends a hand-off
        // that blocks the UI thread.
        changed.wait_for(lock, std::chrono::seconds(20), [&] { return released; });
        handing = false;
        return true;
      });
  int ticksWhileHanding = 0;
  bool enabledWhileHanding = true, noticeWhileHanding = false;
  QTimer timer;
  timer.setInterval(5);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    if (!handing) return;
    // The first tick while handing samples the window and the notice. A later tick releases the
    // sender, so a finished hand-off implies at least two ticks, which the check below requires.
    if (ticksWhileHanding++ == 0) {
      enabledWhileHanding = f->isEnabled();
      noticeWhileHanding = !Control<QWidget>(*f, "Panel4")->isHidden();
      return;
    }
    // released is set under the mutex, so the waiting predicate cannot miss it between its check
    // and its sleep.
    std::lock_guard<std::mutex> lock(mutex);
    released = true;
    changed.notify_all();
  });
  timer.start();
  dialogs.answer(MsgResult::Yes);
  Control<QToolButton>(*f, "SpeedButton8")->click();
  timer.stop();
  EXPECT_GT(ticksWhileHanding, 1) << "timers ran while the mail program took the mail";
  EXPECT_FALSE(enabledWhileHanding);
  EXPECT_TRUE(noticeWhileHanding);
  EXPECT_TRUE(f->isEnabled());
  EXPECT_EQ(dialogs.shown.size(), 1u) << "only the confirmation";
  ExpectEnabledAgain();
}

// bodyType 0 gives the text body, and any other value (1 or 5) an empty body. clientType 1 turns
// the compose dialog off, while 0 and 2 keep it on. For example, case {0,1} expects the text body
// with showDialog false. The parent handle passed is always 0, and the notice is up during every
// call.
TEST_F(MailCommandTest, SimpleMailVariants) {
  struct Case {
    uint8_t bodyType, clientType;
    bool withText, showDialog;
  };
  // Send type 2 must take the simple road just as 1 does. With the server cleared, that road must
  // not ask for one.
  State().Settings.MailSendType = 2;    // any value but 0
  State().Settings.MailServer.clear();  // not needed for the simple mail
  for (const Case& c :
       {Case{0, 0, true, true}, Case{1, 0, false, true}, Case{0, 1, true, false}, Case{5, 2, false, true}}) {
    SCOPED_TRACE(testing::Message() << int(c.bodyType) << "/" << int(c.clientType));
    simple.clear();
    dialogs.shown.clear();
    State().Settings.MailBodyType = c.bodyType;
    State().Settings.MailClientType = c.clientType;
    dialogs.answer(MsgResult::Yes);
    Control<QToolButton>(*f, "SpeedButton8")->click();
    ASSERT_EQ(simple.size(), 1u);
    const SimpleCall& call = simple[0];
    EXPECT_EQ(call.address, QStringLiteral("werkstatt@example.org"));
    EXPECT_TRUE(call.name.isEmpty());
    EXPECT_EQ(call.subject, kMailSubject);
    EXPECT_EQ(call.attachment, Doc().FilePath());
    EXPECT_EQ(call.showDialog, c.showDialog);
    EXPECT_EQ(call.parent, 0u);
    EXPECT_TRUE(call.panelShown);
    if (c.withText) {
      EXPECT_TRUE(call.body.startsWith(QStringLiteral("Sehr geehrte Damen und Herrn,\ranbei")));
      // Unlike the SMTP body's lines, this text uses "\r" separators and has no blank after
      // "Speicher:".
      EXPECT_TRUE(call.body.contains(QStringLiteral("\rBelegter Speicher:0000065536 Bytes\r")));
      EXPECT_TRUE(call.body.contains(QStringLiteral("\rSoftware-Version: 4.00\r")));
    } else {
      EXPECT_TRUE(call.body.isEmpty());
    }
    EXPECT_EQ(dialogs.shown.size(), 1u) << "only the confirmation";
    ExpectEnabledAgain();
  }
}

// An error from the mail program is swallowed. The confirmation stays the only box, and the
// controls are still restored.
TEST_F(MailCommandTest, SimpleMailFailureIsSilent) {
  State().Settings.MailSendType = 1;
  simpleThrows = true;
  dialogs.answer(MsgResult::Yes);
  Control<QToolButton>(*f, "SpeedButton8")->click();
  EXPECT_EQ(simple.size(), 1u);
  EXPECT_EQ(dialogs.shown.size(), 1u);
  ExpectEnabledAgain();
}

TEST_F(MailCommandTest, SmtpEndToEndThroughLoopbackServer) {
  smtptest::SmtpTestServer::Options o;
  o.user = "meier";
  o.password = testutil::W("Pässwort");
  smtptest::SmtpTestServer server(o);
  // The real curl client talks to the loopback server on its own port. Only the host and the port
  // differ from SetUp, so the login and the password are the ones the server was built to accept.
  MainWindowTestPeer(*f).Mailer().SetSmtpClient(std::make_shared<CurlSmtpClient>());
  State().Settings.MailServer = QStringLiteral("127.0.0.1");
  State().Settings.MailPort = server.port();
  dialogs.answer(MsgResult::Yes);
  Control<QToolButton>(*f, "SpeedButton8")->click();
  ASSERT_EQ(dialogs.shown.size(), 2u);
  EXPECT_EQ(dialogs.shown[1].text, kDone);
  std::vector<smtptest::Session> sessions;
  // The server may log the session only after the client has returned. Events are pumped for up to
  // 30000 ms until it shows up.
  ASSERT_TRUE(testutil::PumpUntil([&] { return !(sessions = server.sessions()).empty(); }, 30000));
  ASSERT_EQ(sessions.size(), 1u);
  EXPECT_TRUE(sessions[0].authenticated);
  EXPECT_EQ(sessions[0].mailFrom, "meier@example.org");
  EXPECT_EQ(sessions[0].rcptTo,
            (std::vector<std::string>{kServiceMailbox.toStdString(), programinfo::kBccAddress.toStdString()}));
  EXPECT_NE(sessions[0].data.find("Content-Disposition: attachment; filename=\"sample.kvm\""), std::string::npos);

  // Refused login: the server's answer in an error box.
  State().Settings.MailPassword = QStringLiteral("falsch");
  // The wrong password is refused by the server with a 535 reply. Its text reaches the error box,
  // and the controls are restored as after a success.
  dialogs.shown.clear();
  dialogs.answer(MsgResult::Yes);
  Control<QToolButton>(*f, "SpeedButton8")->click();
  ASSERT_EQ(dialogs.shown.size(), 2u);
  EXPECT_EQ(dialogs.shown[1].kind, MsgKind::Error);
  EXPECT_TRUE(dialogs.shown[1].text.contains(QStringLiteral("535"))) << dialogs.shown[1].text.toStdString();
  ExpectEnabledAgain();
}

TEST_F(MailCommandTest, SimpleMailEndToEndThroughProvider) {
  // The test provider library is loaded so that its record can be read and reset. AC_MAPI_LIBRARY
  // points SendMailSimple at the same library, and the variable is unset right after the click so
  // later tests do not load it.
  void* lib = ::dlopen(AC_TEST_MAPI_SYSTEM, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr);
  TestProviderRecord* rec = reinterpret_cast<TestProviderRecordFn>(::dlsym(lib, "TestProvider_Record"))();
  rec->sendCalls = 0;
  qputenv("AC_MAPI_LIBRARY", AC_TEST_MAPI_SYSTEM);
  MainWindowTestPeer(*f).Mailer().SetMailProgramSender(&SendMailSimple);
  State().Settings.MailSendType = 1;
  State().Settings.MailClientType = 1;
  dialogs.answer(MsgResult::Yes);
  Control<QToolButton>(*f, "SpeedButton8")->click();
  qunsetenv("AC_MAPI_LIBRARY");
  ASSERT_EQ(rec->sendCalls, 1);
  // Client type 1 means no compose window, so only the logon flag remains.
  EXPECT_EQ(rec->flags, static_cast<uint32_t>(kMapiLogonUi)) << "no compose window asked for";
  ASSERT_EQ(rec->recips.size(), 1u);
  // The provider receives the address with an "SMTP:" prefix. The note it gets ends with "\r\n".
  EXPECT_EQ(rec->recips[0].address, "SMTP:werkstatt@example.org");
  EXPECT_EQ(rec->subject, "Überprüfung Ablaufchronistikdatei");
  EXPECT_EQ(rec->note.substr(0, 30), "Sehr geehrte Damen und Herrn,\r");
  EXPECT_EQ(rec->note.substr(rec->note.size() - 2), "\r\n");
  ASSERT_EQ(rec->files.size(), 1u);
  EXPECT_EQ(rec->files[0].path, Doc().FilePath().toStdString());
  EXPECT_EQ(dialogs.shown.size(), 1u);
  ::dlclose(lib);
}

// Values that cannot be sent are named before anything starts; the box
// texts of the command stay for what they cover.
TEST_F(MailCommandTest, UnusableSettingsAreNamedBeforeSending) {
  struct Case {
    const char* name;
    std::function<void(ProgramSettings&)> change;
    QString text;
  };
  // Each case breaks one setting and expects its own named message as the second box. For the NUL
  // case, the character positions are s=1, m=2, t=3, p=4, NUL=5, hence "Stelle 5" with code 0,
  // while the quoted name shows the name without it. Port 70000 lies above 65535. The arrow has no
  // Windows-1252 code.
  const Case cases[] = {
      {"sender empty", [](ProgramSettings& s) { s.SenderEmail.clear(); },
       QStringLiteral("Es ist keine E-Mail-Adresse des Absenders angegeben; bitte die Einstellung \"E-Mailadresse\" "
                      "ausfüllen.")},
      {"sender with umlaut", [](ProgramSettings& s) { s.SenderEmail = QStringLiteral("jörg@example.org"); },
       QStringLiteral("Die E-Mail-Adresse des Absenders \"jörg@example.org\" ist ungültig: das Zeichen \"ö\" ist vor "
                      "dem \"@\" nicht erlaubt (erlaubt sind Buchstaben ohne Umlaute, Ziffern und . - _ +); bitte die "
                      "Einstellung \"E-Mailadresse\" berichtigen.")},
      {"NUL in the server name",
       [](ProgramSettings& s) { s.MailServer = QStringLiteral("smtp") + QChar(0) + QStringLiteral(".evil.org"); },
       QStringLiteral(
           "Der Name des SMTP-Servers \"smtp.evil.org\" enthält an Stelle 5 ein Steuerzeichen (Code 0); bitte "
           "die Einstellung \"SMTP - Server\" berichtigen.")},
      {"port", [](ProgramSettings& s) { s.MailPort = 70000; },
       QStringLiteral("Der Port 70000 des SMTP-Servers liegt nicht im Bereich 1 bis 65535; bitte die Einstellung "
                      "\"Port\" berichtigen.")},
      {"password outside Windows-1252", [](ProgramSettings& s) { s.MailPassword = QStringLiteral("Pass→wort"); },
       QStringLiteral("Das Passwort enthält ein Zeichen, das nicht übertragen werden kann; bitte die Einstellung "
                      "\"Passwort\" berichtigen.")},
  };
  const ProgramSettings good = State().Settings;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The settings are reset to the SetUp values before each change, so only one value is wrong
    // per case.
    State().Settings = good;
    dialogs.shown.clear();
    c.change(State().Settings);
    dialogs.answer(MsgResult::Yes);
    Control<QToolButton>(*f, "SpeedButton8")->click();
    // With the default send type the SMTP road runs, and every case must stop before the client is
    // called.
    EXPECT_TRUE(smtp->calls.empty());
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[1].kind, MsgKind::Error);
    // Comparing as std::string makes gtest print both texts readably when they differ.
    EXPECT_EQ(dialogs.shown[1].text.toStdString(), c.text.toStdString());
    EXPECT_EQ(dialogs.shown[1].buttons, MsgButtons::Ok);
    ExpectEnabledAgain();
  }
}

// The mail program gets only a plain address; anything else is refused
// with a message before the notice or the mail program appear.
TEST_F(MailCommandTest, SimpleMailRefusesAnAddressThatIsNotPlain) {
  State().Settings.MailSendType = 1;
  // The service address carries a quote and a comma after the "@". The check must name the first
  // character that is not allowed, "'", before the notice or the sender runs.
  State().Settings.ServiceMailAddress = QStringLiteral("x@y.de',attachment='/etc/passwd");
  dialogs.answer(MsgResult::Yes);
  Control<QToolButton>(*f, "SpeedButton8")->click();
  EXPECT_TRUE(simple.empty());
  ASSERT_EQ(dialogs.shown.size(), 2u);
  EXPECT_EQ(dialogs.shown[1].kind, MsgKind::Error);
  EXPECT_EQ(dialogs.shown[1].text.toStdString(),
            "Die Service-Emailadresse \"x@y.de',attachment='/etc/passwd\" ist ungültig: das Zeichen \"'\" ist nach "
            "dem \"@\" nicht erlaubt (erlaubt sind Buchstaben ohne Umlaute, Ziffern, - und .).");
  ExpectEnabledAgain();
}

// While the server holds the mail back, the program's events run: timers
// fire, the window paints, and input to any window is refused.
TEST_F(MailCommandTest, WindowStaysResponsiveWhileTheServerIsSilent) {
  smtptest::SmtpTestServer::Options o;
  o.user = "meier";
  o.password = testutil::W("Pässwort");
  o.stallAfterData = true;
  smtptest::SmtpTestServer server(o);
  // The second limit is 20000 here and 1000 in the silent-server test, where the reply limit ends
  // the send. This leaves time for the stall to be released before the client gives up.
  MainWindowTestPeer(*f).Mailer().SetSmtpClient(std::make_shared<CurlSmtpClient>(SmtpLimits{5000, 20000}));
  State().Settings.MailServer = QStringLiteral("127.0.0.1");
  State().Settings.MailPort = server.port();
  f->show();
  QLineEdit other;  // another window of the program
  other.show();
  // The test waits until the window is exposed, because an unexposed window receives no paint
  // events to count.
  ASSERT_TRUE(testutil::PumpUntil([&] { return f->windowHandle() && f->windowHandle()->isExposed(); }, 30000));

  // This filter counts paints of any widget inside the main window once counting is on. It returns
  // false, so it never swallows an event.
  struct Counter : QObject {
    QWidget* window = nullptr;
    bool counting = false;
    int paints = 0;
    bool eventFilter(QObject* o, QEvent* e) override {
      auto* w = qobject_cast<QWidget*>(o);
      if (counting && e->type() == QEvent::Paint && w && w->window() == window) ++paints;
      return false;
    }
  } counter;
  counter.window = f;
  qApp->installEventFilter(&counter);

  int ticksWhileSilent = 0;
  bool mainEnabledWhileSilent = true;
  QString typed;
  int buttonClicks = 0;
  // The save button serves as the target for a mouse click. Its clicked signal is counted, so a
  // click that got through would show.
  QToolButton* save = Control<QToolButton>(*f, "SpeedButton3");
  const auto clicked = QObject::connect(save, &QToolButton::clicked, [&] { ++buttonClicks; });
  QTimer timer;
  timer.setInterval(5);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    if (!server.stalled()) return;
    // On the first tick of the stall, the test samples the window, sends a key to the other window
    // and a full click to the save button, then asks for a repaint. The test expects neither input
    // to arrive. Later ticks release the stall only once a paint was counted.
    if (ticksWhileSilent++ == 0) {
      mainEnabledWhileSilent = f->isEnabled();
      // Input, as the window system would deliver it.
      QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
      QApplication::sendEvent(&other, &press);
      const QPointF at(save->width() / 2.0, save->height() / 2.0);
      QMouseEvent down(QEvent::MouseButtonPress, at, save->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                       Qt::NoModifier);
      QMouseEvent up(QEvent::MouseButtonRelease, at, save->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                     Qt::NoModifier);
      QApplication::sendEvent(save, &down);
      QApplication::sendEvent(save, &up);
      typed = other.text();
      counter.counting = true;
      f->update();
      return;
    }
    // Let the server answer once the window has painted.
    if (counter.paints > 0) server.releaseStall();
  });
  timer.start();
  dialogs.answer(MsgResult::Yes);
  Control<QToolButton>(*f, "SpeedButton8")->click();
  timer.stop();
  // counter lives on the stack, so the filter is removed before the function ends, and the signal
  // connection is dropped, before the checks run.
  qApp->removeEventFilter(&counter);
  QObject::disconnect(clicked);

  EXPECT_GT(ticksWhileSilent, 1) << "timers ran while the sending was pending";
  EXPECT_GT(counter.paints, 0) << "the window painted while the sending was pending";
  EXPECT_FALSE(mainEnabledWhileSilent);
  EXPECT_TRUE(typed.isEmpty()) << "input to another window was refused";
  EXPECT_EQ(buttonClicks, 0);
  ASSERT_EQ(dialogs.shown.size(), 2u);
  EXPECT_EQ(dialogs.shown[1].text, kDone);
  EXPECT_TRUE(f->isEnabled());
  ExpectEnabledAgain();
  std::vector<smtptest::Session> sessions;
  ASSERT_TRUE(testutil::PumpUntil([&] { return !(sessions = server.sessions()).empty(); }, 30000));
  ASSERT_EQ(sessions.size(), 1u);
  EXPECT_FALSE(sessions[0].data.empty());
  // Input after the sending goes where it belongs again.
  QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
  QApplication::sendEvent(&other, &press);
  EXPECT_EQ(other.text(), QStringLiteral("x"));
}

// A server that stays silent ends with the failure box at the reply limit.
TEST_F(MailCommandTest, SilentServerEndsWithTheFailureBox) {
  smtptest::SmtpTestServer::Options o;
  o.user = "meier";
  o.password = testutil::W("Pässwort");
  o.stallAfterData = true;
  smtptest::SmtpTestServer server(o);
  // A reply limit of 1000 ends the stalled session. The error box starts with the server's name
  // and "Grund: ", followed by the reason.
  MainWindowTestPeer(*f).Mailer().SetSmtpClient(std::make_shared<CurlSmtpClient>(SmtpLimits{5000, 1000}));
  State().Settings.MailServer = QStringLiteral("127.0.0.1");
  State().Settings.MailPort = server.port();
  dialogs.answer(MsgResult::Yes);
  Control<QToolButton>(*f, "SpeedButton8")->click();
  ASSERT_EQ(dialogs.shown.size(), 2u);
  EXPECT_EQ(dialogs.shown[1].kind, MsgKind::Error);
  EXPECT_TRUE(dialogs.shown[1].text.startsWith(
      QStringLiteral("Der SMTP-Server \"127.0.0.1\" hat nicht rechtzeitig geantwortet.\rGrund: ")))
      << dialogs.shown[1].text.toStdString();
  ExpectEnabledAgain();
  EXPECT_TRUE(f->isEnabled());
}

}  // namespace
