#include "mail/core/sysutils.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <string>

#include "platform/core/settingsstore.h"

namespace {

std::string S(const QString& q) { return q.toStdString(); }

TEST(WindowsVersionNameTest, FollowsTheVersionTable) {
  using F = PlatformFamily;
  struct Case {
    F family;
    uint32_t major, minor;
    const char* servicePack;
    bool win10;
    const char* name;
    int generation;
  } cases[] = {
      {F::Windows9x, 4, 0, "", false, "Windows 95", 1},
      {F::Windows9x, 4, 10, "", false, "Windows 98", 1},
      {F::Windows9x, 4, 90, "", false, "Windows Me", 1},
      {F::WindowsNt, 3, 51, "", false, "Windows NT 3.51", 1},
      {F::WindowsNt, 4, 0, "", false, "Windows NT 4", 1},
      {F::WindowsNt, 5, 0, "", false, "Windows 2000", 1},
      {F::WindowsNt, 5, 1, "", false, "Windows XP", 1},
      {F::WindowsNt, 5, 2, "", false, "Windows .NET Server", 1},
      {F::WindowsNt, 6, 0, "", false, "Windows Vista", 2},
      {F::WindowsNt, 6, 1, "", false, "Windows 7", 2},
      {F::WindowsNt, 6, 2, "", false, "Windows 8", 2},
      {F::WindowsNt, 6, 2, "", true, "Windows 10", 2},
      {F::WindowsNt, 6, 3, "", false, "Unbekannte Version", 2},
      {F::WindowsNt, 6, 3, "", true, "Unbekannte Version", 2},
      {F::WindowsNt, 10, 0, "", true, "Unbekannte Version", 1},
      {F::WindowsNt, 4, 10, "", false, "Unbekannte Version", 1},  // a 9x number on NT
      {F::Windows9x, 4, 1, "", false, "Unbekannte Version", 1},
      {F::Windows9x, 6, 1, "", false, "Unbekannte Version", 1},  // generation 2 only on NT
      {F::Win32s, 4, 0, "", false, "Unbekannte Version", 1},
      {F::WindowsNt, 5, 1, "Service Pack 3", false, "Windows XP Service Pack 3", 1},
      {F::WindowsNt, 6, 2, "SP1", true, "Windows 10 SP1", 2},
      {F::WindowsNt, 7, 0, "SP1", false, "Unbekannte Version SP1", 1},
  };
  for (const Case& c : cases) {
    const WindowsVersionInfo info =
        WindowsVersionName(c.family, c.major, c.minor, QString::fromLatin1(c.servicePack), c.win10);
    EXPECT_EQ(S(info.name), c.name) << c.major << "." << c.minor;
    EXPECT_EQ(info.generation, c.generation) << c.major << "." << c.minor;
  }
}

TEST(WindowsVersionNameTest, Windows10IsTheBuildNumberBehindVersion63) {
  const std::optional<QString> none;
  struct Case {
    std::optional<QString> version, build;
    bool want;
  } cases[] = {
      {QStringLiteral("6.3"), QStringLiteral("10239"), false},
      {QStringLiteral("6.3"), QStringLiteral("10240"), true},
      {QStringLiteral("6.3"), QStringLiteral("22631"), true},
      {QStringLiteral("6.3"), QStringLiteral("9600"), false},
      {QStringLiteral("6.3"), QStringLiteral("abc"), false},
      {QStringLiteral("6.3"), none, false},
      {QStringLiteral("6.2"), QStringLiteral("10240"), false},
      {QStringLiteral("10.0"), QStringLiteral("19045"), false},
      {QStringLiteral("10240"), QStringLiteral("10240"), false},
      {none, QStringLiteral("10240"), false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsWindows10OrLater(c.version, c.build), c.want)
        << S(c.version.value_or("-")) << " " << S(c.build.value_or("-"));
}

TEST(SystemNameTest, TakesPrettyNameElseTheKernel) {
  struct Case {
    const char* osRelease;
    const char* kernel;
    const char* release;
    const char* want;
  } cases[] = {
      {"NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nID=debian\n", "Linux", "6.1.0",
       "Debian GNU/Linux 12 (bookworm)"},
      {"PRETTY_NAME='Arch Linux'\n", "Linux", "6.9", "Arch Linux"},
      {"PRETTY_NAME=Gentoo\n", "Linux", "6.9", "Gentoo"},
      {"PRETTY_NAME=\"Say \\\"hi\\\"\"\n", "Linux", "6.9", "Say \"hi\""},
      {"NAME=Foo\n", "Linux", "6.1.0-18-amd64", "Linux 6.1.0-18-amd64"},
      {"PRETTY_NAME=\"\"\n", "Linux", "6.1", "Linux 6.1"},
      {"", "", "", "Unbekannte Version"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(
        S(SystemNameFrom(QString::fromUtf8(c.osRelease), QString::fromUtf8(c.kernel), QString::fromUtf8(c.release))),
        c.want);
}

TEST(SystemNameTest, RunningSystemHasANameAndGenerationOne) {
  const QString name = GetWindowsVersionName();
  EXPECT_FALSE(name.isEmpty());
  EXPECT_NE(S(name), "Unbekannte Version");  // every Linux has uname
  EXPECT_EQ(OsGeneration(), 1);
}

TEST(KitErrorTest, FormatsMessagesAndKeepsTheCode) {
  const EKitRegistryError reg(QStringLiteral("Unable to open key \"%s\" for read"), {QStringLiteral("A\\B")});
  EXPECT_EQ(S(reg.message()), "Unable to open key \"A\\B\" for read");
  EXPECT_STREQ(reg.what(), "Unable to open key \"A\\B\" for read");

  const EKitMapiError mapi(QStringLiteral("MAPI Error: (%d) \"%s\""), {7, QString()}, 7);
  EXPECT_EQ(S(mapi.message()), "MAPI Error: (7) \"\"");
  EXPECT_EQ(mapi.ErrorCode(), 7);
  EXPECT_EQ(EKitMapiError(QStringLiteral("No client")).ErrorCode(), 0);

  EXPECT_EQ(S(FormatKitMessage(QStringLiteral("100%% %s %d %s"), {QStringLiteral("x"), 5})), "100% x 5 %s");

  // All of them are caught as the family's base and as std::exception.
  try {
    throw EKitMapiError(QStringLiteral("Fehler ä"));
  } catch (const EKitError& e) {
    EXPECT_STREQ(e.what(), "Fehler ä");
  }
}

TEST(StringUtilsTest, TrailingTextPCharsAndBackslash) {
  EXPECT_EQ(S(EnsureTrailingText(QStringLiteral("Text"), QStringLiteral("\r\n"))), "Text\r\n");
  EXPECT_EQ(S(EnsureTrailingText(QStringLiteral("Text\r\n"), QStringLiteral("\r\n"))), "Text\r\n");
  EXPECT_EQ(S(EnsureTrailingText(QString(), QStringLiteral("\\"))), "\\");
  EXPECT_EQ(S(EnsureTrailingText(QStringLiteral("a\r"), QStringLiteral("\r\n"))), "a\r\r\n");

  EXPECT_EQ(GetPCharOrNil(std::string()), nullptr);
  const std::string abc = "abc";
  EXPECT_EQ(GetPCharOrNil(abc), abc.c_str());

  EXPECT_EQ(TrimToPCharLength(std::string("ab\0cd", 5)), "ab");
  EXPECT_EQ(TrimToPCharLength("abc"), "abc");
  EXPECT_EQ(TrimToPCharLength(std::string(4, '\0')), "");

  EXPECT_EQ(GetPCharLength(nullptr), 0u);
  EXPECT_EQ(GetPCharLength(""), 0u);
  EXPECT_EQ(GetPCharLength("Hallo"), 5u);

  EXPECT_EQ(S(StripLeadingBackslash(QStringLiteral("\\SOFTWARE\\Clients"))), "SOFTWARE\\Clients");
  EXPECT_EQ(S(StripLeadingBackslash(QStringLiteral("\\\\x"))), "\\x");  // one only
  EXPECT_EQ(S(StripLeadingBackslash(QStringLiteral("SOFTWARE"))), "SOFTWARE");
}

TEST(StringUtilsTest, ExpandsEnvironmentReferences) {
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
  for (const Case& c : cases) {
    QString text = QString::fromUtf8(c.in);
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
  ASSERT_TRUE(QFile::setPermissions(readOnly, QFileDevice::ReadOwner));

  EXPECT_EQ(QueryFileAttributes(file), kFileAttributeNormal);
  EXPECT_EQ(QueryFileAttributes(hidden), kFileAttributeHidden);
  EXPECT_EQ(QueryFileAttributes(dir.filePath(QStringLiteral("sub"))), kFileAttributeDirectory);
  EXPECT_EQ(QueryFileAttributes(readOnly), kFileAttributeReadOnly);
  EXPECT_EQ(QueryFileAttributes(dir.filePath(QStringLiteral("*.kvm"))), kFileAttributeNormal);
  EXPECT_EQ(QueryFileAttributes(dir.filePath(QStringLiteral("l?g.KVM"))), kFileAttributeNormal);
  EXPECT_EQ(QueryFileAttributes(dir.filePath(QStringLiteral("su*"))), kFileAttributeDirectory);
  EXPECT_EQ(QueryFileAttributes(dir.filePath(QStringLiteral("missing"))), -1);
  EXPECT_EQ(QueryFileAttributes(dir.filePath(QStringLiteral("*.pdf"))), -1);
  EXPECT_EQ(QueryFileAttributes(QString()), -1);

  EXPECT_TRUE(IsFilePresent(file));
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
  for (const auto& c : cases) {
    const QString path = dir.filePath(QString::fromUtf8(c.path));
    EXPECT_EQ(IsFilePresent(path), c.present) << c.path;
    EXPECT_EQ(QueryFileAttributes(path), c.present ? kFileAttributeNormal : -1) << c.path;
  }
}

TEST(CurrentDirectoryTest, IsTheProcessDirectory) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString before = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(dir.path()));
  EXPECT_EQ(QDir(GetCurrentDirectoryPath()).canonicalPath(), QDir(dir.path()).canonicalPath());
  QDir::setCurrent(before);
}

// Installs a registry view for one test.
class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override { RegistryView::setInstance(&reg_); }
  void TearDown() override { RegistryView::setInstance(nullptr); }
  MemoryRegistry reg_;
};

TEST_F(RegistryTest, ReadsKeysTextsAndSubkeys) {
  const QString mail = QStringLiteral("SOFTWARE\\Clients\\Mail");
  reg_.setText(RegRoot::LocalMachine, mail, QString(), QStringLiteral("Thunderbird"));
  reg_.setText(RegRoot::LocalMachine, mail + QStringLiteral("\\Thunderbird"), QStringLiteral("DLLPath"),
               QStringLiteral("%ProgramFiles%\\mozMapi32.dll"));
  reg_.addKey(RegRoot::LocalMachine, mail + QStringLiteral("\\Outlook"));
  reg_.setBinary(RegRoot::LocalMachine, mail + QStringLiteral("\\Outlook"), QStringLiteral("DLLPath"));

  EXPECT_TRUE(IsRegKeyPresent(RegRoot::LocalMachine, mail));
  EXPECT_TRUE(IsRegKeyPresent(RegRoot::LocalMachine, QStringLiteral("\\software\\clients\\MAIL")));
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

  QStringList list{QStringLiteral("old")};
  ListRegSubKeys(RegRoot::LocalMachine, mail, list);
  EXPECT_EQ(list, (QStringList{QStringLiteral("Thunderbird"), QStringLiteral("Outlook")}));
  ListRegSubKeys(RegRoot::LocalMachine, mail + QStringLiteral("\\Outlook"), list);
  EXPECT_TRUE(list.isEmpty());
}

TEST_F(RegistryTest, ListingAMissingKeyRaisesAndClearsTheList) {
  QStringList list{QStringLiteral("old")};
  try {
    ListRegSubKeys(RegRoot::CurrentUser, QStringLiteral("SOFTWARE\\Nowhere"), list);
    FAIL() << "no exception";
  } catch (const EKitRegistryError& e) {
    EXPECT_EQ(S(e.message()), "Unable to open key \"SOFTWARE\\Nowhere\" for read");
  }
  EXPECT_TRUE(list.isEmpty());
}

TEST(IniRegistryTest, CurrentUserKeysAreGroupsOfTheSettingsFile) {
  QFile::remove(SettingsStore::filePath());
  {
    SettingsStore store(QStringLiteral("Software\\Kaltoren\\Ablaufchronistik\\V1.0"));
    store.writeString(QStringLiteral("Zähler 1"), QStringLiteral("100"));
    store.writeString(QStringLiteral("Name"), QStringLiteral("a, b"));
    ASSERT_TRUE(store.flush());
  }
  const IniRegistry reg;  // the settings file
  const QString key = QStringLiteral("Software\\Kaltoren\\Ablaufchronistik\\V1.0");
  EXPECT_TRUE(reg.keyExists(RegRoot::CurrentUser, key));
  EXPECT_TRUE(reg.keyExists(RegRoot::CurrentUser, QStringLiteral("\\Software\\Kaltoren")));
  EXPECT_FALSE(reg.keyExists(RegRoot::CurrentUser, QStringLiteral("Software\\Other")));
  EXPECT_FALSE(reg.keyExists(RegRoot::LocalMachine, key));
  EXPECT_EQ(reg.readText(RegRoot::CurrentUser, key, QStringLiteral("Zähler 1")), QStringLiteral("100"));
  EXPECT_EQ(reg.readText(RegRoot::CurrentUser, key, QStringLiteral("Name")), QStringLiteral("a, b"));
  EXPECT_EQ(reg.readText(RegRoot::CurrentUser, key, QStringLiteral("Missing")), std::nullopt);
  EXPECT_EQ(reg.subKeys(RegRoot::CurrentUser, QStringLiteral("Software\\Kaltoren")),
            QStringList{QStringLiteral("Ablaufchronistik")});
  EXPECT_EQ(reg.subKeys(RegRoot::LocalMachine, key), std::nullopt);

  // The default view of the program is this one.
  EXPECT_EQ(S(ReadRegTextOrDefault(RegRoot::CurrentUser, key, QStringLiteral("Zähler 1"), QString())), "100");
  QFile::remove(SettingsStore::filePath());
}

}  // namespace
