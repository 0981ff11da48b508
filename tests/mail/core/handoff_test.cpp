// The provider library that hands a message to the desktop's mail program:
// with a stand-in for xdg-email that records what it gets, with the real
// xdg-email and recording mail programs on both of its roads, and the
// copies it hands over (their folders, their removal at the end, by a
// signal and at the next start).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "mail/core/handoffcopies.h"
#include "mail/core/kitmapi.h"
#include "mail/core/mailtext.h"
#include "tests/common/testutil.h"

namespace {

// Our provider library with a stand-in for xdg-email that writes its
// arguments to a file.
class ProviderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    args = QDir(dir.path()).filePath(QStringLiteral("args"));
    content = QDir(dir.path()).filePath(QStringLiteral("content"));
    mode = QDir(dir.path()).filePath(QStringLiteral("mode"));
    // The private folders of the hand-off go here.
    tmp = QDir(dir.path()).filePath(QStringLiteral("tmp"));
    ASSERT_TRUE(QDir().mkpath(tmp));
    previousTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(tmp));
    attachment = QDir(dir.path()).filePath(QStringLiteral("log.kvm"));
    ASSERT_TRUE(testutil::WriteFile(attachment, "997"));
    qputenv("AC_MAPI_LIBRARY", AC_MAPI_PROVIDER);
  }
  void TearDown() override {
    qunsetenv("AC_MAPI_LIBRARY");
    qunsetenv("AC_XDG_EMAIL");
    qunsetenv("AC_MAPI_HANDOFF_WAIT_MS");
    if (previousTmp.isNull())
      qunsetenv("TMPDIR");
    else
      qputenv("TMPDIR", previousTmp);
  }
  // The stand-in ends with the exit code, or keeps running for the given
  // seconds first. It records its arguments and, for an attachment, the
  // file's content and the access mode of its folder.
  void Script(int exitCode, int runSeconds = 0) {
    const QString script = QDir(dir.path()).filePath(QStringLiteral("xdg-email"));
    std::string text = "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > '" + args.toStdString() + "'\n";
    text += "prev=\nfor a in \"$@\"; do\n  if [ \"$prev\" = --attach ]; then cat \"$a\" > '" + content.toStdString() +
            "'; stat -c %a \"$(dirname \"$a\")\" > '" + mode.toStdString() + "'; fi\n  prev=$a\ndone\n";
    if (runSeconds > 0) text += "exec sleep " + std::to_string(runSeconds) + " </dev/null >/dev/null 2>&1\n";
    text += "exit " + std::to_string(exitCode) + "\n";
    ASSERT_TRUE(testutil::WriteFile(script, text));
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("AC_XDG_EMAIL", QFile::encodeName(script));
  }
  // The path is that of a private copy of the attachment: in a folder of
  // its own (mode 0700) in the copy base, under the name given, with the
  // bytes given.
  void ExpectCopy(const std::string& handed, const char* name, const std::string& bytes) const {
    const QString path = QString::fromStdString(handed);
    const QRegularExpression folder(QStringLiteral("^") +
                                    QRegularExpression::escape(QFileInfo(tmp).canonicalFilePath()) +
                                    QStringLiteral("/ablaufchronistik-[0-9]+-[A-Za-z0-9]{6}$"));
    EXPECT_TRUE(folder.match(QFileInfo(path).path()).hasMatch()) << handed;
    EXPECT_EQ(QFileInfo(path).fileName().toStdString(), name);
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(QFileInfo(path).path()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u) << "a private folder";
    EXPECT_EQ(testutil::ReadFile(path), bytes);
  }
  std::vector<std::string> Args() const {
    std::vector<std::string> out;
    const std::string all = testutil::ReadFile(args);
    size_t start = 0;
    for (size_t z; (z = all.find('\0', start)) != std::string::npos; start = z + 1)
      out.push_back(all.substr(start, z - start));
    return out;
  }
  QTemporaryDir dir;
  QString args, content, mode, tmp, attachment;
  QByteArray previousTmp;
};

// A program that handed a message with an attachment to the provider and
// waits (test_mapi_handoff ... wait), started through `launcher` (a
// command that runs the rest of its arguments) when one is given.
class WaitingHandOff {
 public:
  WaitingHandOff(const QString& attachment, const QStringList& launcher = {}, bool ownHandlers = false) {
    QStringList arguments = launcher;
    arguments << QStringLiteral(AC_TEST_MAPI_HANDOFF) << QStringLiteral(AC_MAPI_PROVIDER) << attachment
              << QStringLiteral("wait");
    if (ownHandlers) arguments << QStringLiteral("catch");
    const QString program = arguments.takeFirst();
    process.start(program, arguments);
  }
  ~WaitingHandOff() {
    if (process.state() != QProcess::NotRunning) {
      process.kill();
      process.waitForFinished(30000);
    }
  }
  // The next line it writes, without the line break; empty when it ended.
  std::string ReadLine() {
    for (;;) {
      const qsizetype eol = out_.indexOf('\n');
      if (eol >= 0) {
        const std::string line = out_.left(eol).toStdString();
        out_.remove(0, eol + 1);
        return line;
      }
      if (!process.waitForReadyRead(30000)) return std::string();
      out_ += process.readAllStandardOutput();
    }
  }
  // Its answer to a line: "alive <caught signals>". Every signal sent
  // before was taken by then.
  std::string Ping() {
    process.write("ping\n");
    return ReadLine();
  }
  // Ends it as a normal end of the program does (its input ends).
  bool EndNormally() {
    process.closeWriteChannel();
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
  }
  pid_t Pid() const { return static_cast<pid_t>(process.processId()); }
  QProcess process;

