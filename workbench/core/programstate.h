#pragma once
// The program's state that the windows share.

#include <QString>
#include <cstdint>
#include <string>

#include "decoding/decoder.h"
#include "workbench/core/settings.h"

// The program's own state: what the start sets, the flags the windows
// share, the settings and the decoder. The log itself is the LogDocument.
struct ProgramState {
  // Set at start.
  QString ProgramDate;
  QString ProgramVersion;
  std::string LogHeaderCode;
  QString SettingsKeyPath;
  QString PrintTitle;
  QString OsName;
  QString BccAddress;
  QString StartDirectory;

  // Flags.
  bool SearchActive = false;
  bool RefilterPending = false;

  ProgramSettings Settings;
  decoding::EntryDecoder Decoder;
};
