#include "platform/core/settingsstore.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <cerrno>

#include "platform/core/files.h"
#include "platform/core/initext.h"

namespace {
QString& BaseDirOverride() {
  static QString dir;
  return dir;
}

#ifndef Q_OS_WIN
// Creates the folders of `path` that are missing, each for its user only
// (0700). Folders that exist stay as they are; a failure shows when the
// file is written.
void MakeOwnFolders(const QString& path) {
  const QString absolute = QDir::cleanPath(QDir(path).absolutePath());
  const QStringList parts = absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  QString folder;
  for (const QString& part : parts) {
    folder += QLatin1Char('/') + part;
    const QByteArray name = QFile::encodeName(folder);
    if (::mkdir(name.constData(), 0700) == 0) (void)::chmod(name.constData(), 0700);
  }
}
#endif
}  // namespace

QString SettingsStore::filePath() {
  QString base = BaseDirOverride();
  if (base.isEmpty()) base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  return QDir(base).filePath(QStringLiteral("Kaltoren/Ablaufchronistik.ini"));
}

void SettingsStore::setBaseDirectory(const QString& dir) { BaseDirOverride() = dir; }

#ifdef Q_OS_WIN

SettingsStore::SettingsStore(const QString& keyPath)
    : settings_(std::make_unique<QSettings>(QStringLiteral("HKEY_CURRENT_USER\\") + keyPath, QSettings::NativeFormat)) {
}

SettingsStore::~SettingsStore() { settings_->sync(); }

bool SettingsStore::ok() const {
  if (settings_->status() == QSettings::NoError) return true;
  error_ = files::ErrorText(EACCES);
  return false;
}

QString SettingsStore::readString(const QString& name) const {
  const QVariant v = settings_->value(name);
  return v.isValid() ? v.toString() : QString();
}

bool SettingsStore::contains(const QString& name) const { return settings_->contains(name); }

void SettingsStore::writeString(const QString& name, const QString& value) { settings_->setValue(name, value); }

void SettingsStore::remove(const QString& name) { settings_->remove(name); }

bool SettingsStore::flush() {
  settings_->sync();
  if (settings_->status() == QSettings::NoError) return true;
  error_ = files::ErrorText(EIO);
  return false;
}

#else

// The program reads and writes the INI file itself: QSettings does not
// check the final flush of its file (a full disk left an empty file behind),
// and its process-wide cache could hand out an older state of a file that
// was replaced within the same millisecond.
SettingsStore::SettingsStore(const QString& keyPath) : file_(filePath()) {
  QString path = keyPath;
  path.replace(QLatin1Char('\\'), QLatin1Char('/'));
  prefix_ = path + QLatin1Char('/');
  std::string text;
  if (files::ReadAll(file_, text, &readError_))
    values_ = initext::Parse(QByteArray(text.data(), static_cast<qsizetype>(text.size())));
  else if (!QFileInfo(file_).exists())
    readError_.clear();  // no file yet: an empty store
}

SettingsStore::~SettingsStore() {
  if (changed_) flush();
}

bool SettingsStore::ok() const {
  if (readError_.isEmpty()) return true;
  error_ = readError_;
  return false;
}

QString SettingsStore::readString(const QString& name) const {
  const auto it = values_.constFind(prefix_ + name);
  return it == values_.cend() ? QString() : it->toString();
}

bool SettingsStore::contains(const QString& name) const { return values_.contains(prefix_ + name); }

void SettingsStore::writeString(const QString& name, const QString& value) {
  values_.insert(prefix_ + name, value);
  changed_ = true;
}

void SettingsStore::remove(const QString& name) {
  // A name stands for its value and every value below it, as with QSettings.
  const QString key = prefix_ + name;
  const QString below = key + QLatin1Char('/');
  for (auto it = values_.begin(); it != values_.end();)
    it = it.key() == key || it.key().startsWith(below) ? values_.erase(it) : std::next(it);
  changed_ = true;
}

bool SettingsStore::flush() {
  if (!changed_ && QFileInfo::exists(file_)) return true;
  // A file that could not be read is not replaced by what little was read.
  if (!ok()) return false;
  MakeOwnFolders(QFileInfo(file_).absolutePath());
  const QByteArray text = initext::Format(values_);
  QString reason;
  // The file holds the mail password: only its user may read it.
  if (!files::WriteAtomic(file_, std::string_view(text.constData(), static_cast<size_t>(text.size())), &reason,
                          files::FileAccess::OwnerOnly)) {
    error_ = reason;
    return false;
  }
  changed_ = false;
  return true;
}

#endif

QString SettingsStore::errorText() const { return error_; }
