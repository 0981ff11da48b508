#include "mail/core/kitmapi.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstring>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "mail/core/handoffcopies.h"
#include "tests/common/testutil.h"
#include "tests/mail/provider/test_provider.h"
#include "tests/support/mail/memoryregistry.h"

namespace {

const QString kMessagingKey = QStringLiteral("SOFTWARE\\Microsoft\\Windows Messaging Subsystem");
const QString kClientsKey = QStringLiteral("SOFTWARE\\Clients\\Mail");

// Keeps a test provider loaded, so that its record outlives the mail
// object that loads and unloads it.
class LoadedProvider {
 public:
  explicit LoadedProvider(const char* path) : handle_(::dlopen(path, RTLD_NOW | RTLD_LOCAL)) {
    EXPECT_NE(handle_, nullptr) << ::dlerror();
    if (handle_) {
      auto fn = reinterpret_cast<TestProviderRecordFn>(::dlsym(handle_, "TestProvider_Record"));
      record_ = fn ? fn() : nullptr;
    }
    if (record_) {
      const std::string tag = record_->tag;
      *record_ = TestProviderRecord{};
      record_->tag = tag;
    }
  }
  ~LoadedProvider() {
    if (handle_) ::dlclose(handle_);
  }
  TestProviderRecord& rec() { return *record_; }

 private:
  void* handle_;
  TestProviderRecord* record_ = nullptr;
};

class KitMapiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    qputenv("AC_MAPI_LIBRARY", AC_TEST_MAPI_SYSTEM);
    attachment = QDir(dir.path()).filePath(QStringLiteral("Kreuzung Süd.kvm"));
    ASSERT_TRUE(testutil::WriteFile(attachment, "997"));
  }
  void TearDown() override {
    RegistryView::setInstance(nullptr);
    qunsetenv("AC_MAPI_LIBRARY");
  }
  QTemporaryDir dir;
  QString attachment;
  LoadedProvider system{AC_TEST_MAPI_SYSTEM};
};

struct DialogCase {
  bool showDialog;
  uint32_t flags;
};
void PrintTo(const DialogCase& c, std::ostream* os) {
  *os << (c.showDialog ? "WithDialog" : "WithoutDialog") << " flags " << c.flags;
}
class KitMapiDialogTest : public KitMapiTest, public ::testing::WithParamInterface<DialogCase> {};

TEST_P(KitMapiDialogTest, SendMailSimpleHandsOverTheMessage) {
  const bool ok = SendMailSimple(QStringLiteral(" service@kaltoren.de "), QString(),
                                 QStringLiteral("Überprüfung Ablaufchronistikdatei"),
                                 QStringLiteral("Zeile 1\rFirma: Müller"), attachment, GetParam().showDialog, 0);
  EXPECT_TRUE(ok);
  TestProviderRecord& r = system.rec();
  ASSERT_EQ(r.sendCalls, 1);
  EXPECT_EQ(r.flags, GetParam().flags);
  EXPECT_EQ(r.session, 0u);
  EXPECT_EQ(r.ui, 0u);
  EXPECT_TRUE(r.originatorNull);
  EXPECT_EQ(r.subject, "Überprüfung Ablaufchronistikdatei");
  EXPECT_EQ(r.note, "Zeile 1\rFirma: Müller\r\n");
  ASSERT_EQ(r.recips.size(), 1u);
  EXPECT_EQ(r.recips[0].recipClass, static_cast<uint32_t>(kMapiTo));
  EXPECT_EQ(r.recips[0].name, "service@kaltoren.de") << "an empty name shows the address";
  EXPECT_EQ(r.recips[0].address, "SMTP:service@kaltoren.de");
  ASSERT_EQ(r.files.size(), 1u);
  EXPECT_EQ(r.files[0].position, 0xFFFFFFFFu);
  EXPECT_EQ(r.files[0].path, QFile::encodeName(attachment).toStdString());
  EXPECT_TRUE(r.files[0].fileNameNull);
}

