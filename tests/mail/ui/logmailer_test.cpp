// The log's mailer on its own: it checks and sends what the state it is
// given holds, disables the window it is given while the server works and
// shows the notice it is given while the mail program takes the mail, with
// no main window in the program.
#include "workbench/ui/logmailer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWidget>

#include "mail/core/mailtext.h"
#include "mail/core/smtpclient.h"
#include "platform/core/dialogs.h"
#include "tests/common/logdocument_peer.h"
#include "tests/common/testprogram.h"
#include "tests/common/testutil.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/scriptedfiledialogs.h"
#include "workbench/core/programinfo.h"
#include "workbench/core/programstate.h"
#include "workbench/core/settings.h"

#if defined(__SANITIZE_ADDRESS__)
#define AC_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define AC_TEST_ASAN 1
#endif
#endif

namespace {

class RecordingSmtp : public SmtpClient {
 public:
  explicit RecordingSmtp(const QWidget* window) : window_(window) {}
  void Send(const SmtpServer& server, const SmtpMessage& message) override {
    hosts.push_back(server.Host);
    messages.push_back(message);
    windowEnabled = window_->isEnabled();
  }
  std::vector<QString> hosts;
  std::vector<SmtpMessage> messages;
  bool windowEnabled = true;

 private:
  const QWidget* window_;
};

TEST(LogMailerTest, SendsTheStateItIsGivenWithoutAMainWindow) {
  ASSERT_EQ(MainWin(), nullptr);
  ScriptedDialogs dialogs;
  ScriptedFileDialogs files;
  ProgramState st;
  programinfo::ProgramTexts texts;
  texts.version = QStringLiteral("9.99");
  LogDocument log;
  LogDocumentTestPeer peer(log);
  peer.EntryCount = 3;
  peer.FilePath = QStringLiteral("/daten/Kreuzung.kvm");
  log.Device().FileSoftwareVersion = "4.00";
  ProgramSettings& s = st.Settings;
  s.SenderName = QStringLiteral("Meier");
  s.SenderEmail = QStringLiteral("meier@example.org");
  s.MailServer = QStringLiteral("smtp.example.org");
  s.MailPort = 25;
  s.MailAuth = 0;
  s.ServiceMailAddress = QStringLiteral("werkstatt@example.org");
  QWidget window;
  QLabel notice;
  notice.hide();
  LogMailer mailer(UiServices{dialogs, files}, st, texts, log, &notice);
  auto smtp = std::make_shared<RecordingSmtp>(&window);
  mailer.SetSmtpClient(smtp);
  struct Handed {
    QString address, attachment;
    bool noticeShown;
  };
  std::vector<Handed> handed;
  mailer.SetMailProgramSender([&](const QString& address, const QString&, const QString&, const QString&,
                                  const QString& attachment, bool, uintptr_t) {
    handed.push_back({address, attachment, !notice.isHidden()});
    return true;
  });

  // Unsaved data: refused before the question, the state unchanged.
  log.SetUnsaved(true);
  EXPECT_FALSE(mailer.ConfirmMailing(&window));
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].kind, MsgKind::Information);
  EXPECT_EQ(log.Device().FileSoftwareVersion, "4.00");

  // By SMTP: the window is off while the server works, on again after.
  log.SetUnsaved(false);
  dialogs.shown.clear();
  dialogs.answer(MsgResult::Yes);
  ASSERT_TRUE(mailer.ConfirmMailing(&window));
  EXPECT_EQ(log.Device().FileSoftwareVersion, "9.99");
  mailer.Send(&window);
  ASSERT_EQ(smtp->messages.size(), 1u);
  EXPECT_EQ(smtp->hosts[0], QStringLiteral("smtp.example.org"));
  EXPECT_EQ(smtp->messages[0].AttachmentPath, log.FilePath());
  EXPECT_EQ(smtp->messages[0].Recipients, QStringList{kServiceMailbox});
  EXPECT_TRUE(smtp->messages[0].BccRecipients.isEmpty()) << "no blind copy in the state given";
  EXPECT_FALSE(smtp->windowEnabled);
  EXPECT_TRUE(window.isEnabled());
  EXPECT_EQ(dialogs.texts(), (QStringList{dialogs.shown[0].text, QStringLiteral("E-Mail-Versand abgschlossen!")}));
  EXPECT_EQ(s.ServiceMailAddress, kServiceMailbox);

  // Through the mail program: the notice shows while it takes the mail.
  s.MailSendType = 1;
  s.ServiceMailAddress = QStringLiteral("werkstatt@example.org");
  dialogs.shown.clear();
  mailer.Send(&window);
  ASSERT_EQ(handed.size(), 1u);
  EXPECT_EQ(handed[0].address, QStringLiteral("werkstatt@example.org"));
  EXPECT_EQ(handed[0].attachment, log.FilePath());
  EXPECT_TRUE(handed[0].noticeShown);
  EXPECT_TRUE(notice.isHidden());
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(smtp->messages.size(), 1u);
}

// Sets an environment variable for as long as it lives.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const QByteArray& value)
      : name_(name), wasSet_(qEnvironmentVariableIsSet(name)), previous_(qgetenv(name)) {
    qputenv(name, value);
  }
  ~ScopedEnv() {
    if (wasSet_)
      qputenv(name_, previous_);
    else
      qunsetenv(name_);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  bool wasSet_;
  QByteArray previous_;
};

