/*
 * Tests sending mail through Simple MAPI against test provider libraries loaded with dlopen. The
 * fixture points AC_MAPI_LIBRARY at the system test provider. Each test then sends through
 * SendMailSimple or TKitEmail and checks the provider's record of what it was handed.
 * LoadedProvider opens its own handle to a provider and resets that provider's record. Registry
 * tests install a MemoryRegistry through RegistryView::setInstance, and TearDown clears it along
 * with the environment variable.
 */
#include "mail/core/kitmapi.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstring>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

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
  // EXPECT rather than ASSERT because a constructor cannot return early; on failure dlerror's text
  // is attached to the message.
  explicit LoadedProvider(const char* path) : handle_(::dlopen(path, RTLD_NOW | RTLD_LOCAL)) {
    EXPECT_NE(handle_, nullptr) << ::dlerror();
    if (handle_) {
      auto fn = reinterpret_cast<TestProviderRecordFn>(::dlsym(handle_, "TestProvider_Record"));
      record_ = fn ? fn() : nullptr;
    }
    // Every recorded field goes back to its default except the tag, which is copied back, so
    // counts such as sendCalls start from zero for each LoadedProvider.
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

// The member `system` is built before SetUp runs, so every test starts with a freshly reset record
// of the system provider.
class KitMapiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    // Makes the code under test load the system test provider unless registry data chosen by a
    // test says otherwise.
    qputenv("AC_MAPI_LIBRARY", AC_TEST_MAPI_SYSTEM);
    // The attachment name holds a space and a non-ASCII letter, so the path checks below also
    // cover QFile::encodeName.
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

// showDialog is the argument given to SendMailSimple, and flags is the value the provider must
// then receive.
struct DialogCase {
  bool showDialog;
  uint32_t flags;
};
// Lets gtest print the parameter readably in failure messages.
void PrintTo(const DialogCase& c, std::ostream* os) {
  *os << (c.showDialog ? "WithDialog" : "WithoutDialog") << " flags " << c.flags;
}
class KitMapiDialogTest : public KitMapiTest, public ::testing::WithParamInterface<DialogCase> {};

TEST_P(KitMapiDialogTest, SendMailSimpleHandsOverTheMessage) {
  // The recipient carries surrounding spaces; the record below expects them trimmed in both the
  // name and the address.
  const bool ok = SendMailSimple(QStringLiteral(" service@kaltoren.de "), QString(),
                                 QStringLiteral("Überprüfung Ablaufchronistikdatei"),
                                 QStringLiteral("Zeile 1\rFirma: Müller"), attachment, GetParam().showDialog, 0);
  EXPECT_TRUE(ok);
  TestProviderRecord& r = system.rec();
  ASSERT_EQ(r.sendCalls, 1);
  EXPECT_EQ(r.flags, GetParam().flags);
  // SendMailSimple opens no session of its own, and ui equals its last argument, 0 here; the
  // second test passes 42.
  EXPECT_EQ(r.session, 0u);
  EXPECT_EQ(r.ui, 0u);
  EXPECT_TRUE(r.originatorNull);
  EXPECT_EQ(r.subject, "Überprüfung Ablaufchronistikdatei");
  // A body that does not end in "\r\n" gets it appended, and a lone "\r" inside is kept as it is.
  EXPECT_EQ(r.note, "Zeile 1\rFirma: Müller\r\n");
  ASSERT_EQ(r.recips.size(), 1u);
  EXPECT_EQ(r.recips[0].recipClass, static_cast<uint32_t>(kMapiTo));
  EXPECT_EQ(r.recips[0].name, "service@kaltoren.de") << "an empty name shows the address";
  EXPECT_EQ(r.recips[0].address, "SMTP:service@kaltoren.de");
  ASSERT_EQ(r.files.size(), 1u);
  // The file name stays null, so the provider has only the encoded path to go on.
  EXPECT_EQ(r.files[0].position, 0xFFFFFFFFu);
  EXPECT_EQ(r.files[0].path, QFile::encodeName(attachment).toStdString());
  EXPECT_TRUE(r.files[0].fileNameNull);
}

// The dialog case adds kMapiDialog to kMapiLogonUi; without the dialog only kMapiLogonUi is
// passed.
INSTANTIATE_TEST_SUITE_P(Dialog, KitMapiDialogTest,
                         ::testing::Values(DialogCase{true, kMapiLogonUi | kMapiDialog},
                                           DialogCase{false, kMapiLogonUi}),
                         [](const ::testing::TestParamInfo<DialogCase>& i) {
                           // The names become the test suffixes WithDialog and WithoutDialog.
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
  // The relative name "Kreuzung Süd.kvm" resolves against the temporary directory only while it is
  // the current directory.
  QDir::setCurrent(dir.path());
  const bool sent = SendMailSimple(QStringLiteral("a@b.de"), QStringLiteral("Service"), QString(), QString(),
                                   QStringLiteral("Kreuzung Süd.kvm"), true, 0);
  // Restored before any ASSERT, because a failing assert returns at once and would leave the
  // process in the temporary directory.
  QDir::setCurrent(previous);
  ASSERT_TRUE(sent);
  ASSERT_EQ(system.rec().files.size(), 1u);
  EXPECT_EQ(system.rec().files[0].path, QFile::encodeName(QFileInfo(attachment).absoluteFilePath()).toStdString());
  EXPECT_EQ(system.rec().recips[0].name, "Service");
  EXPECT_EQ(system.rec().note, "");
  // The last argument, 42, must arrive unchanged as the provider's ui value.
  ASSERT_TRUE(SendMailSimple(QStringLiteral("a@b.de"), QString(), QString(), QString(), QString(), true, 42));
  EXPECT_TRUE(system.rec().files.empty());
  EXPECT_EQ(system.rec().ui, 42u);
}

// Codes without a text, such as 7 and 99, still throw, and the message then shows empty quotes.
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
    // The provider returns this result from its send call, so each loop pass checks how the code
    // maps into EKitMapiError.
    system.rec().result = c.code;
    try {
      SendMailSimple(QStringLiteral("a@b.de"), QString(), QString(), QString(), attachment, true, 0);
      // ADD_FAILURE rather than FAIL so the remaining codes are still checked.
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
  // Returns the error code of a thrown EKitMapiError, or -1 when nothing was thrown.
  const auto code = [](const std::function<void()>& f) {
    try {
      f();
    } catch (const EKitMapiError& e) {
      return e.ErrorCode();
    }
    return -1;
  };
  // A missing attachment file is refused with kMapiAttachmentNotFound.
  EXPECT_EQ(code([&] {
              SendMailSimple(QStringLiteral("a@b.de"), QString(), QString(), QString(),
                             QDir(dir.path()).filePath(QStringLiteral("gone.kvm")), true, 0);
            }),
            kMapiAttachmentNotFound);
  // A null recipient without the dialog is refused, both through SendMailSimple and through an
  // empty TKitEmail.
  EXPECT_EQ(code([&] { SendMailSimple(QString(), QString(), QString(), QString(), attachment, false, 0); }),
            kMapiInvalidRecips);
  EXPECT_EQ(code([&] {
              TKitEmail mail;
              mail.Send(false);
            }),
            kMapiInvalidRecips);
  // None of the three refused calls reached the provider.
  EXPECT_EQ(system.rec().sendCalls, 0);
  // With the dialog, no recipient is allowed: the user picks one there.
  TKitEmail mail;
  EXPECT_TRUE(mail.Send(true));
  EXPECT_TRUE(system.rec().recips.empty());
}

TEST_F(KitMapiTest, NoClientOrIncompleteLibrary) {
  // Points at a library that does not exist in the temporary directory.
  qputenv("AC_MAPI_LIBRARY", QFile::encodeName(QDir(dir.path()).filePath(QStringLiteral("none.so"))));
  try {
    SendMailSimple(QStringLiteral("a@b.de"), QString(), QString(), QString(), attachment, true, 0);
    ADD_FAILURE() << "no exception";
  } catch (const EKitMapiError& e) {
    EXPECT_EQ(e.message(), QStringLiteral("No Simple MAPI client installed, cannot send the message"));
  }
  // The incomplete provider lacks MAPISendDocuments, so loading fails and names that function.
  qputenv("AC_MAPI_LIBRARY", AC_TEST_MAPI_INCOMPLETE);
  TKitEmail mail;
  try {
    mail.LoadClientLibrary();
    ADD_FAILURE() << "no exception";
  } catch (const EKitMapiError& e) {
    EXPECT_EQ(e.message(), QStringLiteral("Function \"MAPISendDocuments\" is not exported by client"));
  }
  // A failed load leaves no client loaded.
  EXPECT_FALSE(mail.ClientLoaded());
}

// Both MAPIX and MAPI are "1", and the default program "Test Mail" has a DLLPath while "Other" has
// none.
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
    // Probed in its own scope so this object is gone before the send below builds its own.
    TKitEmail probe;
    // Both clients are listed; only the one with DLLPath is valid, and it is the default at index
    // 1.
    ASSERT_EQ(probe.Clients.size(), 2u);
    EXPECT_EQ(probe.DefaultClientIndex, 1);
    EXPECT_FALSE(probe.Clients[0].IsValid);
    EXPECT_TRUE(probe.Clients[1].IsValid);
    EXPECT_TRUE(probe.SystemMapiFlag);
  }
  // With SystemMapiFlag set, the send goes to the system provider, not to the default program's
  // library.
  ASSERT_TRUE(SendMailSimple(QStringLiteral("a@b.de"), QString(), QString(), QString(), attachment, true, 0));
  EXPECT_EQ(system.rec().sendCalls, 1);
  EXPECT_EQ(client.rec().sendCalls, 0);

  // Without the flag the default program's library is used.
  reg.setText(RegRoot::LocalMachine, kMessagingKey, QStringLiteral("MAPI"), QStringLiteral("0"));
  ASSERT_TRUE(SendMailSimple(QStringLiteral("a@b.de"), QString(), QString(), QString(), attachment, true, 0));
  EXPECT_EQ(system.rec().sendCalls, 1);
  EXPECT_EQ(client.rec().sendCalls, 1);
}

