#pragma once
// Tests reach a window's controls as automation does: by their object
// names, which are the windows' outside contract. Windows keep their
// controls private.

#include <gtest/gtest.h>

#include <QAction>
#include <QList>
#include <QMenu>
#include <QMenuBar>
#include <QObject>
#include <QString>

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

// Menus and menu items without object names are reached by their captions
// in the window's one menu bar: the menu `menu`, and its item `item`. Fail
// the test and return nullptr when there is none.
inline QMenu* Menu(const QObject& window, const QString& menu) {
  const QList<QMenuBar*> bars = window.findChildren<QMenuBar*>();
  if (bars.size() == 1)
    for (QAction* a : bars.front()->actions())
      if (a->menu() && a->text() == menu) return a->menu();
  ADD_FAILURE() << "no menu \"" << menu.toStdString() << "\" in \"" << window.objectName().toStdString() << "\"";
  return nullptr;
}
inline QAction* MenuItem(const QObject& window, const QString& menu, const QString& item) {
  if (QMenu* m = Menu(window, menu))
    for (QAction* a : m->actions())
      if (a->text() == item) return a;
  ADD_FAILURE() << "no item \"" << item.toStdString() << "\" in the menu \"" << menu.toStdString() << "\"";
  return nullptr;
}

}  // namespace testutil