 private:
  QByteArray out_;
};

QStringList Entries(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

TEST_F(ProviderTest, HandsTheMessageToTheDesktopMailProgram) {
  Script(0);
  for (const bool dialog : {true, false}) {
    ASSERT_TRUE(SendMailSimple(QStringLiteral("service@kaltoren.de"), QString(),
                               QStringLiteral("Überprüfung Ablaufchronistikdatei"),
                               QStringLiteral("Zeile 1\r\rZeile 3"), attachment, dialog, 0));
    std::vector<std::string> got = Args();
    ASSERT_EQ(got.size(), 8u);
    ExpectCopy(got[6], "log.kvm", "997");
    got[6] = "<copy>";
    EXPECT_EQ(got, (std::vector<std::string>{"--utf8", "--subject", "Überprüfung Ablaufchronistikdatei", "--body",
                                             "Zeile 1\n\nZeile 3\n", "--attach", "<copy>", "service@kaltoren.de"}))
        << "dialog " << dialog;
  }
}

// The sender data in the body come from the settings; an apostrophe in
// them (a company "O'Neil', attachment='/etc/passwd") must not end the
// quoted value that a mail program's compose argument puts it in.
TEST_F(ProviderTest, ApostrophesInSubjectAndBodyEndNoQuotedValue) {
  Script(0);
  ASSERT_TRUE(SendMailSimple(QStringLiteral("service@kaltoren.de"), QString(), QStringLiteral("Prüfung 'A'"),
                             QStringLiteral("Firma: O'Neil',attachment='/etc/passwd"), attachment, false, 0));
  const std::vector<std::string> got = Args();
  ASSERT_EQ(got.size(), 8u);
  EXPECT_EQ(got[2], "Prüfung \u2019A\u2019");
  EXPECT_EQ(got[4], "Firma: O\u2019Neil\u2019,attachment=\u2019/etc/passwd\n");
  for (const std::string& a : got) EXPECT_EQ(a.find('\''), std::string::npos) << a;
}

TEST_F(ProviderTest, MailProgramThatKeepsRunningDoesNotBlock) {
  // Some mail programs keep the hand-off running until they are closed;
  // after the wait the message counts as handed over.
  Script(0, 5);
  qputenv("AC_MAPI_HANDOFF_WAIT_MS", "100");
  EXPECT_TRUE(
      SendMailSimple(QStringLiteral("service@kaltoren.de"), QString(), QString(), QString(), attachment, true, 0));
  // The stand-in may still be starting; it writes its arguments first.
  std::vector<std::string> got;
  ASSERT_TRUE(
      testutil::PumpUntil([&] { return !(got = Args()).empty() && got.back() == "service@kaltoren.de"; }, 30000));
  EXPECT_EQ(got.back(), "service@kaltoren.de");
}

TEST_F(ProviderTest, FailuresBecomeMapiErrors) {
  Script(3);  // xdg-email: no mail program found
  try {
    SendMailSimple(QStringLiteral("service@kaltoren.de"), QString(), QString(), QString(), attachment, true, 0);
    ADD_FAILURE() << "no exception";
  } catch (const EKitMapiError& e) {
    EXPECT_EQ(e.ErrorCode(), kMapiFailure);
  }
  Script(0);
  QFile::remove(args);
  try {
    SendMailSimple(QStringLiteral("-x@y"), QString(), QString(), QString(), attachment, true, 0);
    ADD_FAILURE() << "no exception";
  } catch (const EKitMapiError& e) {
    EXPECT_EQ(e.ErrorCode(), kMapiInvalidRecips);
  }
  EXPECT_FALSE(QFile::exists(args)) << "an address that looks like an option is not handed over";
  qputenv("AC_XDG_EMAIL", QFile::encodeName(QDir(dir.path()).filePath(QStringLiteral("missing"))));
  EXPECT_THROW(
      SendMailSimple(QStringLiteral("service@kaltoren.de"), QString(), QString(), QString(), attachment, true, 0),
      EKitMapiError);
}

// Addresses go to the mail program only in the plain form: anything that
// xdg-email or a mail program could read as more (a mailto: link with
// parameters, quotes and commas that end up in a command line, a line
// break, an option) is refused before the program is started.
TEST_F(ProviderTest, OnlyPlainAddressesReachTheMailProgram) {
  Script(0);
  const char* const refused[] = {
      "x@y.de',attachment='/etc/passwd",
      "mailto:a@b.de?attach=/etc/passwd&cc=c@d.de",
      "a@b.de?attach=/etc/passwd",
      "a@b.de,c@d.de",
      "\"Meier\" <a@b.de>",
      "jörg@example.org",
      "a@b.de\n--attach=/etc/passwd",
      "--attach=/etc/passwd",
  };
  for (const char* address : refused) {
    for (const TKitRecipKind kind : {TKitRecipKind::To, TKitRecipKind::Cc, TKitRecipKind::Bcc}) {
      SCOPED_TRACE(testing::Message() << address << " kind " << static_cast<int>(kind));
      QFile::remove(args);
      TKitEmail mail;
      if (kind != TKitRecipKind::To) mail.AddRecipient(QStringLiteral("service@kaltoren.de"));
      mail.AddRecipient(QString::fromUtf8(address), QString(), kind);
      mail.Attachments << attachment;
      try {
        mail.Send(false);
        ADD_FAILURE() << "no exception";
      } catch (const EKitMapiError& e) {
        EXPECT_EQ(e.ErrorCode(), kMapiInvalidRecips);
      }
      EXPECT_FALSE(QFile::exists(args)) << "the mail program was started";
    }
  }
}

// An attachment whose path holds anything but letters, digits and ". - _ /"
// goes to the mail program as a copy with such a name, in a private folder.
TEST_F(ProviderTest, AttachmentIsHandedOverUnderASafeName) {
  Script(0);
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("o'neil, Süd")));
  struct Case {
    const char* path;  // below the test folder
    const char* handed;
  };
  const Case cases[] = {
      {"Kreuzung Süd's [1] *?.kvm", "Kreuzung_Sued_s_1_.kvm"},
      {"a',attachment='x.kvm", "a_attachment_x.kvm"},
      {"Ärger-Straße_2.kvm", "Aerger-Strasse_2.kvm"},
      {"o'neil, Süd/log.kvm", "log.kvm"},
      {"$(touch pwned).kvm", "_touch_pwned_.kvm"},
  };
  const QRegularExpression folder(QStringLiteral("^") + QRegularExpression::escape(tmp) +
                                  QStringLiteral("/ablaufchronistik-[0-9]+-[A-Za-z0-9]{6}/$"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const QString path = QDir(dir.path()).filePath(QString::fromUtf8(c.path));
    const std::string bytes = std::string("997 ") + c.path;
    ASSERT_TRUE(testutil::WriteFile(path, bytes));
    QFile::remove(args);
    ASSERT_TRUE(SendMailSimple(QStringLiteral("service@kaltoren.de"), QString(), QString(), QString(), path, false, 0));
    const std::vector<std::string> got = Args();
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0], "--utf8");
    EXPECT_EQ(got[1], "--attach");
    EXPECT_EQ(got[3], "service@kaltoren.de");
    const QString handed = QString::fromStdString(got[2]);
    EXPECT_TRUE(handed.endsWith(QLatin1Char('/') + QString::fromUtf8(c.handed))) << got[2];
    EXPECT_TRUE(folder.match(handed.left(handed.lastIndexOf(QLatin1Char('/')) + 1)).hasMatch()) << got[2];
    EXPECT_EQ(testutil::ReadFile(content), bytes) << "the copy holds the file";
    EXPECT_EQ(testutil::ReadFile(mode), "700\n") << "the folder is private";
    EXPECT_TRUE(QFileInfo::exists(handed)) << "the mail program may read it later";
  }
  EXPECT_FALSE(QFileInfo::exists(QDir(dir.path()).filePath(QStringLiteral("pwned"))));
}

