/*
 * Helpers for the rest of the program: EKitError message formatting, string and C-string helpers,
 * file attribute queries that accept wildcards in the last path component, environment variable
 * expansion, and registry-style reads served from an INI file. The registry functions all go
 * through RegistryView::instance(), which returns the view given to setInstance or else a static
 * IniRegistry on the settings store's file. Only the current-user root is answered. Key paths
 * written with backslashes become QSettings groups written with slashes.
 */
#include "mail/core/sysutils.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/core/bytes.h"
#include "platform/core/cp1252.h"
#include "platform/core/settingsstore.h"

// ---------------------------------------------------------------------------
// Exceptions

QString FormatKitMessage(const QString& format, const QVariantList& args) {
  QString out;
  qsizetype next = 0;
  // Each "%%" becomes "%", and each "%s" or "%d" takes the next argument. Example: "%d of %s%%"
  // with {3, "x"} gives "3 of x%". A lone "%" at the end is kept as it is.
  for (qsizetype i = 0; i < format.size(); ++i) {
    const QChar c = format.at(i);
    if (c != QLatin1Char('%') || i + 1 >= format.size()) {
      out += c;
      continue;
    }
    const QChar k = format.at(i + 1);
    if (k == QLatin1Char('%')) {
      out += QLatin1Char('%');
      ++i;
    } else if ((k == QLatin1Char('s') || k == QLatin1Char('d')) && next < args.size()) {
      const QVariant& a = args.at(next++);
      out += k == QLatin1Char('d') ? QString::number(a.toLongLong()) : a.toString();
      ++i;
    } else {
      out += c;
    }
  }
  return out;
}

// The std::string copy is made once, from the already formatted text.
EKitError::EKitError(const QString& message) : message_(message), utf8_(message.toStdString()) {}

EKitError::EKitError(const QString& format, const QVariantList& args) : EKitError(FormatKitMessage(format, args)) {}

// ---------------------------------------------------------------------------
// Strings, files

QString EnsureTrailingText(const QString& text, const QString& suffix) {
  return text.endsWith(suffix) ? text : text + suffix;
}

// An empty string gives nullptr, not a pointer to an empty C string.
const char* GetPCharOrNil(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }

std::string TrimToPCharLength(const std::string& text) {
  // Cuts at the first NUL, so "ab\0cd" gives "ab". Text without a NUL comes back whole.
  const size_t zero = text.find('\0');
  return zero == std::string::npos ? text : text.substr(0, zero);
}

size_t GetPCharLength(const char* text) { return text ? std::strlen(text) : 0; }

namespace {
int32_t AttributesOf(const QString& path, const QString& entryName) {
  // lstat describes a symbolic link itself, not its target. A failed lstat gives -1.
  struct stat st;
  if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return -1;
  int32_t attr = 0;
  if (S_ISDIR(st.st_mode)) attr |= kFileAttributeDirectory;
  if ((st.st_mode & S_IWUSR) == 0) attr |= kFileAttributeReadOnly;
  if (entryName.startsWith(QLatin1Char('.'))) attr |= kFileAttributeHidden;
  // A path that gets none of the three flags reports kFileAttributeNormal, never 0.
  return attr == 0 ? kFileAttributeNormal : attr;
}

// The wildcards of a file-name pattern: "*" any run of characters, "?" any
// one character, case ignored. Nothing else is special: "[" stands for
// itself, as in the names that Windows matches.
bool MatchesWildcards(QStringView name, QStringView pattern) {
  // starP remembers the last "*" seen and starN the name position it matched from. On a mismatch
  // the star takes one more character and matching resumes after it. Example: "ab.log" against
  // "*.log" retries from n=1, then n=2, where ".log" matches.
  qsizetype n = 0, p = 0, starP = -1, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == QLatin1Char('*')) {
      starP = p++;
      starN = n;
    } else if (p < pattern.size() &&
               (pattern[p] == QLatin1Char('?') || pattern[p].toCaseFolded() == name[n].toCaseFolded())) {
      ++p;
      ++n;
    } else if (starP >= 0) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == QLatin1Char('*')) ++p;
  return p == pattern.size();
}
}  // namespace

int32_t QueryFileAttributes(const QString& path) {
  // An empty path always gives -1.
  if (path.isEmpty()) return -1;
  const QFileInfo fi(path);
  const QString name = fi.fileName();
  // An entry of exactly this name comes first: on this system "*" and "?"
  // may be part of a name.
  const int32_t exact = AttributesOf(path, name);
  if (exact != -1 || (!name.contains(QLatin1Char('*')) && !name.contains(QLatin1Char('?')))) return exact;
  const QDir dir = fi.dir();
  // The listing is unsorted, so when several entries match, which one answers is not fixed.
  const QStringList entries =
      dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
  for (const QString& entry : entries) {
    if (!MatchesWildcards(entry, name)) continue;
    const int32_t attr = AttributesOf(dir.filePath(entry), entry);
    if (attr != -1) return attr;
  }
  return -1;
}

bool IsFilePresent(const QString& path) { return QueryFileAttributes(path) != -1; }

QString StripLeadingBackslash(const QString& keyPath) {
  return keyPath.startsWith(QLatin1Char('\\')) ? keyPath.mid(1) : keyPath;
}

namespace {
bool IsNameStart(QChar c) { return c == QLatin1Char('_') || (c.unicode() < 128 && c.isLetter()); }
bool IsNameChar(QChar c) { return IsNameStart(c) || (c.unicode() < 128 && c.isDigit()); }
}  // namespace

