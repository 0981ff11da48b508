/*
 * Checks the platform helpers that name the operating system and report the process directory.
 * Windows version naming is a pure function of family, version numbers, service-pack text and a
 * Windows-10 flag, so tables of rows drive it without a real system. The Linux name is likewise
 * derived from os-release text, with the kernel name and release as the fallback. The last two
 * tests touch the live process: one asks for the running system's name, the other changes the
 * current directory and then restores it.
 */
#include "platform/core/systeminfo.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <optional>
#include <string>

namespace {

// Converting to std::string lets EXPECT_EQ compare against the C strings in the tables and print
// readable values when a comparison fails.
std::string S(const QString& q) { return q.toStdString(); }

TEST(WindowsVersionNameTest, FollowsTheVersionTable) {
  using F = PlatformFamily;
  // Each row is one call to WindowsVersionName. Family, major and minor version, service-pack text
  // and the Windows-10 flag go in; the expected name and generation come out.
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
  // Per the rows, the Windows-10 flag changes the name only at 6.2, where Windows 8 becomes
  // Windows 10. At 6.3 and 10.0 the result is the fallback name. A non-empty service pack is
  // appended after one space, even to the fallback name.
  for (const Case& c : cases) {
    const WindowsVersionInfo info =
        WindowsVersionName(c.family, c.major, c.minor, QString::fromLatin1(c.servicePack), c.win10);
    // The version is streamed into the failure message so a failing row can be told apart within
    // the loop.
    EXPECT_EQ(S(info.name), c.name) << c.major << "." << c.minor;
    EXPECT_EQ(info.generation, c.generation) << c.major << "." << c.minor;
  }
}

TEST(WindowsVersionNameTest, Windows10IsTheBuildNumberBehindVersion63) {
  const std::optional<QString> none;
  // Per the rows, only the version text exactly "6.3" together with a numeric build of at least
  // 10240 counts as Windows 10 or later. A build of 10239, a non-numeric build, a missing value or
  // any other version text gives false.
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
  // value_or("-") keeps missing optionals printable in the failure message.
  for (const Case& c : cases)
    EXPECT_EQ(IsWindows10OrLater(c.version, c.build), c.want)
        << S(c.version.value_or("-")) << " " << S(c.build.value_or("-"));
}

TEST(SystemNameTest, TakesPrettyNameElseTheKernel) {
  // PRETTY_NAME may be double-quoted, single-quoted or bare, and backslash escapes inside double
  // quotes are undone. When the key is missing or empty, the name is the kernel name and release
  // joined by one space; with all three inputs empty, the fallback name results.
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

TEST(SystemNameTest, RunningSystemHasAName) {
  // This runs on the live system, so the inequality below holds only where a kernel name is
  // available, as on Linux.
  const QString name = GetWindowsVersionName();
  EXPECT_FALSE(name.isEmpty());
  EXPECT_NE(S(name), "Unbekannte Version");  // every Linux has uname
}

TEST(CurrentDirectoryTest, IsTheProcessDirectory) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The previous directory is kept so that later tests in this process do not run inside the
  // temporary directory, which is removed when dir goes out of scope.
  const QString before = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(dir.path()));
  // Both sides are canonicalized so that symbolic links in the temporary path do not make equal
  // directories compare unequal.
  EXPECT_EQ(QDir(GetCurrentDirectoryPath()).canonicalPath(), QDir(dir.path()).canonicalPath());
  // This line is reached even when the EXPECT above fails, since EXPECT_EQ does not return early.
  // Only the ASSERTs abort, and they do so before the directory changes.
  QDir::setCurrent(before);
}

}  // namespace
