#pragma once
// "Bitte bestätigen": asks the settings dialog's "Löschen" whether the
// current tab or all tabs go back to their fixed values. The settings
// dialog is disabled while this window is open; any way of closing it
// enables the dialog again, and only its "Löschen" leaves a reset pending.

#include "platform/ui/companionwindow.h"

class QGroupBox;
class QPushButton;
class QRadioButton;

class ConfirmationDialog : public CompanionWindow {
  Q_OBJECT

 public:
  explicit ConfirmationDialog(QWidget* parent = nullptr);

  QGroupBox* GroupBox1 = nullptr;        // "Auswählen"
  QRadioButton* RadioButton1 = nullptr;  // "aktuelle Karteikarte"
  QRadioButton* RadioButton2 = nullptr;  // "alle Karteikarten"
  QPushButton* Button1 = nullptr;        // "Löschen"
  QPushButton* Button2 = nullptr;        // "Abbrechen"

  // The choice byte of a pending reset for all four tabs.
  static constexpr uint8_t kAllTabs = 99;

  void FormActivate();
  void Button1Click();  // "Löschen"
  void Button2Click();  // "Abbrechen"
  void FormClose();

 signals:
  // "Löschen": reset the current tab (false) or all four (true).
  void resetChosen(bool allTabs);
  // The question closed; the settings dialog takes over again.
  void handedBack();

 protected:
  void showEvent(QShowEvent* event) override;
  // This window belongs to the settings dialog: closing it hands back to
  // the dialog, not to the main window.
  void hideEvent(QHideEvent* event) override;
};
