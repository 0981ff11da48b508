#pragma once
// ProgramSettings: the program's whole configuration, 49 text values under
// the key "Software\Kaltoren\Ablaufchronistik\V1.0" (see SettingsStore).
// Loaded once at start by LoadSettings; written by LoadSettings (first
// start, damaged marker, upgrade, missing data folder) and by the settings
// dialog's "OK" through StoreSettings.

#include <QString>
#include <cstdint>
#include <functional>

#include "workbench/core/programinfo.h"

// The settings key path.
inline const QString kSettingsKeyPath = QStringLiteral("Software\\Kaltoren\\Ablaufchronistik\\V1.0");
// The service mailbox that receives log files (reset value of "ServiceMail").
inline const QString kServiceMailbox = QStringLiteral("service@kaltoren.de");
// The setting "Port" when no port is chosen.
inline const QString kNoPortSetting = QStringLiteral("-----");
// The values of "Service" and "System" that show the settings dialog's
// hidden tabs "Werkstatt" and "Service"; any other value hides them.
constexpr uint8_t kWorkshopTabShown = 47;
constexpr uint8_t kServiceTabShown = 56;

// Every value but the marker "Ini". The initialisers are the defaults that
// apply to a value that is missing or not a number.
class DialogService;

struct ProgramSettings {
  QString StoredVersion;                      // "Version"
  QString DataDirectory;                      // "Pfad"
  int64_t ReadOutLimitKb = 150;               // "Data 2"
  int64_t ReadOutLimitBytes = 153600;         // "Data 2" x 1024
  QString PortName;                           // "Port"; "-----" = no port
  int32_t SystemInfoReadCount = 100;          // "Portdata"
  int32_t MaxPrintPages = 5;                  // "Pages"
  QString ListColor;                          // "Color"
  uint8_t FlatButtons = 0;                    // "Flat"
  uint8_t ShowWorkshopTab = 0;                // "Service" (kWorkshopTabShown = shown)
  int32_t ReadOutSizeDelay = 100;             // "Zähler 1"
  int32_t SystemInfoDelay = 10;               // "Zähler 2"
  int32_t CommandDelay = 100;                 // "Zähler 3"
  uint8_t ShowServiceTab = 0;                 // "System" (kServiceTabShown = shown)
  uint8_t ShowEventNumber = 0;                // "Telegramm"
  uint8_t ShowLogByteCount = 0;               // "Meldung 1"
  uint8_t ShowSystemInfoReply = 0;            // "Meldung 2"
  uint8_t OldestFirst = 0;                    // "DSort"
  uint8_t HidePreFaultStatus = 0;             // "Status"
  uint8_t HideMonitorSwitching = 0;           // "UeSwitch"
  uint8_t HideGreenWaveInputs = 0;            // "Syn"
  uint8_t HideLampTestCardLogic = 0;          // "Sisi_1"
  uint8_t HideLampTestGroupLogic = 0;         // "Sisi_2"
  uint8_t HideLampTestSkippedChecks = 0;      // "Sisi_3"
  uint8_t HideLampTestUncheckedMonitors = 0;  // "Sisi_4"
  uint8_t HideTerminalEntries = 0;            // "Bedienterm"
  uint8_t AskPrintLegend = 0;                 // "Dr_1_Page"
  uint8_t ExtendedTelegramView = 0;           // "Telegramminfo"
  uint8_t ShowFaultyRecords = 0;              // "DatErr"
  uint8_t DefaultFilterIndex = 1;             // "StörAnz"
  uint8_t HideFailureStatus = 0;              // "StAus"
  uint8_t ScreenSize = 2;                     // "Screen"
  uint8_t HideCardNumber = 0;                 // "Karteninfo Sisi"
  uint8_t MailSendType = 0;                   // "Sendtype"
  uint8_t MailClientType = 0;                 // "Clientype"
  uint8_t MailBodyType = 0;                   // "Bodytype"
  QString SenderName;                         // "Name"
  QString SenderCompany;                      // "Firma"
  QString SenderPhone;                        // "Phone"
  QString SenderFax;                          // "Fax"
  QString SenderEmail;                        // "Email"
  uint8_t MailProvider = 0;                   // "Provider"
  QString MailServer;                         // "Mailserver"
  int32_t MailPort = 25;                      // "Mailport"
  QString MailUserId;                         // "Mailkennung"
  QString ServiceMailAddress;                 // "ServiceMail"
  uint8_t MailAuth = 0;                       // "Auth"
  QString MailPassword;                       // "Data" (stored as hex pairs, held decoded)
  int32_t MaskMailPassword = 0;               // "Data 1"
};

// What LoadSettings needs from the main window.
struct SettingsLoadContext {
  QString programVersion = programinfo::kProgramVersion;  // reset value of "Version"
  QString currentDirectory;                               // the current directory at start
  // Makes the main window's port box select its first entry (on reset).
  std::function<void()> selectFirstPort;
};

// Loads every field from the store. When the marker "Ini" is not valid it
// warns, resets every value and writes them all back; a missing data
// directory is replaced by the current directory (stored, error box); the
// settings of version "1.00" are upgraded. Shows its own messages and always
// completes: a store that cannot be read leaves the defaults, one that
// cannot be written keeps the values in memory (both with an error box).
// The caller puts PortName into status-bar panel 3. The boxes go through
// `dialogs`.
void LoadSettings(ProgramSettings& s, const SettingsLoadContext& ctx, DialogService& dialogs);

// The fixed value of every setting, as a reset (marker "Ini" not valid)
// writes it: the program version of `ctx`, its current directory as the
// data folder, the service mailbox and the table's reset values.
ProgramSettings FixedSettingValues(const SettingsLoadContext& ctx);

// Writes every value but "Ini" and "Version" as the settings dialog's "OK"
// stores them. False (after an error box naming the file) when the store
// could not be written (through `dialogs`).
bool StoreSettings(const ProgramSettings& s, DialogService& dialogs);

// The list colour as the settings keep it: the colour's name ("clWhite"),
// or "$00BBGGRR" for a colour without one. Colours are 0xRRGGBB numbers.
QString ColorToSettingName(uint32_t rgb);
// The colour a stored text names; a text that names no colour gives white.
uint32_t ColorFromSettingName(const QString& name);
