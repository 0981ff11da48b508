#pragma once
// What the settings dialog keeps to itself, for the tests that look behind
// it: a reset waiting for the dialog, the colour that "OK" stores, the
// password field's state and the provider box's fixed items, which no
// control shows as such.

#include "workbench/ui/settingsdialog.h"

struct SettingsDialogTestPeer {
  explicit SettingsDialogTestPeer(const SettingsDialog& d) : dialog(d) {}
  // The provider box's item "Benutzerdefinierte Einstellung".
  static constexpr int kCustomProvider = SettingsDialog::kCustomProvider;
  // The five public providers, in the box's order after "Bitte wählen".
  static const auto& MailProviderPresets() { return SettingsDialog::MailProviderPresets(); }

  bool ResetPending() const { return dialog.ResetPending(); }
  QColor ListColor() const { return dialog.ListColor(); }
  bool PasswordEditEntered() const { return dialog.PasswordEditEntered(); }
  bool PasswordMasked() const { return dialog.PasswordMasked(); }

  const SettingsDialog& dialog;
};
