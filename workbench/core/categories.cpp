#include "workbench/core/categories.h"

#include <limits>

#include "platform/core/bytes.h"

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
constexpr unsigned kAlways = 1u << 31;
constexpr int kMin = std::numeric_limits<int>::min();
constexpr int kMax = std::numeric_limits<int>::max();

struct CodeRule {
  int choice;
  unsigned dropWhen;
  int lo;
  int hi;
};

// The code sets of all 18 list choices.
constexpr CodeRule kCodeRules[] = {
    // 0 "Gesamtliste (alle Einträge)"
    {0, kList, 0, 650},
    {0, kViewSyn, 163, 163},
    {0, kViewStatus, 30, 30},
    {0, kViewStAus, 25, 25},
    {0, kViewUeSwitch, 159, 160},
    {0, kViewUeSwitch, 177, 178},
    {0, kViewSisi1, 116, 116},
    {0, kViewSisi2, 117, 117},
    {0, kViewSisi3, 118, 118},
    {0, kViewSisi4, 119, 119},
    {0, kViewBedienterm, 244, 248},
    {0, kViewBedienterm, 501, 507},
    // 1 "Störungen während des Betriebs"
    {1, kList, 1, 102},
    {1, kList, 106, 109},
    {1, kList, 114, 114},
    {1, kList, 120, 120},
    {1, kList, 249, 249},
    {1, kList, 283, 283},
    {1, kViewStatus, 30, 30},
    {1, kViewStAus, 25, 25},
    {1, kViewStatus | kViewStAus, 120, 120},
    {1, kViewStatus | kViewStAus, 249, 249},
    {1, kViewStatus | kViewStAus, 283, 283},
    // 2 "Hinweismeldungen"
    {2, kList, 103, 105},
    {2, kList, 151, 250},
    {2, kList, 276, 276},
    {2, kList, 284, 284},
    {2, kList, 449, 450},
    {2, kList, 500, 504},
    {2, kList, 509, 522},
    // 3 "Bedienhinweise"
    {3, kList, 251, 275},
    {3, kList, 277, 283},
    {3, kList, 285, 312},
    {3, kList, 325, 325},
    // 4 "Defekte Lampen"
    {4, kList, 1, 5},
    // 5 "Statusfehler"
    {5, kList, 6, 9},
    // 6 "Sonstige Lampenfehler"
    {6, kList, 10, 14},
    {6, kList, 55, 62},
    // 7 "Feindlichkeiten / Min Grün"
    {7, kList, 17, 17},
    {7, kList, 51, 54},
    // 8 "Netzstörungen"
    {8, kList, 102, 102},
    {8, kList, 104, 107},
    // 9 "Überwachungen schalten"
    {9, kList, 159, 160},
    {9, kList, 177, 178},
    {9, kViewUeSwitch, kMin, kMax},
    // 10 "Datenbus / Initialisierungsfehler"
    {10, kList, 15, 15},
    {10, kList, 451, 461},
    // 11 "Programmwechsel"
    {11, kList, 184, 184},
    {11, kList, 261, 261},
    {11, kList, 275, 275},
    {11, kList, 279, 279},
    {11, kList, 312, 312},
    {11, kList, 508, 508},
    {11, kList, 513, 513},
    // 12 "Ausgelöste Sonderfunktionen"
    {12, kList, 181, 183},
    {12, kList, 194, 196},
    {12, kList, 231, 233},
    {12, kList, 237, 237},
    {12, kList, 509, 513},
    {12, kList, 517, 519},
    // 13 "Störmeldungen Sisi-Test / Taktmodus"
    {13, kList, 110, 111},
    {13, kList, 113, 113},
    {13, kList, 115, 119},
    {13, kList, 220, 224},
    {13, kList, 269, 269},
    {13, kList, 299, 299},
    {13, kList, 302, 304},
    {13, kList, 307, 312},
    {13, kViewSisi1, 116, 116},
    {13, kViewSisi2, 117, 117},
    {13, kViewSisi3, 118, 118},
    {13, kViewSisi4, 119, 119},
    // 14 "Servicemeldungen Bedienterminal QVL 24"
    {14, kList, 244, 248},
    {14, kList, 501, 507},
    // 15 "E-Mailversand Bedienterminal QVL 24"
    {15, kList, 503, 503},
    // 16 "Zählerstände FG Anforderungen (nur TW 2)"
    {16, kList, 214, 214},
    {16, kList, 292, 292},
    // 17 "Nicht verwendbare Einträge": every code that no other choice knows,
    // also 0 (not a number), negative codes and codes above 517.
    {17, kList, kMin, kMax},
    {17, kAlways, 1, 32},
    {17, kAlways, 51, 63},
    {17, kAlways, 101, 111},
    {17, kAlways, 113, 120},
    {17, kAlways, 151, 304},
    {17, kAlways, 307, 309},
    {17, kAlways, 312, 312},
    {17, kAlways, 325, 325},
    {17, kAlways, 449, 461},
    {17, kAlways, 500, 517},
};

}  // namespace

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
    const unsigned d0 = static_cast<unsigned char>(line[0]) - '0';
    const unsigned d1 = static_cast<unsigned char>(line[1]) - '0';
    const unsigned d2 = static_cast<unsigned char>(line[2]) - '0';
    if (d0 <= 9 && d1 <= 9 && d2 <= 9) return static_cast<int>(d0 * 100 + d1 * 10 + d2);
  }
  return bytes::ToIntDef(bytes::FieldView(line, 1, 3), 0);
}

bool CodeInChoice(int choice, unsigned view, int code) {
  const unsigned active = view | kAlways;
  bool listed = false;
  for (const CodeRule& r : kCodeRules) {
    if (r.choice != choice || code < r.lo || code > r.hi) continue;
    if (r.dropWhen == kList)
      listed = true;
    else if (r.dropWhen & active)
      return false;
  }
  return listed;
}

ChoiceCodeSet::ChoiceCodeSet(int choice, unsigned view) : choice_(choice), view_(view) {
  for (int code = kLowest; code <= kHighest; ++code)
    in_[static_cast<size_t>(code - kLowest)] = CodeInChoice(choice, view, code);
}

int FilterEntries(const LineList& raw, int choice, const ProgramSettings& s, LineList& entries) {
  if (choice < 0 || choice >= kListChoiceCount || raw.size() < 2) {
    entries.clear();
    return 0;
  }
  const ChoiceCodeSet set(choice, ViewSettingsOf(s));
  // The listed lines point into the log's storage: no byte is copied.
  entries.ClearAndShareStorage(raw);
  for (size_t i = 1; i < raw.size(); ++i) {
    const std::string_view line = raw[i];
    if (set.contains(ChoiceCodeOf(line))) entries.push_back(line);
  }
  return static_cast<int>(entries.size());
}