INSTANTIATE_TEST_SUITE_P(Dialog, KitMapiDialogTest,
                         ::testing::Values(DialogCase{true, kMapiLogonUi | kMapiDialog},
                                           DialogCase{false, kMapiLogonUi}),
                         [](const ::testing::TestParamInfo<DialogCase>& i) {
                           return std::string(i.param.showDialog ? "WithDialog" : "WithoutDialog");
                         });

TEST_F(KitMapiTest, BodyTextAndAttachmentPaths) {
  struct {
    const char* body;
    const char* handed;
  } cases[] = {{"a\r\nb\r\n", "a\r\nb\r\n"}, {"a\r", "a\r\r\n"}, {"", ""}};
  for (const auto& c : cases) {
    TKitEmail mail;
    mail.SetBodyText(QString::fromUtf8(c.body));
    EXPECT_EQ(mail.Body().toStdString(), c.handed) << c.body;
  }
  // A relative path goes as the full path; no attachment gives no file list.
  const QString previous = QDir::currentPath();
  QDir::setCurrent(dir.path());
  const bool sent = SendMailSimple(QStringLiteral("a@b.de"), QStringLiteral("Service"), QString(), QString(),
                                   QStringLiteral("Kreuzung Süd.kvm"), true, 0);
  QDir::setCurrent(previous);
  ASSERT_TRUE(sent);
  ASSERT_EQ(system.rec().files.size(), 1u);
  EXPECT_EQ(system.rec().files[0].path, QFile::encodeName(QFileInfo(attachment).absoluteFilePath()).toStdString());
  EXPECT_EQ(system.rec().recips[0].name, "Service");
  EXPECT_EQ(system.rec().note, "");
  ASSERT_TRUE(SendMailSimple(QStringLiteral("a@b.de"), QString(), QString(), QString(), QString(), true, 42));
  EXPECT_TRUE(system.rec().files.empty());
  EXPECT_EQ(system.rec().ui, 42u);
}

TEST_F(KitMapiTest, ResultCodesRaiseMapiErrors) {
  struct {
    uint32_t code;
    const char* message;
  } cases[] = {
      {2, "MAPI Error: (2) \"General MAPI failure\""},
      {7, "MAPI Error: (7) \"\""},
      {14, "MAPI Error: (14) \"Unknown recipient\""},
      {26, "MAPI Error: (26) \"Not supported\""},
      {99, "MAPI Error: (99) \"\""},
  };
  for (const auto& c : cases) {
    system.rec().result = c.code;
    try {
      SendMailSimple(QStringLiteral("a@b.de"), QString(), QString(), QString(), attachment, true, 0);
      ADD_FAILURE() << "no exception for " << c.code;
    } catch (const EKitMapiError& e) {
      EXPECT_EQ(e.ErrorCode(), static_cast<int>(c.code));
      EXPECT_EQ(e.message().toStdString(), c.message);
    }
  }
  // The user's cancelling is no error.
  system.rec().result = kMapiUserAbort;
  EXPECT_FALSE(SendMailSimple(QStringLiteral("a@b.de"), QString(), QString(), QString(), attachment, true, 0));
}

TEST_F(KitMapiTest, RefusedBeforeTheMailProgramIsCalled) {
  const auto code = [](const std::function<void()>& f) {
    try {
      f();
    } catch (const EKitMapiError& e) {
      return e.ErrorCode();
    }
    return -1;
  };
  EXPECT_EQ(code([&] {
              SendMailSimple(QStringLiteral("a@b.de"), QString(), QString(), QString(),
                             QDir(dir.path()).filePath(QStringLiteral("gone.kvm")), true, 0);
            }),
            kMapiAttachmentNotFound);
  EXPECT_EQ(code([&] { SendMailSimple(QString(), QString(), QString(), QString(), attachment, false, 0); }),
            kMapiInvalidRecips);
  EXPECT_EQ(code([&] {
              TKitEmail mail;
              mail.Send(false);
            }),
            kMapiInvalidRecips);
  EXPECT_EQ(system.rec().sendCalls, 0);
  // With the dialog, no recipient is allowed: the user picks one there.
  TKitEmail mail;
  EXPECT_TRUE(mail.Send(true));
  EXPECT_TRUE(system.rec().recips.empty());
}

