/*
 * Keeps every key in one flat map keyed by root and lower-case slash path, so lookups ignore case
 * while each children list keeps names as first given. Writers call addKey first so all parents
 * exist, and readers go through find, reporting a missing key or value as nullopt.
 */
#include "tests/support/mail/memoryregistry.h"

namespace {
// The key path as the tree stores it: no leading or trailing backslash,
// slashes between the parts.
QString GroupPath(const QString& keyPath) {
  QString p = StripLeadingBackslash(keyPath);
  while (p.endsWith(QLatin1Char('\\'))) p.chop(1);
  p.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return p;
}
}  // namespace

const MemoryRegistry::Key* MemoryRegistry::find(RegRoot root, const QString& keyPath) const {
  const auto it = keys_.find({static_cast<int>(root), GroupPath(keyPath).toLower()});
  return it == keys_.end() ? nullptr : &it->second;
}

void MemoryRegistry::addKey(RegRoot root, const QString& keyPath) {
  const QStringList parts = GroupPath(keyPath).split(QLatin1Char('/'), Qt::SkipEmptyParts);
  QString path;
  // Creates the empty-path root entry even when parts is empty, so find on the root succeeds after
  // any addKey.
  keys_[{static_cast<int>(root), QString()}];  // the root itself
  for (const QString& part : parts) {
    // parent is taken before path grows, so it is the previous level, and std::map references stay
    // valid across the insert below.
    Key& parent = keys_[{static_cast<int>(root), path.toLower()}];
    path = path.isEmpty() ? part : path + QLatin1Char('/') + part;
    const auto key = std::make_pair(static_cast<int>(root), path.toLower());
    // Only a new key joins its parent's children, so re-adding a path, even in other letter case,
    // adds no duplicate.
    if (keys_.find(key) == keys_.end()) {
      parent.children << part;
      keys_[key];
    }
  }
}

void MemoryRegistry::setText(RegRoot root, const QString& keyPath, const QString& name, const QString& value) {
  addKey(root, keyPath);
  keys_[{static_cast<int>(root), GroupPath(keyPath).toLower()}].values[name.toLower()] = value;
}

void MemoryRegistry::setBinary(RegRoot root, const QString& keyPath, const QString& name) {
  addKey(root, keyPath);
  keys_[{static_cast<int>(root), GroupPath(keyPath).toLower()}].values[name.toLower()] = std::nullopt;
}

bool MemoryRegistry::keyExists(RegRoot root, const QString& keyPath) const { return find(root, keyPath) != nullptr; }

std::optional<QString> MemoryRegistry::readText(RegRoot root, const QString& keyPath, const QString& name) const {
  const Key* k = find(root, keyPath);
  if (!k) return std::nullopt;
  const auto it = k->values.find(name.toLower());
  if (it == k->values.end()) return std::nullopt;
  // A binary value is stored as nullopt, so readText answers for it as for a missing value.
  return it->second;
}

std::optional<QStringList> MemoryRegistry::subKeys(RegRoot root, const QString& keyPath) const {
  const Key* k = find(root, keyPath);
  if (!k) return std::nullopt;
  return k->children;
}
