#pragma once
// Per-user settings store in place of the registry. Keys are registry-style
// paths such as "Software\Kaltoren\Ablaufchronistik\V1.0"; values are text.
// On Windows it is the registry under HKEY_CURRENT_USER; elsewhere an INI
// file "Kaltoren/Ablaufchronistik.ini" under the user's config folder
// (XDG_CONFIG_HOME). Tests point it at a temporary folder.

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

class QSettings;

class SettingsStore {
 public:
  // Opens (and creates when missing) the key under the current user.
  explicit SettingsStore(const QString& keyPath);
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // False when the store cannot be read; errorText() says why (in German).
  bool ok() const;
  QString errorText() const;

  // A missing value reads as empty text.
  QString readString(const QString& name) const;
  bool contains(const QString& name) const;
  void writeString(const QString& name, const QString& value);
  void remove(const QString& name);
  // Writes pending changes; false (with errorText) when they could not be
  // stored. A failed write leaves the file as it was.
  bool flush();

  // The file that backs the store where there is no registry.
  static QString filePath();
  // Overrides the folder of that file (tests); an empty text restores the default.
  static void setBaseDirectory(const QString& dir);

 private:
#ifdef Q_OS_WIN
  std::unique_ptr<QSettings> settings_;
#else
  QString file_;
  QString prefix_;
  QMap<QString, QVariant> values_;  // every value of the file, by key path
  QString readError_;               // why the file could not be read
  bool changed_ = false;
#endif
  mutable QString error_;
};