void ExpandEnvVars(QString& text) {
  QString out;
  qsizetype i = 0;
  const qsizetype n = text.size();
  while (i < n) {
    const QChar c = text.at(i);
    if (c == QLatin1Char('%')) {
      // The %NAME% form accepts any characters in the name, converted with the local 8-bit
      // encoding. An unset name leaves the text unchanged.
      const qsizetype close = text.indexOf(QLatin1Char('%'), i + 1);
      // "%%" has an empty name and is not a reference, so both percent signs stay.
      if (close > i + 1) {
        const QString name = text.mid(i + 1, close - i - 1);
        if (qEnvironmentVariableIsSet(name.toLocal8Bit().constData())) {
          out += qEnvironmentVariable(name.toLocal8Bit().constData());
          i = close + 1;
          continue;
        }
      }
      // Not a reference: keep the percent sign; the next one may start one.
      out += c;
      ++i;
      continue;
    }
    if (c == QLatin1Char('$') && i + 1 < n && text.at(i + 1) == QLatin1Char('{')) {
      const qsizetype close = text.indexOf(QLatin1Char('}'), i + 2);
      // close > i+2 ensures the name is not empty, so name.front() below has a character.
      if (close > i + 2) {
        const QString name = text.mid(i + 2, close - i - 2);
        // The name must start with an ASCII letter or "_" and continue with those or digits.
        // "${1A}" therefore stays as written.
        bool valid = IsNameStart(name.front());
        for (const QChar nc : name) valid = valid && IsNameChar(nc);
        if (valid && qEnvironmentVariableIsSet(name.toLatin1().constData())) {
          out += qEnvironmentVariable(name.toLatin1().constData());
          i = close + 1;
          continue;
        }
      }
    }
    out += c;
    ++i;
  }
  text = out;
}

// ---------------------------------------------------------------------------
// Registry reads

namespace {
const RegistryView*& CurrentRegistry() {
  // The pointer is not owned. The view must outlive its use, and setInstance(nullptr) returns to
  // the INI fallback.
  static const RegistryView* current = nullptr;
  return current;
}

QString GroupPath(const QString& keyPath) {
  // Example: "\Software\Kit\" becomes "Software/Kit".
  QString p = StripLeadingBackslash(keyPath);
  while (p.endsWith(QLatin1Char('\\'))) p.chop(1);
  p.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return p;
}

// An empty value name reads the key's default value stored under this name.
const QString kDefaultValueName = QStringLiteral("(Standard)");
}  // namespace

const RegistryView& RegistryView::instance() {
  static const IniRegistry fallback;
  const RegistryView* r = CurrentRegistry();
  return r ? *r : fallback;
}

void RegistryView::setInstance(const RegistryView* view) { CurrentRegistry() = view; }

IniRegistry::IniRegistry(const QString& iniFile) : fixedFile_(iniFile) {}

QString IniRegistry::file() const { return fixedFile_.isEmpty() ? SettingsStore::filePath() : fixedFile_; }

bool IniRegistry::keyExists(RegRoot root, const QString& keyPath) const {
  if (root != RegRoot::CurrentUser) return false;
  const QString group = GroupPath(keyPath);
  // The root path always exists for the current user.
  if (group.isEmpty()) return true;
  QSettings ini(file(), QSettings::IniFormat);
  if (ini.status() != QSettings::NoError) return false;
  ini.beginGroup(group);
  // A group with no values and no subgroups counts as missing. Each call opens the file anew.
  return !ini.childKeys().isEmpty() || !ini.childGroups().isEmpty();
}

std::optional<QString> IniRegistry::readText(RegRoot root, const QString& keyPath, const QString& name) const {
  if (!keyExists(root, keyPath)) return std::nullopt;
  QSettings ini(file(), QSettings::IniFormat);
  const QString group = GroupPath(keyPath);
  if (!group.isEmpty()) ini.beginGroup(group);
  const QVariant v = ini.value(name.isEmpty() ? kDefaultValueName : name);
  // Only values that QSettings returns as strings count. Other types give nullopt, so
  // ReadRegTextOrDefault returns its default.
  if (!v.isValid() || v.typeId() != QMetaType::QString) return std::nullopt;
  return v.toString();
}

std::optional<QStringList> IniRegistry::subKeys(RegRoot root, const QString& keyPath) const {
  if (!keyExists(root, keyPath)) return std::nullopt;
  QSettings ini(file(), QSettings::IniFormat);
  const QString group = GroupPath(keyPath);
  if (!group.isEmpty()) ini.beginGroup(group);
  return ini.childGroups();
}

bool IsRegKeyPresent(RegRoot root, const QString& keyPath) { return RegistryView::instance().keyExists(root, keyPath); }

QString ReadRegTextOrDefault(RegRoot root, const QString& keyPath, const QString& name, const QString& def) {
  return RegistryView::instance().readText(root, keyPath, name).value_or(def);
}

void ListRegSubKeys(RegRoot root, const QString& keyPath, QStringList& list) {
  list.clear();
  const std::optional<QStringList> names = RegistryView::instance().subKeys(root, keyPath);
  // A missing key raises an error. The "%s" is filled with the key path by FormatKitMessage.
  if (!names) throw EKitRegistryError(QStringLiteral("Unable to open key \"%s\" for read"), QVariantList{keyPath});
  list = *names;
}
