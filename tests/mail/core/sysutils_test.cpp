/*
 * Tests the mail core's system helpers. The error types fill "%s" and "%d" templates from an
 * argument list. The string helpers handle trailing text, C string lengths and leading
 * backslashes, and a routine expands environment references. File attributes are looked up with
 * "*" and "?" wildcards, and registry reads go through a swappable RegistryView instance. The
 * registry fixture installs an in-memory store in SetUp and removes it in TearDown, so free
 * functions such as IsRegKeyPresent read that store. The last test reads the settings file through
 * IniRegistry, both directly and as the view used when no instance is installed.
 */
#include "mail/core/sysutils.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <string>

#include "platform/core/settingsstore.h"
#include "tests/support/mail/memoryregistry.h"

namespace {

// Converts to std::string so EXPECT_EQ compares with plain literals and prints readable values
// when a check fails.
std::string S(const QString& q) { return q.toStdString(); }

TEST(KitErrorTest, FormatsMessagesAndKeepsTheCode) {
  // The one argument fills the single "%s". The escaped backslash is one character and appears
  // unchanged in the message.
  const EKitRegistryError reg(QStringLiteral("Unable to open key \"%s\" for read"), {QStringLiteral("A\\B")});
  EXPECT_EQ(S(reg.message()), "Unable to open key \"A\\B\" for read");
  // what() carries the same formatted text, so a handler catching std::exception sees the full
  // message.
  EXPECT_STREQ(reg.what(), "Unable to open key \"A\\B\" for read");

  // A null QString argument formats as empty text, which leaves nothing between the quotes. The
  // trailing 7 is the error code, kept apart from the message arguments.
  const EKitMapiError mapi(QStringLiteral("MAPI Error: (%d) \"%s\""), {7, QString()}, 7);
  EXPECT_EQ(S(mapi.message()), "MAPI Error: (7) \"\"");
  EXPECT_EQ(mapi.ErrorCode(), 7);
  // Without a code argument the error code is 0.
  EXPECT_EQ(EKitMapiError(QStringLiteral("No client")).ErrorCode(), 0);

  // "%%" gives one percent sign. Two arguments meet three placeholders: "x" fills the first "%s"
  // and 5 fills "%d", so the last "%s" stays literal.
  EXPECT_EQ(S(FormatKitMessage(QStringLiteral("100%% %s %d %s"), {QStringLiteral("x"), 5})), "100% x 5 %s");

  // All of them are caught as the family's base and as std::exception.
  try {
    // The umlaut must come back through what() byte for byte as the literal spells it.
    throw EKitMapiError(QStringLiteral("Fehler ä"));
  } catch (const EKitError& e) {
    EXPECT_STREQ(e.what(), "Fehler ä");
  }
}

TEST(StringUtilsTest, TrailingTextPCharsAndBackslash) {
  EXPECT_EQ(S(EnsureTrailingText(QStringLiteral("Text"), QStringLiteral("\r\n"))), "Text\r\n");
  // The suffix is appended only when it is missing, so text that already ends with it is
  // unchanged.
  EXPECT_EQ(S(EnsureTrailingText(QStringLiteral("Text\r\n"), QStringLiteral("\r\n"))), "Text\r\n");
  // Empty input becomes just the suffix.
  EXPECT_EQ(S(EnsureTrailingText(QString(), QStringLiteral("\\"))), "\\");
  // Only the whole suffix counts. "a\r" ends with part of "\r\n", yet the full "\r\n" is still
  // appended.
  EXPECT_EQ(S(EnsureTrailingText(QStringLiteral("a\r"), QStringLiteral("\r\n"))), "a\r\r\n");

  // An empty string maps to nullptr, while a non-empty one yields its own buffer, as the pointer
  // comparison on the next lines shows.
  EXPECT_EQ(GetPCharOrNil(std::string()), nullptr);
  const std::string abc = "abc";
  EXPECT_EQ(GetPCharOrNil(abc), abc.c_str());

  // The length-5 constructor keeps the embedded NUL, and trimming cuts at it, so "cd" is dropped.
  EXPECT_EQ(TrimToPCharLength(std::string("ab\0cd", 5)), "ab");
  EXPECT_EQ(TrimToPCharLength("abc"), "abc");
  // A string of only NULs trims to empty.
  EXPECT_EQ(TrimToPCharLength(std::string(4, '\0')), "");

  // A null pointer counts as length 0.
  EXPECT_EQ(GetPCharLength(nullptr), 0u);
  EXPECT_EQ(GetPCharLength(""), 0u);
  EXPECT_EQ(GetPCharLength("Hallo"), 5u);

  EXPECT_EQ(S(StripLeadingBackslash(QStringLiteral("\\SOFTWARE\\Clients"))), "SOFTWARE\\Clients");
  // Only one leading backslash is removed per call.
  EXPECT_EQ(S(StripLeadingBackslash(QStringLiteral("\\\\x"))), "\\x");  // one only
  EXPECT_EQ(S(StripLeadingBackslash(QStringLiteral("SOFTWARE"))), "SOFTWARE");
}

TEST(StringUtilsTest, ExpandsEnvironmentReferences) {
  // The second variable is unset so the table can check references to variables that do not exist.
  setenv("AC_TEST_DIR", "/opt/mail", 1);
  unsetenv("AC_TEST_UNSET");
  struct Case {
    const char* in;
    const char* want;
  } cases[] = {
      {"%AC_TEST_DIR%\\mapi.so", "/opt/mail\\mapi.so"},
      {"${AC_TEST_DIR}/lib", "/opt/mail/lib"},
      {"%AC_TEST_UNSET%/x", "%AC_TEST_UNSET%/x"},
      {"${AC_TEST_UNSET}", "${AC_TEST_UNSET}"},
      {"100% of %AC_TEST_DIR%", "100% of /opt/mail"},
      {"%%", "%%"},
      {"50%", "50%"},
      {"$AC_TEST_DIR", "$AC_TEST_DIR"},
      {"", ""},
  };
  // Both %NAME% and ${NAME} expand, and references to unset variables stay as written. A lone "%"
  // or "%%" and a bare $NAME are left alone, and the stray "%" after 100 does not swallow the
  // reference that follows it.
  for (const Case& c : cases) {
    QString text = QString::fromUtf8(c.in);
    // ExpandEnvVars edits the string in place.
    ExpandEnvVars(text);
    EXPECT_EQ(S(text), c.want) << c.in;
  }
}

TEST(FileUtilsTest, AttributesOfTheFirstMatchingEntry) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.filePath(QStringLiteral("log.kvm"));
  const QString hidden = dir.filePath(QStringLiteral(".hidden"));
  ASSERT_TRUE(QFile(file).open(QIODevice::WriteOnly));
  ASSERT_TRUE(QFile(hidden).open(QIODevice::WriteOnly));
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
  const QString readOnly = dir.filePath(QStringLiteral("ro.txt"));
  ASSERT_TRUE(QFile(readOnly).open(QIODevice::WriteOnly));
  // Only the owner may read, so the file counts as read-only. Each temporary QFile closes its file
  // at the end of its statement.
  ASSERT_TRUE(QFile::setPermissions(readOnly, QFileDevice::ReadOwner));

