#pragma once
// The program's state that the windows share, and the device fields of a
// log header.

#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "decoding/decoder.h"
#include "workbench/core/linelist.h"
#include "workbench/core/settings.h"

// The controller's system information, which are also the header fields of
// the current log (Windows-1252 bytes, as read).
struct DeviceFields {
  std::string FileSoftwareVersion;
  std::string DeviceSerial;
  std::string FirmwareVersion;
  std::string ReadOutDate;
  std::string ReadOutTime;
  std::string FlashSerial;
  std::string MemorySizeText;
  std::string UserLogSizeText;
  std::string MasterLogSizeText;
  std::string FlashReference;
  int64_t UserLogSize = 0;  // read-out limits
  int64_t MasterLogSize = 0;
};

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
  decoding::EntryDecoder Decoder;
};
