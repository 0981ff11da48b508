// "Information (1)" of codes 251 to 312: program selection and switching,
// the source of a program change, users, test and clock mode, inputs,
// remote connection, automatic runs and the checks of lamps, status and
// green interlock. Codes of the range without a row here (256 to 258, 260,
// 264 to 267, 271 to 274, 281, 285 to 287, 294, 301) leave the text empty.
#include "decoding/decoder.h"
#include "decoding/program_change.h"
#include "decoding/row_rules.h"

namespace decoding {
namespace {

using rowrules::Add;
using rowrules::ChoiceSrc;
using rowrules::Eq;
using rowrules::Join;
using rowrules::RowSrc;
using rowrules::RuleSrc;
using rowrules::RuleTable;
using rowrules::Set;

// Built once, when the table is first used.
std::vector<ChoiceSrc> SubTables() {
  // Four choice tables keyed by a two-character field value: "state" for code 312, "test" for code
  // 299, "colour" for codes 306 and 307, and "check" for code 310. A placeholder such as
  // {state@32,2} picks the entry for the field at 32 of length 2. The "state" and "check" texts
  // begin with " - ", so they follow the text before them directly. For example, code 312 with
  // [30,2] "05" and [32,2] "01" gives "Übergangsprogramm 05 - gestartet".
  return {
      {"state", {{"01", " - gestartet"}, {"00", " - beendet"}}},
      {"test", {{"01", "Ausgänge Testen"}, {"02", "Test Signalsicherung"}}},
      {"colour", {{"01", "Rot A"}, {"02", "Rot B"}, {"03", "Gelb"}, {"04", "Grün"}}},
      {"check", {{"01", " - (Test Lampenüberwachung)"}, {"02", " - (Test Statusüberwachung)"}}},
  };
}

// Row order matters, because a later matching Set replaces the text of an earlier one. An
// unconditional first row is therefore the fallback. For example, code 275 shows "Programm:
// {30,2}" unless [30,2] is 95, 96, 98 or 99. Code 259 shows "An Tastatur gewählt" unless [30,2] is
// "01" or "00". Code 276 keeps the user and appends a detail with Add. The selection rows are
// shared by four codes, and Join extends them for code 254 only. Code 261 has no rows and leaves
// its text to ProgramChangeSource.
std::vector<RuleSrc> Rules() {
  // How the program was selected, by [30,2].
  const std::vector<RowSrc> selection = {
      Set("An Tastatur gewählt", Eq(30, 2, "01")),
      Set("Extern angesteuert", Eq(30, 2, "02")),
  };
  // clang-format off
  return {
      // --- program selection and switching -----------------------------------
      {{251, 252, 253, 255}, selection},
      {{254}, Join<RowSrc>({selection, {Set("Wegen fehlender Schaltpunkte / Freigabe", Eq(30, 2, "03"))}})},
      {{259},
       {Set("An Tastatur gewählt"),
        Set("Extern eingeschaltet", Eq(30, 2, "01")),
        Set("Extern ausgeschaltet", Eq(30, 2, "00"))}},
      {{261}, {}, ProgramChangeSource},
      {{275},
       {Set("Programm: {30,2}"),
        Set("Dunkelschaltung (Anlage Aus)", Eq(30, 2, "95")),
        Set("Dunkelschaltung (Anlage Blinken)", Eq(30, 2, "96")),
        Set("Dunkel", Eq(30, 2, "98")),
        Set("Blinken", Eq(30, 2, "99"))}},
      {{279}, {Set("Dunkel", Eq(30, 2, "98")), Set("Blinken", Eq(30, 2, "99"))}},
      {{283}, {Set("Automatisch", Eq(30, 2, "01")), Set("Extern angesteuert", Eq(30, 2, "02"))}},
      {{292},
       {Set("Über Tastatur", Eq(30, 2, "01")),
        Set("Wegen Tageswechesel", Eq(30, 2, "02")),
        Set("Anlagentyp geändert", Eq(30, 2, "03"))}},
      {{300},
       {Set("Manuelle Anwahl", Eq(30, 2, "01")),
        Set("Schaltpunkt DCF-Uhr", Eq(30, 2, "02")),
        Set("Extern angewählt (BCD 15)", Eq(30, 2, "03")),
        Set("Ausgelöst wegen Überprogrammierung", Eq(30, 2, "04")),
        Set("Schaltpunkt Uhrbetrieb", Eq(30, 2, "05"))}},
      {{312}, {Set("Übergangsprogramm {30,2}{state@32,2}")}},

      // --- users, modes and inputs -------------------------------------------
      {{262}, {Set("Alter Benutzer: {30,2}")}},
      {{263}, {Set("Neuer Benutzer: {30,2}")}},
      {{268}, {Set("Prüfbetrieb / Taktmodus beendet")}},
      {{269}, {Set("Anlage befindet sich im Taktmodus")}},
      {{270},
       {Set("Prüfbetrieb eingeschaltet", Eq(30, 2, "01")),
        Set("Prüfbetrieb ausgeschaltet", Eq(30, 2, "02")),
        Set("Bustest eingeschaltet", Eq(30, 2, "03")),
        Set("Bustest ausgeschaltet", Eq(30, 2, "04"))}},
      {{276},
       {Set("von Benutzer: {30,2}"),
        Add(" - (Verkehrsabhängig)", Eq(32, 2, "01")),
        Add(" - (Grüne Welle)", Eq(32, 2, "02")),
        Add(" - (SMS Versand)", Eq(32, 2, "03")),
        Add(" - (Dehnzeit 1, Gruppe {36,2})", Eq(32, 2, "04")),
        Add(" - (Dehnzeit 2, Gruppe {36,2})", Eq(32, 2, "05"))}},
      {{277, 278}, {Set("Eingang Nr. 01", Eq(30, 2, "01")), Set("Eingang Nr. 02", Eq(30, 2, "02"))}},
      {{280}, {Set("An Anlage angemeldet", Eq(30, 2, "01")), Set("An Anlage abgemeldet", Eq(30, 2, "00"))}},
      {{282}, {Set("Alt: {30,10} / {40,8}")}},
      {{284}, {Set("Benutzer: {30,2}")}},
      {{288, 289, 290, 291, 293}, {Set("Eingeschaltet", Eq(30, 2, "01")), Set("Ausgeschaltet", Eq(30, 2, "00"))}},
      {{295},
       {Set("Über Tastatur ausgeblendet", Eq(30, 2, "01")),
        Set("Nach Timeout eingeblendet", Eq(30, 2, "00"))}},

      // --- remote connection and automatic runs ------------------------------
      {{296}, {Set("mit Rufnummer: {30,15}")}},
      {{297},
       {Set("Verbindung manuell beendet", Eq(30, 2, "01")),
        Set("Verbindung beendet nach Timeout", Eq(30, 2, "02"))}},
      {{298}, {Set("Verbindung hergestellt")}},
      {{299},
       {Set("{test@30,2} ausgeschaltet", Eq(32, 2, "00")),
        Set("{test@30,2} eingeschaltet", Eq(32, 2, "01")),
        Set("{test@30,2} abgebrochen", Eq(32, 2, "02")),
        Set("{test@30,2} abgebrochen", Eq(32, 2, "03")),
        Set("{test@30,2} abgebrochen", Eq(32, 2, "04"))}},
      {{302}, {Set("{30,24}")}},
      {{303},
       {Set("Automatik - abgeschlossen", Eq(30, 2, "00")),
        Set("Automatik - gestartet", Eq(30, 2, "01")),
        Set("Automatik - abgebrochen", Eq(30, 2, "02")),
        Set("Automatik - weiter geführt", Eq(30, 2, "03"))}},
      {{304}, {Set("Alt: {30,24}")}},
      {{305},
       {Set("Deaktiviert", Eq(30, 2, "00")),
        Set("Aktiviert", Eq(30, 2, "01")),
        Set("Automatisch aktiviert", Eq(30, 2, "02")),
        Set("Manuell aktiviert", Eq(30, 2, "03"))}},

      // --- checks; the card separator here has no leading blank ----------------
      {{306, 307}, {Set("Gruppe: {30,2}{K32:/ Karte: } {N34} - {colour@44,2}")}},
      {{308},
       {Set("Kartenstörug - (Test Grünverriegelung)", Eq(58, 2, "07")),
        Set("Ausfall 42V  - (Test Grünverriegelung)", Eq(58, 2, "08"))}},
      {{309}, {Set("Gruppe: {30,2}{K32:/ Karte: } {N34}")}},
      {{310},
       {Set("Kartenstörung{check@48,2}", Eq(46, 2, "07")),
        Set("Ausfall 42V{check@48,2}", Eq(46, 2, "08"))}},
      {{311},
       {Set("Keine Prüffunktion ausgewählt", Eq(30, 2, "00")),
        Set("Prüfen Grün-Grünverriegelung angewählt", Eq(30, 2, "01")),
        Set("Prüfen Statusüberwachung angewählt", Eq(30, 2, "02")),
        Set("Prüfen Lampenüberwachung angewählt", Eq(30, 2, "03")),
        Set("Autotest angewählt", Eq(30, 2, "04"))}},
  };
  // clang-format on
}

}  // namespace

// Decodes the first information column of an entry into d.InfoText1 from the shared table.
bool Info1Program(EntryDecoder& d) {
  // A function-local static is initialised once, on the first call, and C++ makes that
  // initialisation thread-safe. Rules() and SubTables() therefore run only once, and later calls
  // reuse the built table. The bounds 251 and 312 match the codes that Rules() lists.
  static const RuleTable table(251, 312, Rules(), SubTables());  // built on first use
  // Apply writes the matched text into d.InfoText1 and passes on its result unchanged.
  return table.Apply(d, d.InfoText1);
}

}  // namespace decoding
