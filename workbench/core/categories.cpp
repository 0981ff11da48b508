/*
 * Decides which log lines each of the 18 list choices shows. A rule table gives each choice its
 * listed code ranges and the ranges that view settings drop again. CodeInChoice evaluates that
 * table for one code, and ChoiceCodeSet caches its answers for every three-character code.
 * FilterEntries reads each line's code with ChoiceCodeOf and keeps the lines the set contains.
 * ViewSettingsOf turns the program settings into the bit mask that both the set and the rule
 * evaluation take.
 */
#include "workbench/core/categories.h"

#include <limits>

#include "platform/core/bytes.h"

// The captions are built once on the first call and shared by reference; a choice index selects
// the caption at the same position, so their order follows ListChoice.
const QStringList& ListChoiceCaptions() {
  static const QStringList captions = {
      QStringLiteral("Gesamtliste (alle Einträge)"),
      QStringLiteral("Störungen während des Betriebs"),
      QStringLiteral("Hinweismeldungen"),
      QStringLiteral("Bedienhinweise"),
      QStringLiteral("Defekte Lampen"),
      QStringLiteral("Statusfehler"),
      QStringLiteral("Sonstige Lampenfehler"),
      QStringLiteral("Feindlichkeiten / Min Grün"),
      QStringLiteral("Netzstörungen"),
      QStringLiteral("Überwachungen schalten"),
      QStringLiteral("Datenbus / Initialisierungsfehler"),
      QStringLiteral("Programmwechsel"),
      QStringLiteral("Ausgelöste Sonderfunktionen"),
      QStringLiteral("Störmeldungen Sisi-Test / Taktmodus"),
      QStringLiteral("Servicemeldungen Bedienterminal QVL 24"),
      QStringLiteral("E-Mailversand Bedienterminal QVL 24"),
      QStringLiteral("Zählerstände FG Anforderungen (nur TW 2)"),
      QStringLiteral("Nicht verwendbare Einträge"),
  };
  return captions;
}