TEST_F(KitMapiTest, NoClientOrIncompleteLibrary) {
  qputenv("AC_MAPI_LIBRARY", QFile::encodeName(QDir(dir.path()).filePath(QStringLiteral("none.so"))));
  try {
    SendMailSimple(QStringLiteral("a@b.de"), QString(), QString(), QString(), attachment, true, 0);
    ADD_FAILURE() << "no exception";
  } catch (const EKitMapiError& e) {
    EXPECT_EQ(e.message(), QStringLiteral("No Simple MAPI client installed, cannot send the message"));
  }
  qputenv("AC_MAPI_LIBRARY", AC_TEST_MAPI_INCOMPLETE);
  TKitEmail mail;
  try {
    mail.LoadClientLibrary();
    ADD_FAILURE() << "no exception";
  } catch (const EKitMapiError& e) {
    EXPECT_EQ(e.message(), QStringLiteral("Function \"MAPISendDocuments\" is not exported by client"));
  }
  EXPECT_FALSE(mail.ClientLoaded());
}

TEST_F(KitMapiTest, SystemFlagWinsOverTheDefaultProgram) {
  LoadedProvider client(AC_TEST_MAPI_CLIENT);
  MemoryRegistry reg;
  reg.setText(RegRoot::LocalMachine, kMessagingKey, QStringLiteral("MAPIX"), QStringLiteral("1"));
  reg.setText(RegRoot::LocalMachine, kMessagingKey, QStringLiteral("MAPI"), QStringLiteral("1"));
  reg.setText(RegRoot::LocalMachine, kClientsKey, QString(), QStringLiteral("Test Mail"));
  reg.setText(RegRoot::LocalMachine, kClientsKey + QStringLiteral("\\Other"), QString(), QStringLiteral("Other"));
  reg.setText(RegRoot::LocalMachine, kClientsKey + QStringLiteral("\\Test Mail"), QStringLiteral("DLLPath"),
              QString::fromUtf8(AC_TEST_MAPI_CLIENT));
  RegistryView::setInstance(&reg);
  {
    TKitEmail probe;
    ASSERT_EQ(probe.Clients.size(), 2u);
    EXPECT_EQ(probe.DefaultClientIndex, 1);
    EXPECT_FALSE(probe.Clients[0].IsValid);
    EXPECT_TRUE(probe.Clients[1].IsValid);
    EXPECT_TRUE(probe.SystemMapiFlag);
  }
  ASSERT_TRUE(SendMailSimple(QStringLiteral("a@b.de"), QString(), QString(), QString(), attachment, true, 0));
  EXPECT_EQ(system.rec().sendCalls, 1);
  EXPECT_EQ(client.rec().sendCalls, 0);

  // Without the flag the default program's library is used.
  reg.setText(RegRoot::LocalMachine, kMessagingKey, QStringLiteral("MAPI"), QStringLiteral("0"));
  ASSERT_TRUE(SendMailSimple(QStringLiteral("a@b.de"), QString(), QString(), QString(), attachment, true, 0));
  EXPECT_EQ(system.rec().sendCalls, 1);
  EXPECT_EQ(client.rec().sendCalls, 1);
}

