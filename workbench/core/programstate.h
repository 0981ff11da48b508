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

  // Flags.
  bool SearchActive = false;

  ProgramSettings Settings;
};