namespace {

// A rule either lists a range of codes (`dropWhen` 0) or drops it again when
// any of the view settings in `dropWhen` is on; kAlways drops it whatever
// the settings. A code belongs to a choice when a listing rule covers it and
// no active dropping rule does. Ranges are inclusive.
constexpr unsigned kList = 0;
// Bit 31 lies above every ViewSetting bit (the highest is bit 8), so it never stands for a real
// setting; CodeInChoice ORs it into the active mask so that kAlways rules drop their range under
// any settings.
constexpr unsigned kAlways = 1u << 31;
// A kMin..kMax range covers every int ChoiceCodeOf can return, so one such rule lists or drops a
// whole choice, as kViewUeSwitch does for kChoiceMonitorSwitching.
constexpr int kMin = std::numeric_limits<int>::min();
constexpr int kMax = std::numeric_limits<int>::max();

// `dropWhen` decides the rule's kind: kList lists lo..hi, while ViewSetting bits or kAlways drop
// lo..hi when active.
struct CodeRule {
  ListChoice choice;
  unsigned dropWhen;
  int lo;
  int hi;
};

// The code sets of all 18 list choices.
constexpr CodeRule kCodeRules[] = {
    {kChoiceAll, kList, 0, 650},
    {kChoiceAll, kViewSyn, 163, 163},
    {kChoiceAll, kViewStatus, 30, 30},
    {kChoiceAll, kViewStAus, 25, 25},
    {kChoiceAll, kViewUeSwitch, 159, 160},
    {kChoiceAll, kViewUeSwitch, 177, 178},
    {kChoiceAll, kViewSisi1, 116, 116},
    {kChoiceAll, kViewSisi2, 117, 117},
    {kChoiceAll, kViewSisi3, 118, 118},
    {kChoiceAll, kViewSisi4, 119, 119},
    {kChoiceAll, kViewBedienterm, 244, 248},
    {kChoiceAll, kViewBedienterm, 501, 507},
    {kChoiceOperatingFaults, kList, 1, 102},
    {kChoiceOperatingFaults, kList, 106, 109},
    {kChoiceOperatingFaults, kList, 114, 114},
    {kChoiceOperatingFaults, kList, 120, 120},
    {kChoiceOperatingFaults, kList, 249, 249},
    {kChoiceOperatingFaults, kList, 283, 283},
    {kChoiceOperatingFaults, kViewStatus, 30, 30},
    {kChoiceOperatingFaults, kViewStAus, 25, 25},
    {kChoiceOperatingFaults, kViewStatus | kViewStAus, 120, 120},
    {kChoiceOperatingFaults, kViewStatus | kViewStAus, 249, 249},
    {kChoiceOperatingFaults, kViewStatus | kViewStAus, 283, 283},
    {kChoiceNotices, kList, 103, 105},
    {kChoiceNotices, kList, 151, 250},
    {kChoiceNotices, kList, 276, 276},
    {kChoiceNotices, kList, 284, 284},
    {kChoiceNotices, kList, 449, 450},
    {kChoiceNotices, kList, 500, 504},
    {kChoiceNotices, kList, 509, 522},
    {kChoiceOperatorHints, kList, 251, 275},
    {kChoiceOperatorHints, kList, 277, 283},
    {kChoiceOperatorHints, kList, 285, 312},
    {kChoiceOperatorHints, kList, 325, 325},
    {kChoiceDefectiveLamps, kList, 1, 5},
    {kChoiceStatusFaults, kList, 6, 9},
    {kChoiceOtherLampFaults, kList, 10, 14},
    {kChoiceOtherLampFaults, kList, 55, 62},
    {kChoiceConflictsMinGreen, kList, 17, 17},
    {kChoiceConflictsMinGreen, kList, 51, 54},
    {kChoiceMainsFaults, kList, 102, 102},
    {kChoiceMainsFaults, kList, 104, 107},
    {kChoiceMonitorSwitching, kList, 159, 160},
    {kChoiceMonitorSwitching, kList, 177, 178},
    {kChoiceMonitorSwitching, kViewUeSwitch, kMin, kMax},
    {kChoiceBusInitFaults, kList, 15, 15},
    {kChoiceBusInitFaults, kList, 451, 461},
    {kChoiceProgramChanges, kList, 184, 184},
    {kChoiceProgramChanges, kList, 261, 261},
    {kChoiceProgramChanges, kList, 275, 275},
    {kChoiceProgramChanges, kList, 279, 279},
    {kChoiceProgramChanges, kList, 312, 312},
    {kChoiceProgramChanges, kList, 508, 508},
    {kChoiceProgramChanges, kList, 513, 513},
    {kChoiceSpecialFunctions, kList, 181, 183},
    {kChoiceSpecialFunctions, kList, 194, 196},
    {kChoiceSpecialFunctions, kList, 231, 233},
    {kChoiceSpecialFunctions, kList, 237, 237},
    {kChoiceSpecialFunctions, kList, 509, 513},
    {kChoiceSpecialFunctions, kList, 517, 519},
    {kChoiceLampTestFaults, kList, 110, 111},
    {kChoiceLampTestFaults, kList, 113, 113},
    {kChoiceLampTestFaults, kList, 115, 119},
    {kChoiceLampTestFaults, kList, 220, 224},
    {kChoiceLampTestFaults, kList, 269, 269},
    {kChoiceLampTestFaults, kList, 299, 299},
    {kChoiceLampTestFaults, kList, 302, 304},
    {kChoiceLampTestFaults, kList, 307, 312},
    {kChoiceLampTestFaults, kViewSisi1, 116, 116},
    {kChoiceLampTestFaults, kViewSisi2, 117, 117},
    {kChoiceLampTestFaults, kViewSisi3, 118, 118},
    {kChoiceLampTestFaults, kViewSisi4, 119, 119},
    {kChoiceTerminalService, kList, 244, 248},
    {kChoiceTerminalService, kList, 501, 507},
    {kChoiceTerminalMail, kList, 503, 503},
    {kChoicePedestrianCounts, kList, 214, 214},
    {kChoicePedestrianCounts, kList, 292, 292},
    // Every code that no other choice knows,
    // also 0 (not a number), negative codes and codes above 517.
    {kChoiceUnusable, kList, kMin, kMax},
    {kChoiceUnusable, kAlways, 1, 32},
    {kChoiceUnusable, kAlways, 51, 63},
    {kChoiceUnusable, kAlways, 101, 111},
    {kChoiceUnusable, kAlways, 113, 120},
    {kChoiceUnusable, kAlways, 151, 304},
    {kChoiceUnusable, kAlways, 307, 309},
    {kChoiceUnusable, kAlways, 312, 312},
    {kChoiceUnusable, kAlways, 325, 325},
    {kChoiceUnusable, kAlways, 449, 461},
    {kChoiceUnusable, kAlways, 500, 517},
};

}  // namespace