// The DLLPath holds %AC_TEST_MAPI_DIR%, which must be replaced by that environment variable's
// value before the library is loaded.
TEST_F(KitMapiTest, ClientLibraryPathIsExpanded) {
  LoadedProvider client(AC_TEST_MAPI_CLIENT);
  const QFileInfo lib(QString::fromUtf8(AC_TEST_MAPI_CLIENT));
  qputenv("AC_TEST_MAPI_DIR", QFile::encodeName(lib.absolutePath()));
  MemoryRegistry reg;
  // MAPIX is "0", so only the registered program's library can serve the send.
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

// The destructor must log off an open session once and then run BeforeUnloadClient once before the
// library goes.
TEST_F(KitMapiTest, OpenSessionIsLoggedOffBeforeUnloading) {
  int unloads = 0;
  {
    TKitEmail mail;
    mail.BeforeUnloadClient = [&] { ++unloads; };
    mail.AddRecipient(QStringLiteral("a@b.de"));
    mail.LoadClientLibrary();
    // A session handle set by hand is passed through as the provider's session.
    mail.SessionHandle = 5;
    ASSERT_TRUE(mail.Send(true));
    // With a session already open, only kMapiDialog is passed, without kMapiLogonUi.
    EXPECT_EQ(system.rec().flags, static_cast<uint32_t>(kMapiDialog));
    EXPECT_EQ(system.rec().session, 5u);
  }
  EXPECT_EQ(system.rec().logoffCalls, 1);
  EXPECT_EQ(unloads, 1);
}

// Codes 7 and 27 have no text; CheckMapiResult returns the code, lets code 1 through only when its
// second argument is true, and otherwise throws for it.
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

}  // namespace
