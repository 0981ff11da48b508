/*
 * Builds a display name for the operating system and reads the current folder. WindowsVersionName
 * maps a platform family and major/minor version to a name and generation, with IsWindows10OrLater
 * settling the one case the numbers cannot. SystemNameFrom and GetWindowsVersionName give the name
 * on this system: PRETTY_NAME from an os-release file, else kernel name and release from uname.
 * GetCurrentDirectoryPath grows its buffer until getcwd fits.
 */
#include "platform/core/systeminfo.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <QFile>
#include <QStringList>
#include <cerrno>
#include <vector>

#include "platform/core/bytes.h"
#include "platform/core/cp1252.h"

// ---------------------------------------------------------------------------
// Operating-system name

namespace {
const QString kUnknownVersion = QStringLiteral("Unbekannte Version");
}  // namespace

WindowsVersionInfo WindowsVersionName(PlatformFamily family, uint32_t major, uint32_t minor, const QString& servicePack,
                                      bool isWindows10) {
  struct Row {
    PlatformFamily family;
    uint32_t major, minor;
    const char* name;
  };
  static const Row kTable[] = {
      {PlatformFamily::Windows9x, 4, 0, "Windows 95"},    {PlatformFamily::Windows9x, 4, 10, "Windows 98"},
      {PlatformFamily::Windows9x, 4, 90, "Windows Me"},   {PlatformFamily::WindowsNt, 3, 51, "Windows NT 3.51"},
      {PlatformFamily::WindowsNt, 4, 0, "Windows NT 4"},  {PlatformFamily::WindowsNt, 5, 0, "Windows 2000"},
      {PlatformFamily::WindowsNt, 5, 1, "Windows XP"},    {PlatformFamily::WindowsNt, 5, 2, "Windows .NET Server"},
      {PlatformFamily::WindowsNt, 6, 0, "Windows Vista"}, {PlatformFamily::WindowsNt, 6, 1, "Windows 7"},
  };
  WindowsVersionInfo info;
  info.name = kUnknownVersion;
  info.generation = 1;
  // Generation is 2 only for NT major 6. For example, NT 5.1 gives "Windows XP" with generation 1.
  if (family == PlatformFamily::WindowsNt && major == 6) info.generation = 2;
  for (const Row& r : kTable) {
    // A version with no row keeps kUnknownVersion.
    if (r.family == family && r.major == major && r.minor == minor) info.name = QString::fromLatin1(r.name);
  }
  // The table has no 6.2 row, so this check alone chooses between the two names.
  if (family == PlatformFamily::WindowsNt && major == 6 && minor == 2)
    info.name = isWindows10 ? QStringLiteral("Windows 10") : QStringLiteral("Windows 8");
  // The service pack is appended after a space, for example "Windows 7" becomes "Windows 7 SP1".
  if (!servicePack.isEmpty()) info.name += QLatin1Char(' ') + servicePack;
  return info;
}

bool IsWindows10OrLater(const std::optional<QString>& currentVersion,
                        const std::optional<QString>& currentBuildNumber) {
  // Windows 10 and later still report "6.3" as their version; only the
  // build number tells them apart.
  if (!currentVersion || *currentVersion != QLatin1String("6.3") || !currentBuildNumber) return false;
  // A build number that is not numeric reads as 0 and so gives false.
  return bytes::ToIntDef(cp1252::FromQString(*currentBuildNumber), 0) >= 10240;
}

namespace {
// The value of one assignment of an os-release file: quotes removed, the
// escapes of a double-quoted value resolved.
QString OsReleaseValue(const QString& raw) {
  const QString v = raw.trimmed();
  // Single-quoted values are taken literally; escapes are resolved only inside double quotes.
  if (v.size() >= 2 && v.front() == QLatin1Char('\'') && v.back() == QLatin1Char('\'')) return v.mid(1, v.size() - 2);
  if (v.size() >= 2 && v.front() == QLatin1Char('"') && v.back() == QLatin1Char('"')) {
    QString out;
    const QString inner = v.mid(1, v.size() - 2);
    for (qsizetype i = 0; i < inner.size(); ++i) {
      // A backslash is dropped and the next character is kept, so "a\"b" gives a"b. A lone
      // trailing backslash stays.
      if (inner.at(i) == QLatin1Char('\\') && i + 1 < inner.size()) ++i;
      out += inner.at(i);
    }
    return out;
  }
  return v;
}
}  // namespace

QString SystemNameFrom(const QString& osReleaseText, const QString& kernelName, const QString& kernelRelease) {
  QString pretty;
  const QStringList lines = osReleaseText.split(QLatin1Char('\n'));
  for (const QString& line : lines) {
    const QString l = line.trimmed();
    // The loop never breaks, so the last PRETTY_NAME line wins. mid(12) skips the 12 characters of
    // "PRETTY_NAME=".
    if (l.startsWith(QLatin1String("PRETTY_NAME="))) pretty = OsReleaseValue(l.mid(12)).trimmed();
  }
  if (!pretty.isEmpty()) return pretty;
  // The outer trim removes the joining space when either part is missing.
  const QString kernel = (kernelName.trimmed() + QLatin1Char(' ') + kernelRelease.trimmed()).trimmed();
  return kernel.isEmpty() ? kUnknownVersion : kernel;
}

QString GetWindowsVersionName() {
  QString osRelease;
  // The first file that opens is used. If neither opens, the text stays empty and the kernel
  // fallback applies.
  for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
    QFile f(QString::fromLatin1(path));
    if (f.open(QIODevice::ReadOnly)) {
      osRelease = QString::fromUtf8(f.readAll());
      break;
    }
  }
  QString sysname, release;
  struct utsname u;
  if (::uname(&u) == 0) {
    sysname = QString::fromLocal8Bit(u.sysname);
    release = QString::fromLocal8Bit(u.release);
  }
  return SystemNameFrom(osRelease, sysname, release);
}

// ---------------------------------------------------------------------------
// Current folder

QString GetCurrentDirectoryPath() {
  std::vector<char> buf(4096);
  // The buffer tries 4096, 8192 and so on up to 2 MiB. After that, or on any error other than
  // ERANGE, the result is empty text.
  while (::getcwd(buf.data(), buf.size()) == nullptr) {
    if (errno != ERANGE || buf.size() > (1u << 20)) return QString();
    buf.resize(buf.size() * 2);
  }
  return QFile::decodeName(buf.data());
}