  // Every fixture here maps to exactly one attribute constant, not a combination.
  EXPECT_EQ(QueryFileAttributes(file), kFileAttributeNormal);
  // A leading dot makes an entry hidden.
  EXPECT_EQ(QueryFileAttributes(hidden), kFileAttributeHidden);
  EXPECT_EQ(QueryFileAttributes(dir.filePath(QStringLiteral("sub"))), kFileAttributeDirectory);
  EXPECT_EQ(QueryFileAttributes(readOnly), kFileAttributeReadOnly);
  // A wildcard path reports the attributes of the first entry that matches. "*.kvm" matches only
  // log.kvm here.
  EXPECT_EQ(QueryFileAttributes(dir.filePath(QStringLiteral("*.kvm"))), kFileAttributeNormal);
  // "l?g.KVM" finds log.kvm, so matching ignores case.
  EXPECT_EQ(QueryFileAttributes(dir.filePath(QStringLiteral("l?g.KVM"))), kFileAttributeNormal);
  EXPECT_EQ(QueryFileAttributes(dir.filePath(QStringLiteral("su*"))), kFileAttributeDirectory);
  // -1 means nothing matched; a pattern without hits and an empty path give it too.
  EXPECT_EQ(QueryFileAttributes(dir.filePath(QStringLiteral("missing"))), -1);
  EXPECT_EQ(QueryFileAttributes(dir.filePath(QStringLiteral("*.pdf"))), -1);
  EXPECT_EQ(QueryFileAttributes(QString()), -1);

