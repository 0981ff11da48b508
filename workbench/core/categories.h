#pragma once
// The 18 list choices of the "Filter:" box: their captions, the event codes
// each one lists, and the filter that narrows the raw lines to a choice.

#include <QStringList>
#include <array>
#include <string_view>

#include "workbench/core/linelist.h"
#include "workbench/core/settings.h"

// The list choices, by their index in the box.
enum ListChoice : int {
  kChoiceAll = 0,            // "Gesamtliste (alle Einträge)"
  kChoiceOperatingFaults,    // "Störungen während des Betriebs"
  kChoiceNotices,            // "Hinweismeldungen"
  kChoiceOperatorHints,      // "Bedienhinweise"
  kChoiceDefectiveLamps,     // "Defekte Lampen"
  kChoiceStatusFaults,       // "Statusfehler"
  kChoiceOtherLampFaults,    // "Sonstige Lampenfehler"
  kChoiceConflictsMinGreen,  // "Feindlichkeiten / Min Grün"
  kChoiceMainsFaults,        // "Netzstörungen"
  kChoiceMonitorSwitching,   // "Überwachungen schalten"
  kChoiceBusInitFaults,      // "Datenbus / Initialisierungsfehler"
  kChoiceProgramChanges,     // "Programmwechsel"
  kChoiceSpecialFunctions,   // "Ausgelöste Sonderfunktionen"
  kChoiceLampTestFaults,     // "Störmeldungen Sisi-Test / Taktmodus"
  kChoiceTerminalService,    // "Servicemeldungen Bedienterminal QVL 24"
  kChoiceTerminalMail,       // "E-Mailversand Bedienterminal QVL 24"
  kChoicePedestrianCounts,   // "Zählerstände FG Anforderungen (nur TW 2)"
  kChoiceUnusable,           // "Nicht verwendbare Einträge"
};

// Number of list choices; a choice index lies in 0 .. kListChoiceCount - 1.
constexpr int kListChoiceCount = kChoiceUnusable + 1;

// The captions of the list choices, index 0 to 17.
const QStringList& ListChoiceCaptions();

// The view settings that change a choice's code set, as bits.
enum ViewSetting : unsigned {
  kViewSyn = 1u << 0,         // "Syn"
  kViewStatus = 1u << 1,      // "Status"
  kViewStAus = 1u << 2,       // "StAus"
  kViewUeSwitch = 1u << 3,    // "UeSwitch"
  kViewSisi1 = 1u << 4,       // "Sisi_1"
  kViewSisi2 = 1u << 5,       // "Sisi_2"
  kViewSisi3 = 1u << 6,       // "Sisi_3"
  kViewSisi4 = 1u << 7,       // "Sisi_4"
  kViewBedienterm = 1u << 8,  // "Bedienterm"
};

// The view settings that are on (value 1) in `s`.
unsigned ViewSettingsOf(const ProgramSettings& s);

// The event code a list choice reads from a line: positions 1-3 as a
// decimal number, 0 when they are none.
int ChoiceCodeOf(std::string_view line);

// Whether `code` belongs to list choice `choice` with the view settings
// `view` on. A choice outside 0..17 holds no code.
bool CodeInChoice(int choice, unsigned view, int code);

// The code set of one choice under fixed settings, as a lookup over every
// code three characters can give (-99 to 999).
class ChoiceCodeSet {
 public:
  ChoiceCodeSet(int choice, unsigned view);
  bool contains(int code) const {
    if (code >= kLowest && code <= kHighest) return in_[static_cast<size_t>(code - kLowest)];
    return CodeInChoice(choice_, view_, code);
  }

 private:
  static constexpr int kLowest = -99;
  static constexpr int kHighest = 999;
  int choice_;
  unsigned view_;
  std::array<bool, kHighest - kLowest + 1> in_{};
};

// Rebuilds `entries` from `raw` (line 0, the header, is never examined):
// every further line whose code belongs to `choice`, in file order. A
// choice outside 0..17 (no item selected) lists nothing. Returns the number
// of lines listed.
int FilterEntries(const LineList& raw, int choice, const ProgramSettings& s, LineList& entries);