// Only a value of exactly 1 sets a bit; 0, 2 or any other value leaves it off, and kAlways is
// never part of the result.
unsigned ViewSettingsOf(const ProgramSettings& s) {
  unsigned v = 0;
  if (s.HideGreenWaveInputs == 1) v |= kViewSyn;
  if (s.HidePreFaultStatus == 1) v |= kViewStatus;
  if (s.HideFailureStatus == 1) v |= kViewStAus;
  if (s.HideMonitorSwitching == 1) v |= kViewUeSwitch;
  if (s.HideLampTestCardLogic == 1) v |= kViewSisi1;
  if (s.HideLampTestGroupLogic == 1) v |= kViewSisi2;
  if (s.HideLampTestSkippedChecks == 1) v |= kViewSisi3;
  if (s.HideLampTestUncheckedMonitors == 1) v |= kViewSisi4;
  if (s.HideTerminalEntries == 1) v |= kViewBedienterm;
  return v;
}

int ChoiceCodeOf(std::string_view line) {
  // Almost every line starts with three digits.
  if (line.size() >= 3) {
    // The subtraction is unsigned, so a byte below '0' wraps to a huge value and one <= 9 test
    // rejects bytes on both sides of the digit range; "163 ..." gives 1*100 + 6*10 + 3 = 163.
    const unsigned d0 = static_cast<unsigned char>(line[0]) - '0';
    const unsigned d1 = static_cast<unsigned char>(line[1]) - '0';
    const unsigned d2 = static_cast<unsigned char>(line[2]) - '0';
    if (d0 <= 9 && d1 <= 9 && d2 <= 9) return static_cast<int>(d0 * 100 + d1 * 10 + d2);
  }
  // Lines shorter than three bytes, or with a non-digit among the first three, go through the
  // general parser on the same three positions, which gives 0 when they hold no number.
  return bytes::ToIntDef(bytes::FieldView(line, 1, 3), 0);
}

bool CodeInChoice(int choice, unsigned view, int code) {
  const unsigned active = view | kAlways;
  bool listed = false;
  // Rule order does not matter: any matching active drop rule ends the search with false,
  // otherwise one matching listing rule is enough. Code 120 in kChoiceOperatingFaults is listed by
  // its 120..120 rule; with view kViewStatus the rule dropping 120 under Status or StAus is active
  // and the result is false, with view 0 it stays true.
  for (const CodeRule& r : kCodeRules) {
    if (r.choice != choice || code < r.lo || code > r.hi) continue;
    if (r.dropWhen == kList)
      listed = true;
    else if (r.dropWhen & active)
      return false;
  }
  // A choice with no rules, such as one outside 0..17, ends here with false. For kChoiceUnusable,
  // 600 is listed by kMin..kMax and no kAlways range covers it, so true; 503 falls in 500..517 and
  // returned false above.
  return listed;
}

// Evaluates the whole rule table once for each of the 1099 codes -99..999, so that contains()
// answers those codes by an array lookup for every line; other codes fall back to CodeInChoice.
ChoiceCodeSet::ChoiceCodeSet(int choice, unsigned view) : choice_(choice), view_(view) {
  for (int code = kLowest; code <= kHighest; ++code)
    in_[static_cast<size_t>(code - kLowest)] = CodeInChoice(choice, view, code);
}

int FilterEntries(const LineList& raw, int choice, const ProgramSettings& s, LineList& entries) {
  // With 0 lines, or only the header, nothing can be listed; `entries` is still cleared, so it
  // never keeps the lines of an earlier choice.
  if (choice < 0 || choice >= kListChoiceCount || raw.size() < 2) {
    entries.clear();
    return 0;
  }
  const ChoiceCodeSet set(choice, ViewSettingsOf(s));
  // The listed lines point into the log's storage: no byte is copied.
  entries.ClearAndShareStorage(raw);
  // Index 0 is the header and is skipped; the kept lines stay in file order.
  for (size_t i = 1; i < raw.size(); ++i) {
    const std::string_view line = raw[i];
    if (set.contains(ChoiceCodeOf(line))) entries.push_back(line);
  }
  return static_cast<int>(entries.size());
}