  EXPECT_TRUE(IsFilePresent(file));
  // IsFilePresent is true for directories as well.
  EXPECT_TRUE(IsFilePresent(dir.path()));
  EXPECT_FALSE(IsFilePresent(dir.filePath(QStringLiteral("missing"))));
}

// A name may itself hold "*", "?" and brackets; only "*" and "?" are
// wildcards, and an entry of exactly that name is found first.
TEST(FileUtilsTest, NamesWithBracketsAndWildcardCharacters) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (const char* name : {"Kreuzung [Süd] ?.kvm", "log[1]*.kvm", "a[b].kvm", "x*y.kvm"})
    ASSERT_TRUE(QFile(dir.filePath(QString::fromUtf8(name))).open(QIODevice::WriteOnly)) << name;
  struct {
    const char* path;
    bool present;
  } cases[] = {
      {"Kreuzung [Süd] ?.kvm", true},  // the entry itself
      {"log[1]*.kvm", true},
      {"a[b].kvm", true},
      {"x*y.kvm", true},
      {"Kreuzung [Süd] *", true},  // "[" stands for itself
      {"log[1]?.kvm", true},       // "?" matches the "*" of the name
      {"a[b]?kvm", true},
      {"ab.kvm", false},  // no character class: "[b]" is no "b"
      {"a?.kvm", false},
      {"Kreuzung [Nord] ?.kvm", false},
  };
  // Both functions must agree for each case: kFileAttributeNormal when the entry is found, -1
  // otherwise.
  for (const auto& c : cases) {
    const QString path = dir.filePath(QString::fromUtf8(c.path));
    EXPECT_EQ(IsFilePresent(path), c.present) << c.path;
    EXPECT_EQ(QueryFileAttributes(path), c.present ? kFileAttributeNormal : -1) << c.path;
  }
}

// Installs a registry view for one test.
class RegistryTest : public ::testing::Test {
 protected:
  // The view is process-wide. TearDown runs before reg_ is destroyed and resets the view to
  // nullptr, so no dangling pointer is left and later tests get the default view back.
  void SetUp() override { RegistryView::setInstance(&reg_); }
  void TearDown() override { RegistryView::setInstance(nullptr); }
  MemoryRegistry reg_;
};

TEST_F(RegistryTest, ReadsKeysTextsAndSubkeys) {
  const QString mail = QStringLiteral("SOFTWARE\\Clients\\Mail");
  // An empty value name addresses the key's default value.
  reg_.setText(RegRoot::LocalMachine, mail, QString(), QStringLiteral("Thunderbird"));
  reg_.setText(RegRoot::LocalMachine, mail + QStringLiteral("\\Thunderbird"), QStringLiteral("DLLPath"),
               QStringLiteral("%ProgramFiles%\\mozMapi32.dll"));
  reg_.addKey(RegRoot::LocalMachine, mail + QStringLiteral("\\Outlook"));
  // A binary value under the name DLLPath lets the test check that non-text data is not read as
  // text.
  reg_.setBinary(RegRoot::LocalMachine, mail + QStringLiteral("\\Outlook"), QStringLiteral("DLLPath"));

  EXPECT_TRUE(IsRegKeyPresent(RegRoot::LocalMachine, mail));
  // Key lookup ignores case and a leading backslash.
  EXPECT_TRUE(IsRegKeyPresent(RegRoot::LocalMachine, QStringLiteral("\\software\\clients\\MAIL")));
  // Each root is a separate tree, so the same path under CurrentUser is absent.
  EXPECT_FALSE(IsRegKeyPresent(RegRoot::CurrentUser, mail));
  EXPECT_FALSE(IsRegKeyPresent(RegRoot::LocalMachine, mail + QStringLiteral("\\Opera")));

  const QString def = QStringLiteral("dflt");
  EXPECT_EQ(S(ReadRegTextOrDefault(RegRoot::LocalMachine, mail, QString(), def)), "Thunderbird");
  EXPECT_EQ(S(ReadRegTextOrDefault(RegRoot::LocalMachine, mail + QStringLiteral("\\Thunderbird"),
                                   QStringLiteral("DLLPath"), def)),
            "%ProgramFiles%\\mozMapi32.dll");
  // Not text, missing value, missing key: the default.
  EXPECT_EQ(S(ReadRegTextOrDefault(RegRoot::LocalMachine, mail + QStringLiteral("\\Outlook"), QStringLiteral("DLLPath"),
                                   def)),
            "dflt");
  EXPECT_EQ(S(ReadRegTextOrDefault(RegRoot::LocalMachine, mail, QStringLiteral("MAPI"), def)), "dflt");
  EXPECT_EQ(S(ReadRegTextOrDefault(RegRoot::CurrentUser, mail, QString(), def)), "dflt");

  // The list starts non-empty to show that ListRegSubKeys replaces its contents rather than
  // appending.
  QStringList list{QStringLiteral("old")};
  ListRegSubKeys(RegRoot::LocalMachine, mail, list);
  // Subkeys come back in the order their keys were created.
  EXPECT_EQ(list, (QStringList{QStringLiteral("Thunderbird"), QStringLiteral("Outlook")}));
  ListRegSubKeys(RegRoot::LocalMachine, mail + QStringLiteral("\\Outlook"), list);
  EXPECT_TRUE(list.isEmpty());
}

