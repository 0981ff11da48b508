#pragma once
// "Bitte bestätigen": asks the settings dialog's "Löschen" whether the
// current tab or all tabs go back to their fixed values. The settings
// dialog is disabled while this window is open; any way of closing it
// enables the dialog again, and only its "Löschen" leaves a reset pending.

#include "platform/ui/companionwindow.h"

class QRadioButton;

class ConfirmationDialog : public CompanionWindow {
  Q_OBJECT

 public:
  explicit ConfirmationDialog(QWidget* parent = nullptr);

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

 private:
  void onActivate();
  void onReset();   // "Löschen"
  void onCancel();  // "Abbrechen"
  void onClose();

  QRadioButton* currentTabRadio_ = nullptr;  // "aktuelle Karteikarte"
  QRadioButton* allTabsRadio_ = nullptr;     // "alle Karteikarten"
};
