// The log's mailer on its own: it checks and sends what the state it is
// given holds, disables the window it is given while the server works and
// shows the notice it is given while the mail program takes the mail, with
// no main window in the program.
#include "workbench/ui/logmailer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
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

// The mailer is made at the program's start; the copies for the mail
// program that a killed run left behind go then.
TEST(LogMailerTest, RemovesTheCopiesThatAnEndedRunLeftBehind) {
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  const QByteArray previous = qgetenv("TMPDIR");
  const bool wasSet = qEnvironmentVariableIsSet("TMPDIR");
  qputenv("TMPDIR", QFile::encodeName(tmp.path()));
  const pid_t dead = testutil::EndedProcessId();
  ASSERT_GT(dead, 0);
  const QString stale = QStringLiteral("ablaufchronistik-%1-Ab12Cd").arg(dead);
  ASSERT_TRUE(QDir(tmp.path()).mkpath(stale));
  ASSERT_TRUE(testutil::WriteFile(QDir(tmp.path()).filePath(stale + QStringLiteral("/Kreuzung_Sued.kvm")), "997"));

  ScriptedDialogs dialogs;
  ScriptedFileDialogs files;
  ProgramState st;
  LogDocument log;
  LogMailer mailer(UiServices{dialogs, files}, st, programinfo::ProgramTexts{}, log, nullptr);
  EXPECT_FALSE(QDir(tmp.path()).exists(stale));
  if (wasSet)
    qputenv("TMPDIR", previous);
  else
    qunsetenv("TMPDIR");
}

}  // namespace
