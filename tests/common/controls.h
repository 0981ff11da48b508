#pragma once
// Tests reach a window's controls as automation does: by their object
// names, which are the windows' outside contract. Windows keep their
// controls private.

#include <QList>
#include <QObject>
#include <QString>
#include <gtest/gtest.h>

namespace testutil {

// The one child (at any depth) of `window` of type T with the object name
// `name`. Fails the test and returns nullptr when there is none or more
// than one.
template <class T>
T* Control(const QObject& window, const QString& name) {
  const QList<T*> found = window.findChildren<T*>(name);
  if (found.size() != 1) {
    ADD_FAILURE() << found.size() << " controls named \"" << name.toStdString() << "\" of type "
                  << T::staticMetaObject.className() << " in \"" << window.objectName().toStdString() << "\"";
    return nullptr;
  }
  return found.front();
}

}  // namespace testutil
