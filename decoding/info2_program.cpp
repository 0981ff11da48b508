// "Information (2)" of codes 251 to 522: the operator, test, initialisation
// and service-terminal events. Where "Information (1)" names the first
// program, group or value, this column names the second one or an added
// detail. Codes without a row here leave the text empty.
#include <string>

#include "decoding/decoder.h"
#include "decoding/program_change.h"
#include "decoding/row_rules.h"

namespace decoding {
namespace {

using rowrules::Add;
using rowrules::ChoiceSrc;
using rowrules::Eq;
using rowrules::RuleSrc;
using rowrules::RuleTable;
using rowrules::Set;

// Code 515, after a start ([30,2] "01"): the minutes until the next program
// change on request, a byte; nothing for 0.
void MinutesToNextChange(EntryDecoder& d, std::string& text) {
  // Converted to the cp1252 encoding once, on the first call, even for entries that then leave
  // early.
  static const std::string kPrefix = cp1252::FromUtf8("Nächste Auslösung in ");
  // Only a start, [30,2] "01", reports minutes. Any other value leaves text exactly as it was.
  if (!d.Is(30, 2, "01")) return;
  // A field that is not a number reads as 0 and so adds nothing. Storing the value as uint8_t
  // keeps it in 0 to 255. For example, "05" gives 5.
  const uint8_t minutes = bytes::LowByte(bytes::ToIntDef(d.F(32, 2), 0));
  // Zero minutes means no change is pending, so nothing is written.
  if (minutes == 0) return;
  // The text is appended to, not replaced, so anything already in text stays in front of the
  // prefix.
  text += kPrefix;
  text += std::to_string(minutes);
  // std::to_string receives the uint8_t promoted to an integer, so digits are printed rather than
  // a character. "01" gives "Nächste Auslösung in 1 Minute", and "05" gives "Nächste Auslösung in
  // 5 Minuten".
  text += minutes == 1 ? " Minute" : " Minuten";
}

// Built once, when the table is first used.
std::vector<ChoiceSrc> SubTables() {
  // Here "colour" carries its own " - ", because the code 310 row puts it straight after the card
  // name. The "list" table covers "00" to "15" and is used for code 508. "record" serves code 507
  // and "detector" serves code 518. A field value missing from a table matches no entry.
  return {
      {"colour", {{"01", " - Rot A"}, {"02", " - Rot B"}, {"03", " - Gelb"}, {"04", " - Grün"}}},
      {"record", {{"00", "beendet"}, {"01", "gestartet"}, {"02", "automatisch beendet"}}},
      {"list",
       {{"00", "Ursprüngliche Parameterliste aktiv"},
        {"01", "Wochenautomatik"},
        {"02", "Manuelle Anwahl"},
        {"03", "Nach Neustart"},
        {"04", "Wechsel der Betriebsart"},
        {"05", "Nach Programmierung"},
        {"06", "Manuelle Programmwahl"},
        {"07", "Uhrbetrieb eingeschaltet"},
        {"08", "Programme Extern"},
        {"09", "Notprogramm"},
        {"10", "Betriebsart Blinken"},
        {"11", "Programmwechsel auf Anforderung aktiv"},
        {"12", "Dehnzeit abbrechen aktiv"},
        {"13", "Allrot / Vorrangschaltung aktiv"},
        {"14", "Dunkelschaltung aktiv"},
        {"15", "Ungültige Parameterliste (Liste gelöscht)"}}},
      {"detector", {{"00", "durch Meldereingang"}, {"01", "durch Timeout"}}},
  };
}

// Code 261 has no rows and hands the text to ProgramChangeTarget, the counterpart of the source
// column. For code 306, a presence row is followed by appended status texts, but "05" to "08" in
// [48,2] replace the whole text with a shutdown reason. Code 308 takes the first or the second
// group by [60,2]. For code 508, the name at position 34 is the fallback, and the reason list
// replaces it for [30,2] "00". Code 507 writes nothing when [30,2] is "00".
std::vector<RuleSrc> Rules() {
  // clang-format off
  return {
      // --- operator and program events -------------------------------------------
      {{261}, {}, ProgramChangeTarget},
      {{268}, {Set("Anlage Betriebsbereit")}},
      {{275}, {Set("{32,32}")}},
      {{276},
       {Set("Gruppe {34,2}   {N36}", Eq(32, 2, "01")),
        Set("Parameterliste {34,2} {L38}", Eq(32, 2, "04")),
        Set("Parameterliste {34,2} {L38}", Eq(32, 2, "05"))}},
      {{277}, {Set("Über Tastatur eingeschaltet")}},
      {{278}, {Set("Über Tastatur ausgeschaltet")}},
      {{282, 506}, {Set("Neu: {48,10} / {58,8}")}},
      {{298}, {Set("Fernsteuerunng / Fernwartung möglich")}},
      {{299},
       {Set("Schlüsselschalter betätigt", Eq(32, 2, "02")),
        Set("Verbindungsabbruch", Eq(32, 2, "03")),
        Set("Hardware defekt", Eq(32, 2, "04"))}},
      {{304}, {Set("Neu: {54,24}")}},
      {{312}, {Set("von Programm: {34,2} nach Programm: {36,2}")}},

      // --- lamp and signal tests; the card separator has no leading blank --------
      {{306},
       {Set("Kein Leuchtmittel vorhanden", Eq(46, 2, "00")),
        Set("Min. ein Leuchtmittel vorhanden", Eq(46, 2, "01")),
        Add(" + Status Rot A", Eq(48, 2, "01")),
        Add(" + Status Rot B", Eq(48, 2, "02")),
        Add(" + Status Gelb", Eq(48, 2, "03")),
        Add(" + Status Grün", Eq(48, 2, "04")),
        Set("Prüfung abgeschaltet - wegen Überlast", Eq(48, 2, "05")),
        Set("Prüfung abgeschaltet - wegen Kürzschluss", Eq(48, 2, "06")),
        Set("Prüfung abgeschaltet - wegen Kartenstörung", Eq(48, 2, "07")),
        Set("Prüfung abgeschaltet - wegen Ausfall 42V", Eq(48, 2, "08"))}},
      {{307},
       {Set("Test abgebrochen"),
        Add(" wegen Überlast", Eq(48, 2, "05")),
        Add(" wegen Kürzschluss", Eq(48, 2, "06")),
        Add(" wegen Kartenstörung", Eq(48, 2, "07")),
        Add(" wegen Ausfall 42V", Eq(48, 2, "08"))}},
      {{308},
       {Set("Gruppe: {30,2}{K32:/ Karte: } {N34}", Eq(60, 2, "01")),
        Set("Gruppe: {44,2}{K46:/ Karte: } {N48}", Eq(60, 2, "02"))}},
      {{309}, {Set("Gruppe: {44,2}{K46:/ Karte: } {N48}")}},
      {{310}, {Set("Gruppe: {30,2}{K32:/ Karte: } {N34}{colour@44,2}")}},

      // --- initialisation events ---------------------------------------------------
      {{451, 452, 453, 454, 456, 457}, {Set("Gruppe {30,2}{K32}   {N34}")}},
      {{459}, {Set("Verursacher nicht feststellbar")}},

      // --- service-terminal and parameter events -------------------------------------
      {{500}, {Set("Meldungen nur noch an Ablaufchronistik", Eq(30, 2, "00"))}},
      {{501, 502, 503}, {Set("{32,50}")}},
      {{505},
       {Set("Alle Dateien", Eq(30, 2, "00")),
        Set("Alle Druckdatendateien", Eq(30, 2, "01")),
        Set("Alle Mitschriebdateien", Eq(30, 2, "02")),
        Set("Alle Logbuchdateien", Eq(30, 2, "03")),
        Set("Alle Ablaufchronistikdateien", Eq(30, 2, "04")),
        Set("Alle Phasorikumdateien", Eq(30, 2, "05")),
        Set("Alle PDF-Dateien", Eq(30, 2, "06"))}},
      {{507}, {Set("{record@34,2}", Eq(30, 2, "01")), Set("{record@34,2}", Eq(30, 2, "02"))}},
      // Code 508: the reason of the active list for set "00", else the name of
      // the list from position 34.
      {{508}, {Set("{P34}"), Set("{list@32,2}", Eq(30, 2, "00"))}},
      {{509, 510, 511, 512, 517, 519}, {Set("{F44,13}")}},
      {{513}, {Set("{32,32}")}},
      {{514},
       {Set("Automatik Modus - Min Umlaufzeit senden", Eq(30, 2, "00")),
        Set("Manueller Modus - Min Umlaufzeit senden", Eq(30, 2, "01")),
        Set("Manueller Modus - Max Umlaufzeit senden", Eq(30, 2, "02")),
        Set("Manueller Modus - Feste Umlaufzeit senden", Eq(30, 2, "03"))}},
      {{515}, {}, MinutesToNextChange},
      {{516},
       {Set("Ausgeschaltet", Eq(32, 2, "00")),
        Set("Dauerhaft eingeschaltet", Eq(32, 2, "01")),
        Set("Impuls geschaltet", Eq(32, 2, "02")),
        Set("Alle ausgeschaltet", Eq(32, 2, "03")),
        Set("Alle ausgeschaltet nach Programmierung", Eq(32, 2, "04"))}},
      {{518}, {Set("{detector@32,2}", Eq(30, 2, "00"))}},
      {{522},
       {Set("Keine Parameter vorhanden (Liste gelöscht)", Eq(32, 2, "00")),
        Set("Parameter vorhanden", Eq(32, 2, "01"))}},
  };
  // clang-format on
}

}  // namespace

// Decodes the second information column of codes 251 to 522 into d.InfoText2.
bool Info2Program(EntryDecoder& d) {
  // As a function-local static, the table is built on the first call and then reused. The wider
  // bound of 522 also admits the initialisation and service-terminal codes from 451 upward.
  static const RuleTable table(251, 522, Rules(), SubTables());  // built on first use
  // Apply fills d.InfoText2 and passes on its result unchanged.
  return table.Apply(d, d.InfoText2);
}

}  // namespace decoding