TEST_F(RegistryTest, ListingAMissingKeyRaisesAndClearsTheList) {
  QStringList list{QStringLiteral("old")};
  try {
    // A missing key throws EKitRegistryError, and the list is found empty afterwards.
    ListRegSubKeys(RegRoot::CurrentUser, QStringLiteral("SOFTWARE\\Nowhere"), list);
    FAIL() << "no exception";
  } catch (const EKitRegistryError& e) {
    EXPECT_EQ(S(e.message()), "Unable to open key \"SOFTWARE\\Nowhere\" for read");
  }
  EXPECT_TRUE(list.isEmpty());
}

TEST(IniRegistryTest, CurrentUserKeysAreGroupsOfTheSettingsFile) {
  // The settings file is removed first so values from earlier runs cannot leak in; it is removed
  // again at the end.
  QFile::remove(SettingsStore::filePath());
  {
    SettingsStore store(QStringLiteral("Software\\Kaltoren\\Ablaufchronistik\\V1.0"));
    store.writeString(QStringLiteral("Zähler 1"), QStringLiteral("100"));
    store.writeString(QStringLiteral("Name"), QStringLiteral("a, b"));
    // The write must reach the file before IniRegistry reads it. The store is also destroyed at
    // the end of this block.
    ASSERT_TRUE(store.flush());
  }
  const IniRegistry reg;  // the settings file
  const QString key = QStringLiteral("Software\\Kaltoren\\Ablaufchronistik\\V1.0");
  EXPECT_TRUE(reg.keyExists(RegRoot::CurrentUser, key));
  // A parent path counts as present, with or without a leading backslash.
  EXPECT_TRUE(reg.keyExists(RegRoot::CurrentUser, QStringLiteral("\\Software\\Kaltoren")));
  EXPECT_FALSE(reg.keyExists(RegRoot::CurrentUser, QStringLiteral("Software\\Other")));
  // Only CurrentUser maps to the settings file; LocalMachine finds nothing.
  EXPECT_FALSE(reg.keyExists(RegRoot::LocalMachine, key));
  // Value names with spaces or umlauts, and values with commas, come back unchanged.
  EXPECT_EQ(reg.readText(RegRoot::CurrentUser, key, QStringLiteral("Zähler 1")), QStringLiteral("100"));
  EXPECT_EQ(reg.readText(RegRoot::CurrentUser, key, QStringLiteral("Name")), QStringLiteral("a, b"));
  // A missing value gives std::nullopt, not an empty string.
  EXPECT_EQ(reg.readText(RegRoot::CurrentUser, key, QStringLiteral("Missing")), std::nullopt);
  // Only the next level down is listed, not the deeper version key.
  EXPECT_EQ(reg.subKeys(RegRoot::CurrentUser, QStringLiteral("Software\\Kaltoren")),
            QStringList{QStringLiteral("Ablaufchronistik")});
  // A root with no backing gives std::nullopt rather than an empty list.
  EXPECT_EQ(reg.subKeys(RegRoot::LocalMachine, key), std::nullopt);

  // The default view of the program is this one.
  EXPECT_EQ(S(ReadRegTextOrDefault(RegRoot::CurrentUser, key, QStringLiteral("Zähler 1"), QString())), "100");
  QFile::remove(SettingsStore::filePath());
}

}  // namespace