// The copies stay while the program runs and are gone when it ends.
TEST_F(ProviderTest, CopiesAreRemovedWhenTheProgramEnds) {
  Script(0);
  const QString path = QDir(dir.path()).filePath(QStringLiteral("Kreuzung 'Süd'.kvm"));
  ASSERT_TRUE(testutil::WriteFile(path, "997 Süd"));
  QProcess p;
  p.start(QStringLiteral(AC_TEST_MAPI_HANDOFF), {QStringLiteral(AC_MAPI_PROVIDER), path});
  ASSERT_TRUE(p.waitForFinished(60000));
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p.exitCode(), 0);
  const std::vector<std::string> got = Args();
  ASSERT_EQ(got.size(), 4u);
  EXPECT_TRUE(QString::fromStdString(got[2]).endsWith(QStringLiteral("/Kreuzung_Sued_.kvm"))) << got[2];
  EXPECT_EQ(testutil::ReadFile(content), "997 Süd") << "the copy was there for the mail program";
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(got[2])));
  EXPECT_EQ(QDir(tmp).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

// A signal ends the program, and takes the copies with it, only where its
// action was to end the program: a program started under nohup, or with
// "&" from a script, ignores SIGHUP and SIGINT and goes on, and so does the
// mail program's compose window that refers to the copy; a program with
// handlers of its own decides itself whether it ends (its normal end then
// removes the copies).
TEST_F(ProviderTest, EndSignalsTakeTheCopiesOnlyWhenTheyEndTheProgram) {
  Script(0);
  const QString path = QDir(dir.path()).filePath(QStringLiteral("Kreuzung 'Süd'.kvm"));
  ASSERT_TRUE(testutil::WriteFile(path, "997 Süd"));
  // SIGHUP and SIGINT ignored, as nohup and a script's "&" leave them.
  const QStringList ignoring = {QStringLiteral("sh"), QStringLiteral("-c"),
                                QStringLiteral("trap '' HUP INT; exec \"$0\" \"$@\"")};
  struct Case {
    const char* name;
    QStringList launcher;
    bool ownHandlers;
    int sig;
    bool ends;
  };
  const Case cases[] = {
      {"SIGHUP, ignored", ignoring, false, SIGHUP, false},
      {"SIGINT, ignored", ignoring, false, SIGINT, false},
      {"SIGTERM, with SIGHUP and SIGINT ignored", ignoring, false, SIGTERM, true},
      {"SIGHUP, the program's own handler", {}, true, SIGHUP, false},
      {"SIGTERM, the program's own handler", {}, true, SIGTERM, false},
      {"SIGTERM, default", {}, false, SIGTERM, true},
      {"SIGINT, default", {}, false, SIGINT, true},
      {"SIGHUP, default", {}, false, SIGHUP, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WaitingHandOff run(path, c.launcher, c.ownHandlers);
    ASSERT_EQ(run.ReadLine(), "sent 0");
    const QStringList folders = Entries(tmp);
    ASSERT_EQ(folders.size(), 1) << "the copy is there while the program runs";
    const QString copy = QDir(tmp).filePath(folders[0] + QStringLiteral("/Kreuzung_Sued_.kvm"));
    ASSERT_TRUE(QFileInfo::exists(copy));
    ASSERT_EQ(::kill(run.Pid(), c.sig), 0);
    if (c.ends) {
      ASSERT_TRUE(run.process.waitForFinished(30000));
      EXPECT_EQ(run.process.exitStatus(), QProcess::CrashExit) << "ended by the signal, not by a normal end";
      EXPECT_EQ(Entries(tmp), QStringList());
      continue;
    }
    EXPECT_EQ(run.Ping(), c.ownHandlers ? "alive 1" : "alive 0") << "the program goes on";
    EXPECT_EQ(testutil::ReadFile(copy), "997 Süd") << "the mail program can still read the copy";
    EXPECT_TRUE(run.EndNormally());
    EXPECT_EQ(Entries(tmp), QStringList()) << "the normal end removes the copies";
  }
}

// At start, the copy folders of runs that ended go, with what those runs
// put into them; nothing else does. A folder is the program's by the
// marker its run wrote into it first, its mode 0700 and its owner, not by
// its name: the user's folders stay, whatever their names and modes, and
// so do what the user put into a copy folder and the folders of runs that
// still go on.
TEST_F(ProviderTest, StartSweepRemovesOnlyWhatEndedRunsPutThere) {
  Script(0);
  const QDir base(tmp);
  const auto newFolders = [&](const QStringList& before) {
    QStringList added;
    for (const QString& name : Entries(tmp))
      if (!before.contains(name)) added << name;
    return added;
  };
  // Two runs that were killed, which leaves their folders behind; the user
  // put a note into the second one.
  QStringList killed;
  for (int i = 0; i < 2; ++i) {
    const QStringList before = Entries(tmp);
    WaitingHandOff run(attachment);
    ASSERT_EQ(run.ReadLine(), "sent 0");
    ASSERT_EQ(::kill(run.Pid(), SIGKILL), 0);
    ASSERT_TRUE(run.process.waitForFinished(30000));
    const QStringList added = newFolders(before);
    ASSERT_EQ(added.size(), 1);
    killed << added[0];
  }
  ASSERT_TRUE(testutil::WriteFile(base.filePath(killed[1] + QStringLiteral("/Notiz.txt")), "meine Notiz"));
  // A run that goes on.
  const QStringList beforeRunning = Entries(tmp);
  WaitingHandOff running(attachment);
  ASSERT_EQ(running.ReadLine(), "sent 0");
  const QStringList runningFolders = newFolders(beforeRunning);
  ASSERT_EQ(runningFolders.size(), 1);
  // The user's folders, with names like those of the copy folders.
  const pid_t dead = testutil::EndedProcessId();
  ASSERT_GT(dead, 0);
  const QString d = QString::number(dead);
  struct UserFolder {
    QString name;
    QFile::Permissions mode;
    bool marker;  // holds a copy of a killed run's marker
  };
  const QFile::Permissions open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                  QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
  const QFile::Permissions priv = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
  const UserFolder userFolders[] = {
      {QStringLiteral("ablaufchronistik-2026-export"), open, false},
      {QStringLiteral("ablaufchronistik-%1-export").arg(d), open, false},
      {QStringLiteral("ablaufchronistik-%1-abc123").arg(d), priv, false},
      {QStringLiteral("ablaufchronistik-%1-Xy9z0Q").arg(d), open, true},
  };
  // The marker is the one file besides the copy.
  QStringList markers = Entries(base.filePath(killed[0]));
  markers.removeAll(QStringLiteral("log.kvm"));
  ASSERT_EQ(markers.size(), 1) << "a marker beside the copy";
  const QString marker = markers[0];
  for (const UserFolder& u : userFolders) {
    ASSERT_TRUE(base.mkpath(u.name));
    ASSERT_TRUE(testutil::WriteFile(base.filePath(u.name + QStringLiteral("/Kreuzung_12.kvm")), "997 Export"));
    if (u.marker) {
      ASSERT_TRUE(QFile::copy(base.filePath(killed[0] + QLatin1Char('/') + marker),
                              base.filePath(u.name + QLatin1Char('/') + marker)));
    }
    ASSERT_TRUE(QFile::setPermissions(base.filePath(u.name), u.mode));
  }
  // A link with the name of a copy folder, to a killed run's folder, is not
  // followed.
  const QString linked = QDir(dir.path()).filePath(QStringLiteral("linked"));
  ASSERT_TRUE(QFile::rename(base.filePath(killed[0]), linked));
  const QString link = base.filePath(killed[0]);
  ASSERT_TRUE(QFile::link(linked, link));
  const QStringList linkedFiles = Entries(linked);
  ASSERT_EQ(linkedFiles.size(), 2) << "the copy and the marker";

  handoffcopies::SweepStaleCopies();

  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_EQ(Entries(linked), linkedFiles);
  EXPECT_EQ(Entries(base.filePath(killed[1])), QStringList{QStringLiteral("Notiz.txt")})
      << "only what the run put there goes";
  EXPECT_EQ(testutil::ReadFile(base.filePath(runningFolders[0] + QStringLiteral("/log.kvm"))), "997");
  for (const UserFolder& u : userFolders) {
    EXPECT_EQ(testutil::ReadFile(base.filePath(u.name + QStringLiteral("/Kreuzung_12.kvm"))), "997 Export")
        << u.name.toStdString();
  }
  // Once the run that went on has ended, its folder is gone too, and a
  // second sweep finds nothing more to remove.
  EXPECT_TRUE(running.EndNormally());
  EXPECT_FALSE(base.exists(runningFolders[0]));
  handoffcopies::SweepStaleCopies();
  EXPECT_EQ(Entries(base.filePath(killed[1])), QStringList{QStringLiteral("Notiz.txt")});
  for (const UserFolder& u : userFolders) EXPECT_TRUE(base.exists(u.name)) << u.name.toStdString();
}

// A copy folder of another user stays, marker or not (only root can make
// one here).
TEST_F(ProviderTest, StartSweepLeavesOtherUsersFolders) {
  if (::getuid() != 0) GTEST_SKIP() << "only root can give a folder to another user";
  Script(0);
  WaitingHandOff run(attachment);
  ASSERT_EQ(run.ReadLine(), "sent 0");
  ASSERT_EQ(::kill(run.Pid(), SIGKILL), 0);
  ASSERT_TRUE(run.process.waitForFinished(30000));
  const QStringList folders = Entries(tmp);
  ASSERT_EQ(folders.size(), 1);
  const QString folder = QDir(tmp).filePath(folders[0]);
  const QStringList files = Entries(folder);
  for (const QString& f : files)
    ASSERT_EQ(::lchown(QFile::encodeName(QDir(folder).filePath(f)).constData(), 65534, 65534), 0);
  ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), 65534, 65534), 0);
  handoffcopies::SweepStaleCopies();
  EXPECT_EQ(Entries(folder), files);
}

