// "Information (1)" of codes 151 to 250: inputs, operator access and
// identity, monitoring, program selection and changes, timing parameters,
// counters, relay and signal switches, the service terminal.
#include <string>

#include "decoding/decoder.h"
#include "decoding/row_rules.h"

namespace decoding {
namespace {

using rowrules::Add;
using rowrules::Eq;
using rowrules::Join;
using rowrules::Ne;
using rowrules::RowSrc;
using rowrules::RuleSrc;
using rowrules::RuleTable;
using rowrules::Set;

// Code 176: the number of groups, kept as one byte for "Information (2)"
// of the same entry.
void GroupCountText(EntryDecoder& d, std::string& text) {
  // The group count comes from [30,2] read as a number, with 0 when the field does not parse, and
  // is stored as a byte in d.GroupCount. GroupStatusForm and GroupFlagForm also set GroupCount
  // from [30,2], with defaults of 1 and 0, before they cut the group text to N cells.
  d.GroupCount = bytes::LowByte(bytes::ToIntDef(d.F(30, 2), 0));
  // The prefix is a function-local static, so it is built on the first call to code 176 and then
  // reused for every later entry.
  static const std::string kPrefix = "Anzahl Gruppen: ";
  // GroupCount is a uint8_t, so std::to_string promotes it to int and writes its digits rather
  // than a raw character. For example, a field "05" gives 5 and the text "Anzahl Gruppen: 5".
  // Assignment replaces any text already in the output.
  text = kPrefix + std::to_string(d.GroupCount);
}

// Code 180: the PC function, [30,2] as a number (default 99) taken as a byte.
void PcFunctionText(EntryDecoder& d, std::string& text) {
  // The entries are indexed by the PC function number, from 0 to 14, so the order of the strings
  // is the code mapping. Entry 0 also serves as the fallback for any number past the end of the
  // list.
  static const auto kFunctions = rowrules::Literals({
      "Unbekannt - alte PC-Version",
      "Daten zur Steuerung senden",
      "Daten aus Steuerung lesen",
      "Überwachungen schalten",
      "Parameter Online",
      "Anlagenfernsteuerung",
      "Ein- / Ausgänge schalten",
      "Daten zur Steuerung übertragen",
      "Daten von Steuerung übertragen",
      "Parameter Online SMS Versand",
      "Parameter Online Grunzeiten",
      "Parameter Online Grüne Welle",
      "Parameter Online Schaltzeiten",
      "Datum / Uhrzeit ändern",
      "Leistungskarten Information",
  });
  // A field that does not parse falls back to 99, which lies past the 15 entries, so it also ends
  // on entry 0. For example, "03" gives 3 and "Überwachungen schalten", while "XX" gives 99 and
  // "Unbekannt - alte PC-Version". The byte is unsigned, so the only range to check is the upper
  // bound.
  const uint8_t value = bytes::LowByte(bytes::ToIntDef(d.F(30, 2), 99));
  // This bounds check keeps the index inside the list. Any value from 15 to 255 shows the same
  // text as function 0.
  text = value < kFunctions.size() ? kFunctions[value] : kFunctions[0];
}

// Built once, when the table is first used.
std::vector<RuleSrc> Rules() {
  // Operator actions: the tool the user worked with, by [36,2].
  const std::vector<RowSrc> tool = {
      Set("von Benutzer : {30,2} - mit Phasorikum", Eq(36, 2, "01")),
      Set("von Benutzer : {30,2} - mit Bedienterminal", Eq(36, 2, "02")),
  };
  // This unconditional row, with the user in [30,2] and the PC version in [32,4], is the first row
  // for codes 159 and 174 and for codes 154, 160 and 166. The tool rows keyed on [36,2] and a TW
  // row keyed on [30,2] follow it, so these codes share one base text.
  const RowSrc pcVersion = Set("von Benutzer : {30,2} - mit PC-Version {32,4}");
  // clang-format off
  return {
      // --- inputs, operator access and identity -----------------------------
      {{151}, {Set("Eingang Nr. {30,2}")}},
      {{152}, {Set("Alter Programmname: {30,8}")}},
      {{153}, Join<RowSrc>({{Set("von Benutzer : {30,2}")}, tool})},
      // Operator actions with a PC program or terminal; a TW controller
      // writes its marker into the user field and a duration at 34.
      {{159, 174}, Join<RowSrc>({{pcVersion}, tool, {Set("für {34,2} Minuten", Eq(30, 2, "TW"))}})},
      {{154, 160, 166}, Join<RowSrc>({{pcVersion}, tool, {Set("", Eq(30, 2, "TW"))}})},
      {{156, 157, 158, 220, 221, 222}, {Set("{30,32}")}},
      // Controller type.
      {{161, 223},
       {Set("Unbekannter Anlagentyp"),
        Set("QVL 48", Eq(30, 2, "01")),
        Set("QVL 12 - Masterbetrieb", Eq(30, 2, "02")),
        Set("QVL 12 - Master und Slavebetrieb", Eq(30, 2, "03")),
        Set("TW 2", Eq(30, 2, "04")),
        Set("QVL 24", Eq(30, 2, "05")),
        Add(" (Simulation)", Eq(40, 2, "99"))}},
      {{169},
       {Set("Unbekannter Anlagentyp"),
        Set("QVL 48", Eq(30, 2, "01")),
        Set("QVL 12 - Masterbetrieb", Eq(30, 2, "02")),
        Set("QVL 12 - Master + Slavebetrieb", Eq(30, 2, "03")),
        Set("QVL 24", Eq(30, 2, "05"))}},
      {{162, 168}, {Set("Ausgeschaltet", Eq(30, 2, "00")), Set("Eingeschaltet", Eq(30, 2, "01"))}},
      {{163, 164, 165}, {Set("Eingang Nr. 01", Eq(30, 2, "01")), Set("Eingang Nr. 02", Eq(30, 2, "02"))}},
      {{167}, {Set("Wurde weggeschaltet", Eq(30, 2, "00")), Set("Liegt an", Eq(30, 2, "01"))}},
      {{170, 224}, {Set("{30,8}")}},
      {{171, 172}, {Set("Messung Überwachung im kritischen Bereich")}},
      {{173}, {Set("Nach Reset")}},
      {{176}, {}, GroupCountText},
      {{177},
       {Set("Timeout abgelaufen", Eq(30, 2, "01")),
        Set("Nach Programmierung", Eq(30, 2, "02")),
        Set("Nach Neustart / Reset", Eq(30, 2, "03"))}},
      {{178}, {Set("{30,8}")}},
      {{179}, {Set("Nach Programmierung ")}},
      {{180}, {}, PcFunctionText},
      {{181},
       {Set("Abgemeldet", Eq(30, 2, "00")),
        Set("Freigegeben", Eq(30, 2, "01")),
        Set("Angefordert", Eq(30, 2, "02")),
        Set("Nachgefordert", Eq(30, 2, "03")),
        Set("Ausgelöst durch Taste alle Anforderungen setzen", Eq(30, 2, "04")),
        Set("Ausgelöst durch Eingang Dauermeldung", Eq(30, 2, "05")),
        Set("Ausgelöst durch Zwangsumlauf", Eq(30, 2, "06")),
        Set("Abgemeldet nach Zeit", Eq(30, 2, "07"))}},
      {{182, 183}, {Set("Angefordert", Eq(30, 2, "01")), Set("Beendet", Eq(30, 2, "00"))}},
      // Program selection.
      {{184},
       {Set("Unbekannt"),
        Set("Manuelle Programmwahl", Eq(30, 2, "01")),
        Set("Schaltpunkt interne Uhr", Eq(30, 2, "02")),
        Set("Schaltpunkt DCF-Uhr", Eq(30, 2, "03")),
        Set("Externe Programmwahl", Eq(30, 2, "04")),
        Set("Notprogramm", Eq(30, 2, "05")),
        Set("Programmwechsel auf Anforderung", Eq(30, 2, "06")),
        Set("Handbetrieb", Eq(30, 2, "07")),
        Set("Meldereingang Dauerbelegung", Eq(30, 2, "08")),
        Set("Dunkelschaltung / Prog. Wechsel erweitert", Eq(30, 2, "09")),
        Set("Überprogrammierung über Allrot", Eq(30, 2, "10")),
        Set("Betriebsart Allrot", Eq(30, 2, "11")),
        Set("Taste Alle Anforderungen setzen", Eq(30, 2, "12")),
        Set("Eingang Daueranforderung", Eq(30, 2, "13")),
        Set("Programmw. auf Anf. (Zwangsauslösung)", Eq(30, 2, "14"))}},
      {{185}, {Set("Aktiver Schritt: {30,2}")}},
      {{187}, {Set("Ungültige Programmdaten von QVL48")}},
      {{188, 189, 190}, {Set("Gestartet", Eq(30, 2, "01")), Set("Beendet", Eq(30, 2, "02"))}},
      {{193}, {Set("Haltepunkt: {30,2}")}},
      {{197}, {Set("Gruppe {30,2} {N32}")}},

      // --- timing parameters, switches and counters ---------------------------
      {{198, 199},
       {Set("Fahrbahn nach Fußgänger = {30,3} Sekunden", Eq(36, 2, "00")),
        Set("Fahrbahn 1 nach Fahrbahn 2 = {30,3} Sekunden", Eq(36, 2, "01"))}},
      {{200},
       {Set("Fahrbahn = Rotgelb: {30,2} / Gelb : {32,2} Sek.", Eq(38, 2, "00")),
        Set("Fahrbahn 1 = Rotgelb: {30,2} / Gelb : {32,2} Sek.", Eq(38, 2, "01"))}},
      {{201},
       {Set("Prg. {30,2} - Fahrbahn = {32,3} Sekunden", Eq(38, 2, "00")),
        Set("Prg. {30,2} - Fahrbahn 1 = {32,3} Sekunden", Eq(38, 2, "01"))}},
      // Dark switching: without a program when [34,2] is "01".
      {{202},
       {Set("Prg. {32,2} - Keine Dunkelschaltung", Ne(34, 2, "01"), Eq(30, 2, "00")),
        Set("Prg. {32,2} - Nur Fahrbahn Dunkel", Ne(34, 2, "01"), Eq(30, 2, "01")),
        Set("Prg. {32,2} - Alles Dunkel", Ne(34, 2, "01"), Eq(30, 2, "02")),
        Set("Prg. {32,2} - Fahrbahn  Gelbblinken", Ne(34, 2, "01"), Eq(30, 2, "03")),
        Set("Keine Dunkelschaltung", Eq(34, 2, "01"), Eq(30, 2, "00")),
        Set("Nur Fahrbahn Dunkel", Eq(34, 2, "01"), Eq(30, 2, "01")),
        Set("Alles Dunkel", Eq(34, 2, "01"), Eq(30, 2, "02"))}},
      {{203},
       {Set("Wartesignal aus", Eq(30, 2, "00")),
        Set("Wartesignal  Ausgabe Dauernd", Eq(30, 2, "01")),
        Set("Wartesignal  Ausgabe Blinkend", Eq(30, 2, "02"))}},
      {{204}, {Set("Blindensignale aus", Eq(30, 2, "00")), Set("Blindensignale aktiv", Eq(30, 2, "01"))}},
      {{205, 206}, {Set("Keine Schaltpunkte vorhanden")}},
      {{207}, {Set("Gewähltes Programm nicht freigegeben")}},
      {{209}, {Set("Prg. {30,2} - Fahrbahn 1 min {32,3}, max {35,3}, Zl {38,2}")}},
      {{210},
       {Set("Prg. {30,2}", Eq(36, 2, "00")),
        Add(" - Fußgänger im Festumlauf", Eq(36, 2, "00"), Eq(34, 2, "00")),
        Add(" - Fußgänger auf Anforderung", Eq(36, 2, "00"), Eq(34, 2, "01")),
        Set("Prg. {30,2}", Eq(36, 2, "01")),
        Add(" - Fahrbahn 1 im Festumlauf", Eq(36, 2, "01"), Eq(32, 2, "00")),
        Add(" - Fahrbahn 1 auf Anforderung", Eq(36, 2, "01"), Eq(32, 2, "01"))}},
      {{211, 212}, {Set("Inaktiv", Eq(30, 2, "00")), Set("Aktiv", Eq(30, 2, "01"))}},
      {{213}, {Set("Im laufendem Betrieb")}},
      // Counters, shown without leading zeros.
      {{214},
       {Set("Gesamt: {#32,5}, Gestern: {#37,5}, Heute: {#42,5}"),
        Set("Letzte Stunde: {#47,5}", Eq(30, 2, "01"))}},
      {{215}, {Set("Gruppe 1: {30,1} Fahrbahnsignalgeber")}},
      {{216}, {Set("Kein Zwangsumlauf", Eq(30, 2, "00")), Set("Alle {32,2} Minuten", Eq(30, 2, "01"))}},
      {{217},
       {Set("Deaktiviert", Eq(30, 2, "00")),
        Set("4 mal nach Grünende", Eq(30, 2, "01")),
        Set("Dauernd", Eq(30, 2, "02"))}},
      {{218},
       {Set("Standard", Eq(30, 2, "00")),
        Set("über alles Gelb für {32,2} Sekunden", Eq(30, 2, "01")),
        Set("Sofort Aus", Eq(30, 2, "02"))}},
      {{219},
       {Set("Relais {30,2} ausgeschaltet", Eq(32, 2, "00")),
        Set("Relais {30,2} eingeschaltet", Eq(32, 2, "01")),
        Set("Relais {30,2} Blinken eingeschaltet", Eq(32, 2, "02"))}},
      {{225}, {Set("Datenaustausch mit Steuerung erfolgreich")}},
      {{226}, {Set("Neue SMS Daten von Steuerung erhalten")}},
      {{227}, {Set("SMS Versand eingeleitet")}},
      {{228}, {Set("Aktuelle CPU Zeit: {30,10} / {40,8}")}},
      {{229}, {Set("hergestellt", Eq(30, 2, "01")), Set("unterbrochen", Eq(30, 2, "00"))}},
      {{230}, {Set("Fahrbahn = Rotgelb: {30,2} / Gelb : {32,2} Sek.")}},
      {{231},
       {Set("Angefordert", Eq(30, 2, "01")),
        Set("Aktiv", Eq(30, 2, "02")),
        Set("Beendet", Eq(30, 2, "03"))}},
      {{232, 233, 235}, {Set("{F32,1}")}},
      {{234}, {Set("{30,8}")}},
      {{237}, {Set("Aktiv")}},
      // Program change: "98" is dark, "99" flashing, anything else unknown.
      {{241},
       {Set("Wechsel von Unbekannt nach Programm: {34,2}", Eq(30, 2, "01")),
        Set("Wechsel von Dunkel nach Programm: {34,2}", Eq(30, 2, "01"), Eq(32, 2, "98")),
        Set("Wechsel von Blinken nach Programm: {34,2}", Eq(30, 2, "01"), Eq(32, 2, "99")),
        Set("Wechsel von Programm: {32,2} nach Unbekannt", Eq(30, 2, "00")),
        Set("Wechsel von Programm: {32,2} nach Dunkel", Eq(30, 2, "00"), Eq(34, 2, "98")),
        Set("Wechsel von Programm: {32,2} nach Blinken", Eq(30, 2, "00"), Eq(34, 2, "99"))}},
      {{243}, {Set("von Gruppe {30,2}{K42}   {N32}")}},

      // --- service terminal ----------------------------------------------------
      {{244},
       {Set("Deaktiviert", Eq(30, 2, "00")),
        Set("Aktiviert", Eq(30, 2, "01")),
        Set("Automatisch nach Zeit deaktiviert", Eq(30, 2, "02"))}},
      {{245},
       {Set("Verbindung mit Steuerung wurde getrennt", Eq(30, 2, "00")),
        Set("Verbindung mit Steuerung wurde hergestellt", Eq(30, 2, "01"))}},
      {{246},
       {Set("Logout Servicemenü", Eq(30, 2, "00")),
        Set("Login Servicemenü", Eq(30, 2, "01")),
        Set("Zugriff auf Servicemenü verweigert!", Eq(30, 2, "02")),
        Set("Bedieneinheit verriegelt, Zugriff gesperrt", Eq(30, 2, "03")),
        Set("Bedieneinheit am Steuergerät entriegelt", Eq(30, 2, "04")),
        Set("Servicemenü automatisch gesperrt", Eq(30, 2, "05"))}},
      // Terminal action. The storage actions name the working directory
      // when the drive digit [32,1] is "9", else the drive.
      {{247},
       {Set("Unbekannte Aktion"),
        Set("Versorgung aus Arbeitsverzeichnis geladen", Eq(30, 2, "01"), Eq(32, 1, "9")),
        Set("Versorgung von Laufwerk: {32,1} geladen", Eq(30, 2, "01"), Ne(32, 1, "9")),
        Set("Versorgung im Arbeitsverzeichnis gespeichert", Eq(30, 2, "02"), Eq(32, 1, "9")),
        Set("Versorgung gespeichert auf Laufwerk: {32,1}", Eq(30, 2, "02"), Ne(32, 1, "9")),
        Set("Daten zur Steuerung senden", Eq(30, 2, "03")),
        Set("Daten aus Steuerung auslesen", Eq(30, 2, "04")),
        Set("Parameter Grünzeit geändert", Eq(30, 2, "05")),
        Set("Parameter Grünewelle geändert", Eq(30, 2, "06")),
        Set("Datum / Uhrzeit geändert", Eq(30, 2, "07")),
        Set("Mitschrieb im Arbeitsverzeichnis gespeichert", Eq(30, 2, "08"), Eq(32, 1, "9")),
        Set("Mitschrieb gespeichert auf Laufwerk: {32,1}", Eq(30, 2, "08"), Ne(32, 1, "9")),
        Set("Druckdaten im Arbeitsverzeichnis gespeichert", Eq(30, 2, "09"), Eq(32, 1, "9")),
        Set("Druckdaten gespeichert auf Laufwerk: {32,1}", Eq(30, 2, "09"), Ne(32, 1, "9")),
        Set("Parameterliste 1 geändert", Eq(30, 2, "10")),
        Set("Parameterliste 2 geändert", Eq(30, 2, "11")),
        // Recipient change; the notifications follow in "Information (2)".
        Set("Änderung Empfänger 1, Benachrichtigung bei:", Eq(30, 2, "12"), Eq(32, 2, "01"), Ne(34, 4, "0000")),
        Set("Änderung Empfänger 2, Benachrichtigung bei:", Eq(30, 2, "12"), Eq(32, 2, "02"), Ne(34, 4, "0000")),
        Set("Änderung Empfänger 3, Benachrichtigung bei:", Eq(30, 2, "12"), Eq(32, 2, "03"), Ne(34, 4, "0000")),
        Set("Änderung Empfänger 4, Benachrichtigung bei:", Eq(30, 2, "12"), Eq(32, 2, "04"), Ne(34, 4, "0000")),
        Set("Änderung Empfänger 1", Eq(30, 2, "12"), Eq(32, 2, "01"), Eq(34, 4, "0000")),
        Set("Änderung Empfänger 2", Eq(30, 2, "12"), Eq(32, 2, "02"), Eq(34, 4, "0000")),
        Set("Änderung Empfänger 3", Eq(30, 2, "12"), Eq(32, 2, "03"), Eq(34, 4, "0000")),
        Set("Änderung Empfänger 4", Eq(30, 2, "12"), Eq(32, 2, "04"), Eq(34, 4, "0000")),
        Set("Tagebuchim Arbeitsverzeichnis gespeichert", Eq(30, 2, "13"), Eq(32, 1, "9")),
        Set("Tagebuch gespeichert auf Laufwerk: {32,1}", Eq(30, 2, "13"), Ne(32, 1, "9")),
        Set("Logbuch im Arbeitsverzeichnis gespeichert", Eq(30, 2, "14"), Eq(32, 1, "9")),
        Set("Logbuch gespeichert auf Laufwerk: {32,1}", Eq(30, 2, "14"), Ne(32, 1, "9")),
        Set("Lampentest durchgeführt", Eq(30, 2, "15")),
        Set("Tagebuch ausgelesen", Eq(30, 2, "16")),
        Set("Anlage freigeschaltet", Eq(30, 2, "17")),
        Set("Benutzercode geändert", Eq(30, 2, "18"))}},
      // Recipient notification.
      {{248},
       {Set("Empfänger 1 erhält Benachrichtigung bei:", Eq(30, 2, "01"), Ne(32, 4, "0000")),
        Set("Empfänger 2 erhält Benachrichtigung bei:", Eq(30, 2, "02"), Ne(32, 4, "0000")),
        Set("Empfänger 3 erhält Benachrichtigung bei:", Eq(30, 2, "03"), Ne(32, 4, "0000")),
        Set("Empfänger 4 erhält Benachrichtigung bei:", Eq(30, 2, "04"), Ne(32, 4, "0000")),
        Set("Empfänger 1 erhält keine Benachrichtigungen", Eq(30, 2, "01"), Eq(32, 4, "0000")),
        Set("Empfänger 2 erhält keine Benachrichtigungen", Eq(30, 2, "02"), Eq(32, 4, "0000")),
        Set("Empfänger 3 erhält keine Benachrichtigungen", Eq(30, 2, "03"), Eq(32, 4, "0000")),
        Set("Empfänger 4 erhält keine Benachrichtigungen", Eq(30, 2, "04"), Eq(32, 4, "0000"))}},
      {{249},
       {Set("Ursache unbekannt"),
        Set("Programm nicht freigegeben", Eq(30, 2, "01")),
        Set("Umlaufzeit ungültig (0)", Eq(30, 2, "02")),
        Set("Ungültige Programmnummer", Eq(30, 2, "03")),
        Set("Keine Schrittkette vorhanden", Eq(30, 2, "04")),
        Set("Programmnummer ungültig", Eq(30, 2, "05")),
        Set("Kein BCD-Code", Eq(30, 2, "06"))}},
      {{250},
       {Set("Protokollmodus ausgeschaltet", Eq(30, 2, "01")),
        Set("Protokollmodus aktiv", Eq(30, 2, "02")),
        Set("Aktuelle Betriebsart", Eq(30, 2, "03"))}},
  };
  // clang-format on
}

}  // namespace

// This decodes "Information (1)" for entry codes 151 to 250 and writes the text into d.InfoText1.
// The boolean result is passed straight back from RuleTable::Apply.
bool Info1Operation(EntryDecoder& d) {
  // The table is a function-local static, so C++ builds it once, on the first call, and the
  // language makes that initialisation thread-safe. Unlike Info1Faults and Info1Init, no
  // sub-tables are passed here, and none of these rows uses a named {choice@pos,len} lookup.
  static const RuleTable table(151, 250, Rules());  // built on first use
  // The text goes into InfoText1, the same member that Info1Faults (codes 1 to 186) and Info1Init
  // (codes 449 to 999) fill for their own code ranges.
  return table.Apply(d, d.InfoText1);
}

}  // namespace decoding
