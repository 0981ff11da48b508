#pragma once
// Which control of the settings dialog shows which setting. The one table
// here is what the dialog loads its controls from, what "OK" takes back
// into the settings and what a tab reset ("Löschen") puts into the
// controls; tests find a setting's control through it.

#include <QString>
#include <array>
#include <cstdint>
#include <variant>
#include <vector>

#include "workbench/core/settings.h"

namespace settingsdialog {

// The tabs, by their index in "PageControl1".
enum Tab { kTabGeneral = 0, kTabMail = 1, kTabWorkshop = 2, kTabService = 3 };

// The last item of the port box: no port (the setting "-----").
inline const QString kNoPortItem = QStringLiteral("Keine");

// A setting, as the field of ProgramSettings that holds it.
using SettingField = std::variant<QString ProgramSettings::*, int32_t ProgramSettings::*, uint8_t ProgramSettings::*,
                                  int64_t ProgramSettings::*>;

// How a control shows its setting.
enum class ControlKind {
  kFolder,         // the folder list (text); the drive box follows it
  kPort,           // the port box; "-----" shows as "Keine" and "Keine" stores as "-----"
  kSlider,         // a track bar (number)
  kSpin,           // the spin field (number)
  kColor,          // the colour panel (colour name)
  kCheck,          // a check box: checked for `checkedValue`, stores it or 0
  kSendingChoice,  // two radio buttons: 0 checks the first, anything else the second; stores 0 or 1
  kRowChoice,      // three radio buttons for 1, 2, 3; none checked keeps the setting
  kItemIndex,      // a list box showing the item of that index; no item keeps the setting
  kReadOutSize,    // the read-out size box (kilobytes), "150" when the size is no item
  kText,           // an edit with the text
  kNumberText,     // an edit with the number as text
};

// What a tab reset does with a control.
enum class TabReset {
  kFixedValue,        // shows the setting's fixed value
  kFixedValueAtOnce,  // the same, and the setting takes it at once, without "OK"
  kNothingChecked,    // checks none of the radio buttons
  kKept,              // keeps what it shows
};

struct SettingControl {
  SettingField setting;
  ControlKind kind;
  // The object name of the control; radio buttons in the order of their values.
  std::array<const char*, 3> objectNames;
  Tab tab;
  TabReset reset = TabReset::kFixedValue;
  uint8_t checkedValue = 1;  // check boxes only
};

// The view settings: a change of one of them by "OK" asks the main window
// to choose the list again.
inline constexpr uint8_t ProgramSettings::*kViewSettings[] = {
    &ProgramSettings::OldestFirst,
    &ProgramSettings::HidePreFaultStatus,
    &ProgramSettings::HideMonitorSwitching,
    &ProgramSettings::HideGreenWaveInputs,
    &ProgramSettings::ShowFaultyRecords,
    &ProgramSettings::DefaultFilterIndex,
    &ProgramSettings::HideFailureStatus,
    &ProgramSettings::HideCardNumber,
    &ProgramSettings::HideLampTestCardLogic,
    &ProgramSettings::HideLampTestGroupLogic,
    &ProgramSettings::HideLampTestSkippedChecks,
    &ProgramSettings::HideLampTestUncheckedMonitors,
    &ProgramSettings::HideTerminalEntries,
};

// Every control that shows a setting, in the order in which "OK" takes them.
const std::vector<SettingControl>& SettingControls();

// The object name of the (first) control that shows `setting`; empty when
// no control shows it.
QString ControlName(const SettingField& setting);

// The values a tab reset shows: the settings' fixed values (the data folder
// is the current directory), but for the read-out size, which goes to 25 kB.
ProgramSettings TabResetValues();

}  // namespace settingsdialog