TEST_F(KitMapiTest, ClientLibraryPathIsExpanded) {
  LoadedProvider client(AC_TEST_MAPI_CLIENT);
  const QFileInfo lib(QString::fromUtf8(AC_TEST_MAPI_CLIENT));
  qputenv("AC_TEST_MAPI_DIR", QFile::encodeName(lib.absolutePath()));
  MemoryRegistry reg;
  reg.setText(RegRoot::LocalMachine, kMessagingKey, QStringLiteral("MAPIX"), QStringLiteral("0"));
  reg.setText(RegRoot::LocalMachine, kClientsKey, QString(), QStringLiteral("Test"));
  reg.setText(RegRoot::LocalMachine, kClientsKey + QStringLiteral("\\Test"), QStringLiteral("DLLPath"),
              QStringLiteral("%AC_TEST_MAPI_DIR%/") + lib.fileName());
  RegistryView::setInstance(&reg);
  {
    TKitEmail probe;
    ASSERT_EQ(probe.Clients.size(), 1u);
    EXPECT_EQ(probe.Clients[0].LibraryPath, lib.absoluteFilePath());
    EXPECT_TRUE(probe.Clients[0].IsValid);
    EXPECT_TRUE(probe.ClientAvailable);
  }
  ASSERT_TRUE(SendMailSimple(QStringLiteral("a@b.de"), QString(), QString(), QString(), attachment, true, 0));
  EXPECT_EQ(client.rec().sendCalls, 1);
  qunsetenv("AC_TEST_MAPI_DIR");

  // No default program and no system library: no library to load.
  reg.setText(RegRoot::LocalMachine, kClientsKey, QString(), QStringLiteral("Missing"));
  EXPECT_THROW(SendMailSimple(QStringLiteral("a@b.de"), QString(), QString(), QString(), attachment, true, 0),
               EKitMapiError);
}

TEST_F(KitMapiTest, OpenSessionIsLoggedOffBeforeUnloading) {
  int unloads = 0;
  {
    TKitEmail mail;
    mail.BeforeUnloadClient = [&] { ++unloads; };
    mail.AddRecipient(QStringLiteral("a@b.de"));
    mail.LoadClientLibrary();
    mail.SessionHandle = 5;
    ASSERT_TRUE(mail.Send(true));
    EXPECT_EQ(system.rec().flags, static_cast<uint32_t>(kMapiDialog));
    EXPECT_EQ(system.rec().session, 5u);
  }
  EXPECT_EQ(system.rec().logoffCalls, 1);
  EXPECT_EQ(unloads, 1);
}

TEST(KitMapiErrorText, Table) {
  EXPECT_EQ(TKitSimpleMapi::GetMapiErrorText(1), QStringLiteral("User abort"));
  EXPECT_EQ(TKitSimpleMapi::GetMapiErrorText(11), QStringLiteral("A specified attachment was not found"));
  EXPECT_EQ(TKitSimpleMapi::GetMapiErrorText(21), QStringLiteral("A recipient was specified ambiguously"));
  EXPECT_EQ(TKitSimpleMapi::GetMapiErrorText(7), QString());
  EXPECT_EQ(TKitSimpleMapi::GetMapiErrorText(27), QString());
  EXPECT_EQ(TKitSimpleMapi::CheckMapiResult(0, false), 0u);
  EXPECT_EQ(TKitSimpleMapi::CheckMapiResult(1, true), 1u);
  EXPECT_THROW(TKitSimpleMapi::CheckMapiResult(1, false), EKitMapiError);
}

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

