#include "platform/core/settingsstore.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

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
    error_ = QStringLiteral("Zugriff verweigert: ") + settings_->fileName();
    return false;
  }
  if (settings_->status() == QSettings::FormatError) {
    error_ = QStringLiteral("Ungültiges Format: ") + settings_->fileName();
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
  if (settings_->status() != QSettings::NoError) {
    error_ = QStringLiteral("Die Einstellungen konnten nicht gespeichert werden: ") + settings_->fileName();
    return false;
  }
  // QSettings reports no error when the folder is not writable; check it.
  QFileInfo fi(settings_->fileName());
#ifndef Q_OS_WIN
  if (!fi.exists()) {
    error_ = QStringLiteral("Die Einstellungen konnten nicht gespeichert werden: ") + settings_->fileName();
    return false;
  }
#endif
  return true;
}
