#pragma once
// The program's state that the windows share.

#include <QString>
#include <cstdint>

#include "workbench/core/settings.h"

// The program's own state: what the start sets, the flags the windows
// share and the settings. The log itself is the LogDocument; what the
// program says about itself is in programinfo.h.
struct ProgramState {
  // Set at start.
  QString SettingsKeyPath;
  QString OsName;
  QString StartDirectory;
  uint8_t ReadOutMode = 1;  // 1 user log, 2 master log
  // True while the hardware window shows its memory sizes.
  bool HardwareWindowFlag = false;
  // True while a reset of the settings dialog waits for the dialog.
  bool SettingsDialogFlag1 = false;
  // The tab (1 to 4) of that reset, or 99 for all four.
  uint8_t SettingsDialogFlag2 = 0;

  // Flags.
  bool ProceedAllowed = false;
  bool SearchActive = false;
  bool RefilterPending = false;

  ProgramSettings Settings;
};