// The mailer is made at the program's start; the copies for the mail
// program that a killed run left behind go then, and nothing else: a
// folder of the user's with a name like theirs stays.
TEST(LogMailerTest, RemovesTheCopiesThatAKilledRunLeftBehind) {
  QTemporaryDir work, tmp;
  ASSERT_TRUE(work.isValid() && tmp.isValid());
  ScopedEnv tmpDir("TMPDIR", QFile::encodeName(tmp.path()));
  const QString script = QDir(work.path()).filePath(QStringLiteral("xdg-email"));
  ASSERT_TRUE(testutil::WriteFile(script, "#!/bin/sh\nexit 0\n"));
  QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  ScopedEnv handOff("AC_XDG_EMAIL", QFile::encodeName(script));
  const QString log = QDir(work.path()).filePath(QStringLiteral("Kreuzung Süd.kvm"));
  ASSERT_TRUE(testutil::WriteFile(log, "997"));
  QProcess run;
  run.start(QStringLiteral(AC_TEST_MAPI_HANDOFF), {QStringLiteral(AC_MAPI_PROVIDER), log, QStringLiteral("wait")});
  ASSERT_TRUE(run.waitForStarted(30000));
  QByteArray out;
  while (!out.contains('\n') && run.waitForReadyRead(30000)) out += run.readAllStandardOutput();
  ASSERT_EQ(out, QByteArray("sent 0\n"));
  ASSERT_EQ(::kill(static_cast<pid_t>(run.processId()), SIGKILL), 0);
  ASSERT_TRUE(run.waitForFinished(30000));
  const QStringList stale = QDir(tmp.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  ASSERT_EQ(stale.size(), 1) << "the killed run left its copy";
  const QString users = QStringLiteral("ablaufchronistik-2026-export");
  ASSERT_TRUE(QDir(tmp.path()).mkpath(users));
  ASSERT_TRUE(testutil::WriteFile(QDir(tmp.path()).filePath(users + QStringLiteral("/Kreuzung_12.kvm")), "997 Export"));

  ScriptedDialogs dialogs;
  ScriptedFileDialogs files;
  ProgramState st;
  LogDocument doc;
  LogMailer mailer(UiServices{dialogs, files}, st, programinfo::ProgramTexts{}, doc, nullptr);
  EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).join(QLatin1Char(' ')).toStdString(),
            users.toStdString());
  EXPECT_EQ(testutil::ReadFile(QDir(tmp.path()).filePath(users + QStringLiteral("/Kreuzung_12.kvm"))), "997 Export");
}

// Memory that runs out while the log goes by SMTP shows the memory box and
// gives the window back (enabled, no wait cursor): when the sending itself
// runs out, so that nothing is left for ending the wait, and when not even
// the thread that would send can be started. The mailer runs in a program
// of its own whose address space prlimit caps.
TEST(LogMailerTest, MemoryShortageShowsTheMemoryBoxAndGivesTheWindowBack) {
#if defined(AC_TEST_ASAN)
  GTEST_SKIP() << "AddressSanitizer ends the program when memory runs out, by design";
#endif
  const QString prlimit = QStandardPaths::findExecutable(QStringLiteral("prlimit"));
  if (prlimit.isEmpty()) GTEST_SKIP() << "prlimit (util-linux) is not installed";
  struct Case {
    const char* name;
    const char* mode;
    bool hugeStacks;  // every new thread wants 1 GiB of stack, more than the cap leaves
    const char* calls;
  };
  const Case cases[] = {
      {"the sending runs out of memory", "exhaust", false, "calls 1"},
      {"no thread can be started", "count", true, "calls 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QProcess p;
    QStringList arguments;
    if (c.hugeStacks) arguments << QStringLiteral("--stack=1073741824");
    arguments << QStringLiteral(AC_TEST_MAILER_MEMORY) << QString::fromLatin1(c.mode);
    p.start(c.hugeStacks ? prlimit : arguments.takeFirst(), arguments);
    ASSERT_TRUE(p.waitForStarted(30000));
    QByteArray out;
    while (!out.contains('\n') && p.waitForReadyRead(60000)) out += p.readAllStandardOutput();
    ASSERT_TRUE(out.startsWith("ready ")) << out.toStdString() << p.readAllStandardError().toStdString();
    const qint64 vmKib = out.mid(6, out.indexOf('\n') - 6).toLongLong();
    ASSERT_GT(vmKib, 0);
    const qint64 cap = vmKib * 1024 + (qint64{256} << 20);
    ASSERT_EQ(QProcess::execute(prlimit, {QStringLiteral("--pid"), QString::number(p.processId()),
                                          QStringLiteral("--as=%1").arg(cap)}),
              0);
    p.write("go\n");
    ASSERT_TRUE(p.waitForFinished(120000));
    out += p.readAllStandardOutput();
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << p.readAllStandardError().toStdString();
    EXPECT_EQ(p.exitCode(), 0);
    const QByteArray seen = out.mid(out.indexOf('\n') + 1);
    EXPECT_EQ(seen.toStdString(),
              std::string("box Für den E-Mail-Versand fehlt Arbeitsspeicher.\nenabled 1\ncursor 0\n") + c.calls + "\n");
  }
}

}  // namespace
