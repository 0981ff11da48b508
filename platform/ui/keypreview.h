#pragma once
// A window's key handling: the window sees each key pressed in it before
// the control that has the focus does, whichever control that is (a grid,
// a combo box, an edit field, a button), and a key it uses goes no further.
// The preview watches the window and every control in it, also controls
// added later; a key pressed in another window, a pop-up list or menu of
// the window included, is not the window's.

#include <QObject>
#include <functional>

class QKeyEvent;
class QWidget;

class KeyPreview : public QObject {
 public:
  // Gets each key pressed in the window with the control it went to; true
  // when the window used the key.
  using KeyHandler = std::function<bool(QWidget& receiver, const QKeyEvent& key)>;

  // Lives as long as `window`, which owns it.
  KeyPreview(QWidget& window, KeyHandler onKeyDown);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Watches `widget` and every widget in it.
  void Watch(QWidget& widget);

  QWidget& window_;
  KeyHandler onKeyDown_;
};