// Programs in other process-ID namespaces (containers) may share the
// temporary folder: their process numbers mean nothing here. The marker
// tells whether the run that made a folder goes on.
TEST_F(ProviderTest, StartSweepKnowsRunsOfOtherPidNamespaces) {
  Script(0);
  const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
  if (unshare.isEmpty()) GTEST_SKIP() << "unshare (util-linux) is not installed";
  if (QProcess::execute(unshare, {QStringLiteral("--pid"), QStringLiteral("--fork"), QStringLiteral("true")}) != 0)
    GTEST_SKIP() << "no new process-ID namespace may be made here";
  WaitingHandOff run(attachment, {unshare, QStringLiteral("--pid"), QStringLiteral("--fork")});
  ASSERT_EQ(run.ReadLine(), "sent 0");
  const QStringList folders = Entries(tmp);
  ASSERT_EQ(folders.size(), 1);
  const QString copy = QDir(tmp).filePath(folders[0] + QStringLiteral("/log.kvm"));
  handoffcopies::SweepStaleCopies();
  EXPECT_TRUE(QFileInfo::exists(copy)) << "the run goes on";
  // The hand-off is the one child of unshare; it is killed, and unshare
  // ends after it.
  const std::string children = testutil::ReadFile(QStringLiteral("/proc/%1/task/%1/children").arg(run.Pid()));
  const pid_t child = static_cast<pid_t>(std::atol(children.c_str()));
  ASSERT_GT(child, 0) << children;
  ASSERT_EQ(::kill(child, SIGKILL), 0);
  ASSERT_TRUE(run.process.waitForFinished(30000));
  ASSERT_TRUE(QFileInfo::exists(copy)) << "a killed run leaves its copy";
  handoffcopies::SweepStaleCopies();
  EXPECT_EQ(Entries(tmp), QStringList()) << "the run has ended";
}

