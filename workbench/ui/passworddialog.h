#pragma once
// The password gate "Paßwort-Dialog" for the master log, shown modal over
// the read-out window by Ctrl+Shift+P.

#include "platform/core/uiservices.h"
#include "platform/ui/companionwindow.h"

class QLabel;
class QLineEdit;
class QPushButton;

class PasswordDialog : public CompanionWindow, private UsesDialogs {
  Q_OBJECT

 public:
  explicit PasswordDialog(const UiServices& services, QWidget* parent = nullptr);

 signals:
  // The password was right (true) or wrong (false).
  void masterLogChosen(bool granted);
  // The gate closed; its caller comes to the front again.
  void returnToCaller();

 protected:
  void showEvent(QShowEvent* event) override;
  // The gate closes back to the read-out window, not to the main window.
  void hideEvent(QHideEvent* event) override;

 private:
  void onActivate();
  void onOk();
  void onCancel();
  // Escape is the cancel button; true when the key was used.
  bool onKeyDown(int key);

  QLabel* promptLabel_ = nullptr;  // "Paßwort eingeben:"
  QLineEdit* passwordEdit_ = nullptr;
  QPushButton* okButton_ = nullptr;
  QPushButton* cancelButton_ = nullptr;
};
