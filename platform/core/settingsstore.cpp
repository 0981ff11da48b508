#include "platform/core/settingsstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <algorithm>
#include <cerrno>
#include <string>

#include "platform/core/files.h"

namespace {
QString& BaseDirOverride() {
  static QString dir;
  return dir;
}
}  // namespace

QString SettingsStore::filePath() {
  QString base = BaseDirOverride();
  if (base.isEmpty()) base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  return QDir(base).filePath(QStringLiteral("Kaltoren/Ablaufchronistik.ini"));
}

void SettingsStore::setBaseDirectory(const QString& dir) { BaseDirOverride() = dir; }

SettingsStore::SettingsStore(const QString& keyPath) {
  QString path = keyPath;
  path.replace(QLatin1Char('\\'), QLatin1Char('/'));
#ifdef Q_OS_WIN
  settings_ = std::make_unique<QSettings>(QStringLiteral("HKEY_CURRENT_USER\\") + keyPath, QSettings::NativeFormat);
#else
  const QString file = filePath();
  QDir().mkpath(QFileInfo(file).absolutePath());
  settings_ = std::make_unique<QSettings>(file, QSettings::IniFormat);
  prefix_ = path + QLatin1Char('/');
#endif
}

SettingsStore::~SettingsStore() { settings_->sync(); }

bool SettingsStore::ok() const {
  if (settings_->status() == QSettings::AccessError) {
    error_ = files::ErrorText(EACCES);
    return false;
  }
  if (settings_->status() == QSettings::FormatError) {
    error_ = QStringLiteral("Ungültiges Format");
    return false;
  }
  return true;
}

QString SettingsStore::errorText() const { return error_; }

QString SettingsStore::readString(const QString& name) const {
  const QVariant v = settings_->value(prefix_ + name);
  if (!v.isValid()) return QString();
  return v.toString();
}

bool SettingsStore::contains(const QString& name) const { return settings_->contains(prefix_ + name); }

void SettingsStore::writeString(const QString& name, const QString& value) {
  settings_->setValue(prefix_ + name, value);
}

void SettingsStore::remove(const QString& name) { settings_->remove(prefix_ + name); }

bool SettingsStore::flush() {
  settings_->sync();
  const bool written = settings_->status() == QSettings::NoError;
#ifndef Q_OS_WIN
  // QSettings reports no error when the folder is not writable; check it.
  if (written && QFileInfo::exists(settings_->fileName())) return true;
  error_ = WriteFailureReason();
  return false;
#else
  if (written) return true;
  error_ = files::ErrorText(EIO);
  return false;
#endif
}

// QSettings tells only that its write failed. Writing as much into a new
// file beside it (removed again) shows what the disk says: full, refused,
// read-only.
QString SettingsStore::WriteFailureReason() const {
  const QFileInfo file(settings_->fileName());
  qint64 size = file.exists() ? file.size() : 0;
  for (const QString& key : settings_->allKeys()) size += key.size() + settings_->value(key).toString().size() + 8;
  const QString probe = QDir(file.absolutePath()).filePath(QStringLiteral(".") + file.fileName() + QStringLiteral(".probe"));
  QString reason;
  {
    files::SaveFile out(probe);
    const std::string block(4096, ' ');
    for (qint64 left = size; left > 0; left -= static_cast<qint64>(block.size()))
      out.Write(std::string_view(block).substr(0, static_cast<size_t>(std::min<qint64>(left, 4096))));
    if (!out.Commit(&reason)) return reason;
  }
  QFile::remove(probe);
  return files::ErrorText(EIO);
}