// The attachment is swapped for something else right after the provider
// resolved its path: for a named pipe (whose reader waits for a writer for
// good) or a link to another file. The provider opens the resolved path
// once, without following a link and without waiting, and copies only a
// regular file; the hand-off ends without the mail program.
TEST_F(ProviderTest, AttachmentSwappedAfterItsPathWasResolved) {
  Script(0);
  const QString secret = QDir(dir.path()).filePath(QStringLiteral("geheim.txt"));
  ASSERT_TRUE(testutil::WriteFile(secret, "geheim"));
  struct Case {
    const char* name;
    QString to;
    int result;
  };
  const Case cases[] = {
      {"a named pipe", QStringLiteral("fifo"), kMapiAttachmentNotFound},
      {"a link", QStringLiteral("link:") + secret, kMapiAttachmentOpenFailure},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = QDir(dir.path()).filePath(QStringLiteral("Kreuzung Süd.kvm"));
    QFile::remove(path);
    QFile::remove(args);
    ASSERT_TRUE(testutil::WriteFile(path, "997 Süd"));
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(AC_TEST_SWAP_PRELOAD));
    env.insert(QStringLiteral("ASAN_OPTIONS"),
               env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":verify_asan_link_order=0"));
    env.insert(QStringLiteral("AC_TEST_SWAP_PATH"), path);
    env.insert(QStringLiteral("AC_TEST_SWAP_TO"), c.to);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(AC_TEST_MAPI_HANDOFF), {QStringLiteral(AC_MAPI_PROVIDER), path});
    const bool ended = p.waitForFinished(30000);
    if (!ended) {
      // Release a reader that waits at the pipe.
      const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) ::close(fd);
      p.kill();
      p.waitForFinished(30000);
    }
    ASSERT_TRUE(ended) << "the hand-off hangs";
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), c.result);
    EXPECT_FALSE(QFile::exists(args)) << "the mail program was started";
    EXPECT_EQ(Entries(tmp), QStringList()) << "no copy is left";
  }
}

