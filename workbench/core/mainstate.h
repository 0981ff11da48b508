#pragma once
// The main window's state that companion windows, the list logic and the
// controller link read and write: the program's globals, the line lists,
// the device fields of the current log and the decoder.

#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "decoding/decoder.h"
#include "workbench/core/linelist.h"
#include "workbench/core/settings.h"

// The main window's line lists. Reversing needs no scratch copy: a line
// list reverses in place (LineList::Reverse).
struct LineLists {
  LineList ReceiveLines;       // records received by the read-out window
  LineList RawLines;           // the current log: line 0 the header, then the entries
  LineList EntryLines;         // the lines listed in the grid (row r shows line r-1)
  LineList MarkedLines;        // header plus the marked rows to be saved
  LineList ImportSourceLines;  // the text file being imported
  LineList ImportLines;        // the import's result
};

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

struct MainState {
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
  uint8_t HardwareWindowFlag = 0;
  uint8_t SettingsDialogFlag1 = 0;
  uint8_t SettingsDialogFlag2 = 0;

  // Flags.
  uint8_t DataUnsaved = 0;
  uint8_t ProceedAllowed = 0;
  uint8_t SearchActive = 0;
  uint8_t RefilterPending = 0;

  // The current log file.
  QString CurrentFileTitle;
  QString CurrentFilePath;
  int64_t CurrentFileSize = 0;
  std::string LoadedHeaderCode;
  std::string CurrentLogType;

  // 0 after a grid reset; after the list builder the number of listed
  // entries plus 1; after a list choice or a save the number listed.
  int32_t EntryCount = 0;
  // The lines that the last list build hid for "Syn", "Status", "StAus" and
  // "Bedienterm".
  int32_t HiddenEntryCount = 0;

  ProgramSettings Settings;
  LineLists Lines;
  DeviceFields Device;
  decoding::EntryDecoder Decoder;
};
