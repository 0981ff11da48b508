#pragma once
// A registry of the tests: an in-memory tree of keys and values, installed
// with RegistryView::setInstance in place of the settings file.

#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <utility>

#include "mail/core/sysutils.h"

class MemoryRegistry : public RegistryView {
 public:
  // Creates the key and its parents.
  void addKey(RegRoot root, const QString& keyPath);
  void setText(RegRoot root, const QString& keyPath, const QString& name, const QString& value);
  // A value of another type than text.
  void setBinary(RegRoot root, const QString& keyPath, const QString& name);

  bool keyExists(RegRoot root, const QString& keyPath) const override;
  std::optional<QString> readText(RegRoot root, const QString& keyPath, const QString& name) const override;
  std::optional<QStringList> subKeys(RegRoot root, const QString& keyPath) const override;

 private:
  struct Key {
    std::map<QString, std::optional<QString>> values;  // nullopt: not text
    QStringList children;                              // in creation order
  };
  const Key* find(RegRoot root, const QString& keyPath) const;
  std::map<std::pair<int, QString>, Key> keys_;  // (root, lower-case path)
};