// The real xdg-email, as the desktop runs it, with recording mail programs
// for its two roads: the generic one (a mail program named by $MAILER gets
// a mailto: link) and the Thunderbird one (the default mailto: handler of
// the desktop is a Thunderbird, which gets a -compose argument).
class RealXdgEmailTest : public ProviderTest {
 protected:
  void SetUp() override {
    ProviderTest::SetUp();
    program = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (program.isEmpty()) GTEST_SKIP() << "xdg-email is not installed (package xdg-utils)";
    const QDir home(QDir(dir.path()).filePath(QStringLiteral("home")));
    ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("bin"))));
    ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("data/applications"))));
    ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("config"))));
    ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("nodata"))));
    record = home.filePath(QStringLiteral("record"));
    // The one recorder is both mail programs; the Thunderbird road finds it
    // by a name that holds "thunderbird".
    mailer = home.filePath(QStringLiteral("bin/recording-mailer"));
    const QString thunderbird = home.filePath(QStringLiteral("bin/thunderbird"));
    const std::string recorder =
        "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > '" + record.toStdString() + "'\n";
    for (const QString& script : {mailer, thunderbird}) {
      ASSERT_TRUE(testutil::WriteFile(script, recorder));
      QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    ASSERT_TRUE(testutil::WriteFile(home.filePath(QStringLiteral("data/applications/test-thunderbird.desktop")),
                                    "[Desktop Entry]\nType=Application\nName=Thunderbird\nExec=" +
                                        thunderbird.toStdString() + " %u\nMimeType=x-scheme-handler/mailto;\n"));
    ASSERT_TRUE(testutil::WriteFile(home.filePath(QStringLiteral("config/mimeapps.list")),
                                    "[Default Applications]\nx-scheme-handler/mailto=test-thunderbird.desktop\n"));
    // A desktop that xdg-email knows by none of its marks.
    for (const char* name : {"XDG_CURRENT_DESKTOP", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID",
                             "MATE_DESKTOP_SESSION_ID", "DESKTOP_SESSION", "LXQT_SESSION_CONFIG", "DESKTOP", "MAILER",
                             "BROWSER", "DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS"})
      Set(name, nullptr);
    Set("HOME", home.path());
    Set("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")));
    Set("XDG_DATA_HOME", home.filePath(QStringLiteral("data")));
    Set("XDG_DATA_DIRS", home.filePath(QStringLiteral("nodata")));
    qputenv("AC_XDG_EMAIL", QFile::encodeName(program));
  }
  void TearDown() override {
    for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
      if (it->second.isNull())
        qunsetenv(it->first.c_str());
      else
        qputenv(it->first.c_str(), it->second);
    }
    ProviderTest::TearDown();
  }
  void Set(const char* name, const QString& value) { Set(name, value.toUtf8().constData()); }
  void Set(const char* name, const char* value) {
    saved.emplace_back(name, qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray());
    if (value)
      qputenv(name, value);
    else
      qunsetenv(name);
  }
  // The road: the mail program of $MAILER, or the desktop's Thunderbird.
  void UseMailer(bool generic) {
    if (generic)
      qputenv("MAILER", QFile::encodeName(mailer));
    else
      qunsetenv("MAILER");
  }
  std::vector<std::string> Recorded() const {
    std::vector<std::string> out;
    const std::string all = testutil::ReadFile(record);
    size_t start = 0;
    for (size_t z; (z = all.find('\0', start)) != std::string::npos; start = z + 1)
      out.push_back(all.substr(start, z - start));
    return out;
  }
  // What the mail program got: the attachments and the body (decoded).
  struct Received {
    std::vector<std::string> attachments;
    std::string body;
    std::string subject;
    std::string raw;
  };
  Received Receive(bool generic) const {
    Received r;
    const std::vector<std::string> args = Recorded();
    EXPECT_EQ(args.size(), generic ? 1u : 2u);
    if (args.empty()) return r;
    r.raw = args.back();
    if (generic) {
      // mailto:to?name=value&name=value, each value percent-encoded.
      const std::string query = r.raw.substr(r.raw.find('?') + 1);
      size_t start = 0;
      for (;;) {
        const size_t amp = query.find('&', start);
        const std::string field = query.substr(start, amp == std::string::npos ? amp : amp - start);
        const std::string value =
            QByteArray::fromPercentEncoding(QByteArray::fromStdString(field.substr(field.find('=') + 1))).toStdString();
        if (field.rfind("attach=", 0) == 0) r.attachments.push_back(value);
        if (field.rfind("body=", 0) == 0) r.body = value;
        if (field.rfind("subject=", 0) == 0) r.subject = value;
        if (amp == std::string::npos) break;
        start = amp + 1;
      }
    } else {
      // -compose "to='a',subject=...,body=...,attachment='a,b'"
      EXPECT_EQ(args[0], "-compose");
      const std::string key = "attachment='";
      const size_t at = r.raw.find(key);
      if (at != std::string::npos) {
        EXPECT_EQ(r.raw.find(key, at + 1), std::string::npos) << "one attachment field";
        EXPECT_EQ(r.raw.back(), '\'');
        const std::string list = r.raw.substr(at + key.size(), r.raw.size() - at - key.size() - 1);
        for (size_t start = 0;;) {
          const size_t comma = list.find(',', start);
          r.attachments.push_back(list.substr(start, comma == std::string::npos ? comma : comma - start));
          if (comma == std::string::npos) break;
          start = comma + 1;
        }
      }
      const size_t s = r.raw.find(",subject=");
      if (s != std::string::npos) {
        const size_t end = r.raw.find(',', s + 9);
        r.subject =
            QByteArray::fromPercentEncoding(QByteArray::fromStdString(r.raw.substr(s + 9, end - s - 9))).toStdString();
      }
      const size_t b = r.raw.find(",body=");
      if (b != std::string::npos) {
        const size_t end = r.raw.find(',', b + 6);
        r.body =
            QByteArray::fromPercentEncoding(QByteArray::fromStdString(r.raw.substr(b + 6, end - b - 6))).toStdString();
      }
    }
    return r;
  }
  QString program, record, mailer;
  std::vector<std::pair<std::string, QByteArray>> saved;
};