TEST_F(ProviderTest, HandsTheMessageToTheDesktopMailProgram) {
  Script(0);
  for (const bool dialog : {true, false}) {
    ASSERT_TRUE(SendMailSimple(QStringLiteral("service@kaltoren.de"), QString(),
                               QStringLiteral("Überprüfung Ablaufchronistikdatei"),
                               QStringLiteral("Zeile 1\r\rZeile 3"), attachment, dialog, 0));
    EXPECT_EQ(Args(), (std::vector<std::string>{"--utf8", "--subject", "Überprüfung Ablaufchronistikdatei", "--body",
                                                "Zeile 1\n\nZeile 3\n", "--attach", attachment.toStdString(),
                                                "service@kaltoren.de"}))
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

// Copies of a run that ended by a signal (a logout sends SIGTERM) are
// removed as at a normal end; the program still ends by the signal.
TEST_F(ProviderTest, CopiesAreRemovedWhenTheProgramIsEndedBySignal) {
  Script(0);
  const QString path = QDir(dir.path()).filePath(QStringLiteral("Kreuzung 'Süd'.kvm"));
  ASSERT_TRUE(testutil::WriteFile(path, "997 Süd"));
  for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(::strsignal(sig));
    QProcess p;
    p.start(QStringLiteral(AC_TEST_MAPI_HANDOFF), {QStringLiteral(AC_MAPI_PROVIDER), path, QStringLiteral("wait")});
    ASSERT_TRUE(p.waitForStarted(30000));
    QByteArray out;
    ASSERT_TRUE(testutil::PumpUntil(
        [&] {
          p.waitForReadyRead(0);
          out += p.readAllStandardOutput();
          return out.contains('\n');
        },
        30000));
    EXPECT_EQ(out, QByteArray("sent 0\n"));
    const QStringList before = QDir(tmp).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    ASSERT_EQ(before.size(), 1) << "the copy is there while the program runs";
    ASSERT_EQ(::kill(static_cast<pid_t>(p.processId()), sig), 0);
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitStatus(), QProcess::CrashExit) << "ended by the signal, not by a normal end";
    EXPECT_EQ(QDir(tmp).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
  }
}

// At start the copy folders of this user's runs that no longer run are
// removed; everything else in the folder stays.
TEST_F(ProviderTest, StaleCopyFoldersOfEndedRunsAreSwept) {
  const pid_t dead = testutil::EndedProcessId();
  ASSERT_GT(dead, 0);
  const std::string d = std::to_string(dead);
  const QDir base(tmp);
  struct Case {
    std::string name;
    bool removed;
  };
  const std::vector<Case> cases = {
      {"ablaufchronistik-" + d + "-abc123", true},
      {"ablaufchronistik-" + d + "-Xy9z0Q", true},
      {"ablaufchronistik-" + std::to_string(::getpid()) + "-abc123", false},  // this run
      {"ablaufchronistik-1-abc123", false},                                   // a running process
      {"ablaufchronistik-abc123", false},                                     // another form
      {"ablaufchronistik-" + d + "-abc", false},
      {"andere-" + d + "-abc123", false},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(base.mkpath(QString::fromStdString(c.name)));
    ASSERT_TRUE(testutil::WriteFile(base.filePath(QString::fromStdString(c.name + "/log.kvm")), "997"));
  }
  // A link with the name of a stale folder is not followed.
  const QString linked = QDir(dir.path()).filePath(QStringLiteral("linked"));
  ASSERT_TRUE(QDir().mkpath(linked));
  ASSERT_TRUE(testutil::WriteFile(linked + QStringLiteral("/keep.kvm"), "997"));
  const QString link = base.filePath(QString::fromStdString("ablaufchronistik-" + d + "-link00"));
  ASSERT_TRUE(QFile::link(linked, link));
  // A folder of another user stays (only root can make one here).
  const QString foreign = base.filePath(QString::fromStdString("ablaufchronistik-" + d + "-other0"));
  const bool root = ::getuid() == 0;
  if (root) {
    ASSERT_TRUE(base.mkpath(foreign));
    ASSERT_EQ(::chown(QFile::encodeName(foreign).constData(), 65534, 65534), 0);
  }

  handoffcopies::SweepStaleCopies();

  for (const Case& c : cases) {
    EXPECT_EQ(base.exists(QString::fromStdString(c.name)), !c.removed) << c.name;
  }
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_TRUE(QFileInfo::exists(linked + QStringLiteral("/keep.kvm")));
  if (root) {
    EXPECT_TRUE(QFileInfo::exists(foreign));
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
      EXPECT_EQ(got.attachments, std::vector<std::string>{attachment.toStdString()}) << got.raw;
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
  };
  const Case cases[] = {
      {"safe-named link to an unsafe name", d.filePath(QStringLiteral("link.kvm")), "997 Datei", false},
      {"linked folder with an unsafe name", d.filePath(QStringLiteral("safe-dir/log.kvm")), "997 Ordner", false},
      {"TMPDIR is a link to an unsafe name", d.filePath(QStringLiteral("Süd.kvm")), "997 Kopie", true},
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
      EXPECT_EQ(testutil::ReadFile(QString::fromStdString(handed)), c.content);
    }
  }
}

}  // namespace
