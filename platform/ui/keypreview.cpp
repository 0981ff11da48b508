/*
 * Filters events so that each key press in a window or any of its controls reaches the handler
 * before the control, and follows controls added later.
 */
#include "platform/ui/keypreview.h"

#include <QChildEvent>
#include <QKeyEvent>
#include <QWidget>
#include <utility>

KeyPreview::KeyPreview(QWidget& window, KeyHandler onKeyDown)
    : QObject(&window), window_(window), onKeyDown_(std::move(onKeyDown)) {
  Watch(window_);
}

// Covers the widget and all its present descendants; later ones arrive through ChildAdded.
void KeyPreview::Watch(QWidget& widget) {
  widget.installEventFilter(this);
  for (QWidget* child : widget.findChildren<QWidget*>()) child->installEventFilter(this);
}

bool KeyPreview::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress: {
      auto* receiver = static_cast<QWidget*>(watched);
      // A pop-up has a window of its own, so its keys pass on; true from the handler swallows the
      // key.
      if (receiver->window() == &window_ && onKeyDown_(*receiver, static_cast<const QKeyEvent&>(*event))) return true;
      break;
    }
    case QEvent::ChildAdded: {
      // A control put into the window, or into a control of it.
      QObject* child = static_cast<QChildEvent*>(event)->child();
      if (child->isWidgetType()) Watch(*static_cast<QWidget*>(child));
      break;
    }
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}