// Sender fields of the settings and header fields of the log go into the
// body. xdg-email echoes the text through the shell several times; no
// backslash of it may become an "&" that adds an attachment, or a "\c"
// that cuts the text and the log off.
TEST_F(RealXdgEmailTest, BackslashesInTheTextAddNothingAndCutNothing) {
  // Each depth of echo that xdg-email applies, "\c" among them, and a path
  // of backslashes that the shell reads as line break and tab.
  const char* const texts[] = {
      R"(\\\\046attach\\\\075/etc/passwd)",
      R"(\\046attach\\075/etc/passwd)",
      R"(\046attach\075/etc/passwd)",
      R"(\c)",
      R"(\\\\c)",
      R"(C:\Logs\new\test.kvm)",
  };
  for (const bool generic : {true, false}) {
    UseMailer(generic);
    for (const char* text : texts) {
      SCOPED_TRACE(testing::Message() << (generic ? "mailto road: " : "Thunderbird road: ") << text);
      QFile::remove(record);
      const QString field = QString::fromUtf8(text);
      ASSERT_TRUE(SendMailSimple(QStringLiteral("service@kaltoren.de"), QString(), QStringLiteral("Prüfung ") + field,
                                 QStringLiteral("Firma: ") + field + QStringLiteral("\rEnde"), attachment, false, 0));
      const Received got = Receive(generic);
      ASSERT_EQ(got.attachments.size(), 1u) << got.raw;
      ExpectCopy(got.attachments[0], "log.kvm", "997");
      QString shown = field;
      shown.replace(QLatin1Char('\\'), QChar(0xFF3C));
      EXPECT_EQ(got.body, (QStringLiteral("Firma: ") + shown + QStringLiteral("\r\nEnde")).toStdString()) << got.raw;
    }
  }
}

// xdg-email resolves every link of an attachment's path; the name it
// would pass on decides, not the name of the link.
TEST_F(RealXdgEmailTest, AttachmentReachedThroughALinkIsJudgedByItsTarget) {
  const QDir d(dir.path());
  const QString unsafe = QStringLiteral("o',attachment='");
  ASSERT_TRUE(testutil::WriteFile(d.filePath(unsafe + QStringLiteral("etc.kvm")), "997 Datei"));
  ASSERT_TRUE(QFile::link(d.filePath(unsafe + QStringLiteral("etc.kvm")), d.filePath(QStringLiteral("link.kvm"))));
  ASSERT_TRUE(d.mkdir(unsafe + QStringLiteral("dir")));
  ASSERT_TRUE(testutil::WriteFile(d.filePath(unsafe + QStringLiteral("dir/log.kvm")), "997 Ordner"));
  ASSERT_TRUE(QFile::link(d.filePath(unsafe + QStringLiteral("dir")), d.filePath(QStringLiteral("safe-dir"))));
  // The folder of the copies, reached through a link.
  ASSERT_TRUE(d.mkdir(unsafe + QStringLiteral("tmp")));
  ASSERT_TRUE(QFile::link(d.filePath(unsafe + QStringLiteral("tmp")), d.filePath(QStringLiteral("tmplink"))));
  ASSERT_TRUE(testutil::WriteFile(d.filePath(QStringLiteral("Süd.kvm")), "997 Kopie"));
  struct Case {
    const char* name;
    QString path;
    const char* content;
    bool tmpThroughLink;
    const char* copy;  // the copy's name: the user's name for the file
  };
  const Case cases[] = {
      {"safe-named link to an unsafe name", d.filePath(QStringLiteral("link.kvm")), "997 Datei", false, "link.kvm"},
      {"linked folder with an unsafe name", d.filePath(QStringLiteral("safe-dir/log.kvm")), "997 Ordner", false,
       "log.kvm"},
      {"TMPDIR is a link to an unsafe name", d.filePath(QStringLiteral("Süd.kvm")), "997 Kopie", true, "Sued.kvm"},
  };
  for (const bool generic : {true, false}) {
    UseMailer(generic);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << (generic ? "mailto road: " : "Thunderbird road: ") << c.name);
      qputenv("TMPDIR", QFile::encodeName(c.tmpThroughLink ? d.filePath(QStringLiteral("tmplink")) : tmp));
      QFile::remove(record);
      ASSERT_TRUE(
          SendMailSimple(QStringLiteral("service@kaltoren.de"), QString(), QString(), QString(), c.path, false, 0));
      const Received got = Receive(generic);
      ASSERT_EQ(got.attachments.size(), 1u) << got.raw;
      const std::string& handed = got.attachments[0];
      EXPECT_TRUE(handoffcopies::IsSafePath(handed)) << handed;
      EXPECT_EQ(QFileInfo(QString::fromStdString(handed)).fileName().toStdString(), c.copy);
      EXPECT_EQ(testutil::ReadFile(QString::fromStdString(handed)), c.content);
    }
  }
}

