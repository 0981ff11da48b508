#pragma once
// The password gate "Paßwort-Dialog" for the master log, shown modal over
// the read-out window by Ctrl+Shift+P.

#include "platform/ui/companionwindow.h"

class QLabel;
class QLineEdit;
class QPushButton;

class PasswordDialog : public CompanionWindow {
  Q_OBJECT

 public:
  explicit PasswordDialog(QWidget* parent = nullptr);

  QLabel* Label1 = nullptr;  // "Paßwort eingeben:"
  QLineEdit* Edit1 = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;

  void FormActivate();
  void OKBtnClick();
  void CancelBtnClick();

 signals:
  // The password was right (true) or wrong (false).
  void masterLogChosen(bool granted);
  // The gate closed; its caller comes to the front again.
  void returnToCaller();

 protected:
  void showEvent(QShowEvent* event) override;
  // Escape is the cancel button.
  void keyPressEvent(QKeyEvent* event) override;
  // The gate closes back to the read-out window, not to the main window.
  void hideEvent(QHideEvent* event) override;
};
