#pragma once
// Keys as a user presses them: the control gets the focus, then the key
// goes to it with the modifiers held down before and let go after, through
// the toolkit's shortcut handling as a real key does.

#include <QList>
#include <QTest>
#include <QWidget>
#include <string>

namespace testutil {

// The controls of `window` that a user can give the focus to: enabled,
// shown in the window and taking the focus by a click or Tab. A control
// that hands its focus on to another one (a spin box's edit field) is left
// out; the other one is in the list.
inline QList<QWidget*> FocusableControls(const QWidget& window) {
  QList<QWidget*> out;
  for (QWidget* w : window.findChildren<QWidget*>())
    if (w->window() == &window && w->focusPolicy() != Qt::NoFocus && !w->focusProxy() && w->isEnabled() &&
        w->isVisibleTo(&window))
      out << w;
  return out;
}

// The user presses `key` with `modifiers` while `control` has the focus.
inline void PressOn(QWidget* control, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  control->setFocus(Qt::OtherFocusReason);
  QTest::keyClick(control, key, modifiers);
}

// A name for a control in a failure message: its object name, else its class.
inline std::string Describe(const QWidget* control) {
  const QString name = control->objectName();
  return (name.isEmpty() ? QString::fromLatin1(control->metaObject()->className()) : name).toStdString();
}

}  // namespace testutil
