#pragma once
// Details of one listed entry: which items the grid's pop-up menu offers
// for it, the telegram header of the grid, the entry messages, and the texts
// of the detail windows (TTL inputs, monitoring status, all-red flags, the
// legend of the group states). Lines are Windows-1252 bytes; the texts the
// user sees come back as QString.

#include <QString>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace entrydetails {

// The items of the pop-up menu whose visibility the grid decides, in the
// menu's order (the separators always stay visible).
enum PopupItem : int {
  PrintMarkedItem,         // "Markierte Zeilen drucken"
  SaveMarkedItem,          // "Markierte Zeilen speichern"
  ShowEntryItem,           // "Eintrag zeigen"
  CopyEntryItem,           // "Eintrag kopieren"
  ShowFaultyEntryItem,     // "Fehlerhaften Eintrag anzeigen"
  TtlStatusItem,           // "TTL - Status"
  MonitorStatusItem,       // "Überwachungsstatus"
  InternalFaultCodesItem,  // "Fehlercodes Störung Intern"
  ActiveGroupsItem,        // "Info Gruppenstatus"
  AllRedInfoItem,          // "Allrotinformationen"
  GroupStateLegendItem,    // "Legende Gruppenstatus"
  kPopupItemCount
};
// The first of the per-entry items; they run to the end of the enumeration.
inline constexpr int kFirstEntryItem = ShowEntryItem;

using PopupVisibility = std::array<bool, kPopupItemCount>;

// The caption of an item.
QString PopupCaption(PopupItem item);
// The items before the first mouse press on the grid.
PopupVisibility InitialVisibility();

// Mouse press on the grid: with entries listed the marked-row items show;
// without, they and every per-entry item hide.
void ApplyMousePress(PopupVisibility& v, int32_t entryCount);

// The values the pop-up commands leave for the detail windows and the
// fault-code message; they keep what the last command wrote.
struct DetailValues {
  std::array<std::string, 8> TtlInputBits;  // B0 .. B7, positions 30 .. 37
  bool TtlModelFlag = false;                // "TW" at 38-39
  std::string MonitorStatusDigits;          // positions 30-37
  std::string AllRedFlags;                  // positions 30-45
  std::string InternalFaultCode;            // "026", "027", ... or empty
};

// Grid click on an entry: the items for the entry `line` whose grid row shows
// the event name `eventName` (column 3) and `info1` (column 7). `telegram`
// is the setting "Telegramm". Sets InternalFaultCode for an internal fault;
// one whose column 7 names no known code clears it, so that its message
// never shows another entry's text.
void ApplyGridClick(PopupVisibility& v, std::string_view line, std::string_view eventName, std::string_view info1,
                    uint8_t telegram, DetailValues& values);

// The nine header texts of the grid for the selected entry `line` with its
// CPU version `cpuVersion` (empty when it has no trailer): the telegram
// header when `telegram` is 1, the standard texts otherwise.
std::array<QString, 9> GridHeaderTexts(std::string_view line, std::string_view cpuVersion, uint8_t telegram);

// "Eintrag zeigen": `telegramInfo` is the setting "Telegramminfo".
QString EntryMessage(std::string_view line, std::string_view cpuVersion, uint8_t telegramInfo);
// "Fehlerhaften Eintrag anzeigen".
QString FaultyEntryMessage(std::string_view line, std::string_view cpuVersion, uint8_t telegramInfo);
// "Fehlercodes Störung Intern": the meaning of an internal fault code,
// empty for any other value.
QString InternalFaultText(std::string_view code);
// "Info Gruppenstatus".
QString GroupFlagMeaning();

// The pop-up commands' copies of the entry line.
void TakeTtlValues(DetailValues& values, std::string_view line);
void TakeMonitorStatus(DetailValues& values, std::string_view line);
void TakeAllRedFlags(DetailValues& values, std::string_view line);

// One row of the TTL window: "Close" or "Open", and the bit's meaning.
struct TtlRow {
  QString state;
  QString meaning;
};
std::array<TtlRow, 8> TtlRows(const std::array<std::string, 8>& bits, bool twModel);

// The monitoring-status window: captions by digit position (1 to 8 as
// indices 0 to 7) and the order in which the window lists the positions.
const std::array<QString, 8>& MonitorCaptions();
const std::array<int, 8>& MonitorDisplayOrder();  // positions 1 .. 8
// The text of a status value: "Ein", "Aus", "Permanent Aus", "Unbekannt".
QString MonitorStatusText(int value);
// The texts of the eight positions in order; a position that holds no
// decimal digit (a letter, a blank, or nothing because the line is short)
// reads "Unbekannt".
std::array<QString, 8> DecodeMonitorStatus(std::string_view digits);

// The all-red window: sixteen captions and the values of the flags.
const std::array<QString, 16>& AllRedCaptions();
std::array<QString, 16> AllRedValues(std::string_view flags);

// The legend of the group states: abbreviation and text, read row by row,
// left then right.
const std::array<std::pair<QString, QString>, 20>& LegendEntries();

}  // namespace entrydetails