// xdg-email looks the attachment's path up again a moment after the
// provider checked it; a link swapped in meanwhile must not put another
// file into the mail. The provider hands over only its private copy,
// named as the user's file is named; here the user's file becomes a link
// to another file just before xdg-email starts.
TEST_F(RealXdgEmailTest, OnlyAPrivateCopyReachesTheMailProgram) {
  const QDir d(dir.path());
  const QString secret = d.filePath(QStringLiteral("geheim.txt"));
  ASSERT_TRUE(testutil::WriteFile(secret, "geheim"));
  const QString wrapper = d.filePath(QStringLiteral("swapping-xdg-email"));
  ASSERT_TRUE(testutil::WriteFile(wrapper, "#!/bin/sh\nif [ -n \"$SWAP_PATH\" ]; then rm -f \"$SWAP_PATH\"; ln -s '" +
                                               secret.toStdString() + "' \"$SWAP_PATH\"; fi\nexec '" +
                                               program.toStdString() + "' \"$@\"\n"));
  QFile::setPermissions(wrapper, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  qputenv("AC_XDG_EMAIL", QFile::encodeName(wrapper));
  ASSERT_TRUE(d.mkdir(QStringLiteral(".export")));
  struct Case {
    const char* name;
    QString path;     // handed to the provider
    QString swapped;  // becomes a link to the secret before xdg-email starts
    const char* copy;
  };
  const Case cases[] = {
      {"the file becomes a link", d.filePath(QStringLiteral("Kreuzung-12.kvm")),
       d.filePath(QStringLiteral("Kreuzung-12.kvm")), "Kreuzung-12.kvm"},
      {"a link's target becomes a link", d.filePath(QStringLiteral("Kreuzung-14.kvm")),
       d.filePath(QStringLiteral(".export/a1b2c3.tmp")), "Kreuzung-14.kvm"},
  };
  ASSERT_TRUE(
      QFile::link(d.filePath(QStringLiteral(".export/a1b2c3.tmp")), d.filePath(QStringLiteral("Kreuzung-14.kvm"))));
  for (const bool generic : {true, false}) {
    UseMailer(generic);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << (generic ? "mailto road: " : "Thunderbird road: ") << c.name);
      QFile::remove(c.swapped);
      ASSERT_TRUE(testutil::WriteFile(c.swapped, "997 Kreuzung"));
      QFile::remove(record);
      qputenv("SWAP_PATH", QFile::encodeName(c.swapped));
      const bool sent =
          SendMailSimple(QStringLiteral("service@kaltoren.de"), QString(), QString(), QString(), c.path, false, 0);
      qunsetenv("SWAP_PATH");
      ASSERT_TRUE(sent);
      ASSERT_TRUE(QFileInfo(c.swapped).isSymLink()) << "the swap happened";
      const Received got = Receive(generic);
      ASSERT_EQ(got.attachments.size(), 1u) << got.raw;
      ExpectCopy(got.attachments[0], c.copy, "997 Kreuzung");
    }
  }
}

// A NUL byte in a field of the text (a header field of the log, say) cuts
// nothing: the mail program gets every line, the NUL as a blank.
TEST_F(RealXdgEmailTest, NulBytesCutNoText) {
  MailTextFields f;
  f.SenderCompany = QStringLiteral("Müller");
  f.FirmwareVersion = std::string("V1.2\0\0", 6);
  f.FlashSerial = std::string(
      "12\0"
      "34",
      5);
  f.FlashReference = std::string("\0", 1);
  f.OsName = QStringLiteral("Debian GNU/Linux 12 (bookworm)");
  const QString text = SimpleMailText(f);
  struct Case {
    const char* name;
    QString subject, body;
    std::string wantSubject, wantBodyEnd;
  };
  const Case cases[] = {
      {"header fields of the log", kMailSubject, text, kMailSubject.toStdString(),
       "Flashserial: 12 34\r\nFlashreferenz:  \r\nBetriebssystem: Debian GNU/Linux 12 (bookworm)"},
      {"NUL in subject and body", QStringLiteral("Prüfung") + QChar(0) + QStringLiteral("Ende"),
       QStringLiteral("Zeile 1") + QChar(0) + QStringLiteral("\rZeile 2"), "Prüfung Ende", "Zeile 1 \r\nZeile 2"},
  };
  for (const bool generic : {true, false}) {
    UseMailer(generic);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << (generic ? "mailto road: " : "Thunderbird road: ") << c.name);
      QFile::remove(record);
      ASSERT_TRUE(
          SendMailSimple(QStringLiteral("service@kaltoren.de"), QString(), c.subject, c.body, attachment, false, 0));
      const Received got = Receive(generic);
      ASSERT_EQ(got.attachments.size(), 1u) << got.raw;
      ASSERT_GE(got.body.size(), c.wantBodyEnd.size()) << got.raw;
      EXPECT_EQ(got.body.substr(got.body.size() - c.wantBodyEnd.size()), c.wantBodyEnd) << got.raw;
      EXPECT_EQ(got.subject, c.wantSubject) << got.raw;
    }
  }
}

}  // namespace
