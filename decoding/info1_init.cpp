// "Information (1)" of codes 449 to 522 and 999: card initialisation at
// start-up, the service terminal's mail and print functions, parameter sets
// and lists, extension times, detector inputs and simulation, and the free
// message entry. Codes 449 and 450 leave the text empty.
#include "decoding/decoder.h"
#include "decoding/row_rules.h"

namespace decoding {
namespace {

using rowrules::ChoiceSrc;
using rowrules::Eq;
using rowrules::Ne;
using rowrules::RuleSrc;
using rowrules::RuleTable;
using rowrules::Set;

// Code 504: the terminal version that the service terminal reported, from
// position 30 up to the trailer; it ends the text as a view of the line.
void TerminalVersion(EntryDecoder& d, std::string& text) {
  text += "Verbunden mit Terminalversion: ";
  const std::string_view version = d.PayloadView(30);
  if (version.empty())
    text += "Unbekannt";
  else
    d.TailOf(text) = version;
}

// Built once, when the table is first used.
std::vector<ChoiceSrc> SubTables() {
  return {
      {"print",
       {{"00", "Sollplan Phasen"},
        {"01", "Störbericht"},
        {"02", "Verriegelungsmatrix"},
        {"03", "Zwischenzeitmatrix"},
        {"04", "Mindest Grünzeiten"},
        {"05", "Signalsicherung"},
        {"06", "Gruppenbezeichnung"},
        {"07", "Letzte Programmwechsel"},
        {"08", "Gruppenparameter"},
        {"09", "Aktive Gruppen"},
        {"10", "Grüne Welle"},
        {"11", "Anlagenfunktionen"},
        {"12", "Wochenautomatik "},
        {"13", "Ein-/ Ausschaltprogramme"},
        {"14", "Sondermasken"},
        {"15", "Ist-Phasenplan"},
        {"16", "Störbericht zeilenweise"},
        {"17", "Programmwechsel zeilenweise"}}},
      {"reason",
       {{"01", " - Wochenautomatik"},
        {"02", " - Manuelle Anwahl"},
        {"03", " - Nach Neustart"},
        {"04", " - Wechsel der Betriebsart"},
        {"05", " - Nach Programmierung"},
        {"06", " - Manuelle Programmwahl"},
        {"07", " - Uhrbetrieb eingeschaltet"},
        {"08", " - Programme Extern"},
        {"09", " - Notprogramm"},
        {"10", " - Betriebsart Blinken"},
        {"11", " - Programmw. Anfo."},
        {"12", " - Dehnzeit abbrechen"},
        {"13", " - Allrot / Vorrang"},
        {"14", " - Dunkelschaltung"},
        {"15", " - Ungültige Parameterliste (Liste gelöscht)"}}},
  };
}

std::vector<RuleSrc> Rules() {
  // clang-format off
  return {
      // --- initialisation ----------------------------------------------------
      {{451}, {Set("Initialisierung - Adressierung fehlerhaft")}},
      {{452}, {Set("Initialisierung - Antwort fehlerhaft")}},
      {{453}, {Set("Initialisierung - Adresse nicht übernommen")}},
      {{454}, {Set("Initialisierung - Parameter nicht übernommen")}},
      {{455, 459}, {Set("Initialisierung - Keine Antwort auf Befehl")}},
      {{456, 457}, {Set("Initialisierung - erste überzählige Karte")}},
      {{458}, {Set("Initialisierung - Nicht alle Karten gefunden")}},
      {{460}, {Set("Anlagen Neustart")}},
      {{461}, {Set("Vermutlich durch doppelte Adressierung")}},

      // --- terminal, mail and print ----------------------------------------------
      {{500},
       {Set("Pufferspeicher voll, Ausgabe gestoppt", Eq(30, 2, "00")),
        Set("Pufferspeicher frei, Ausgabe aktiv", Eq(30, 2, "01"))}},
      {{501},
       {Set("Empfänger 1 - E-Mail Adresse Alt", Eq(30, 2, "01")),
        Set("Empfänger 2 - E-Mail Adresse Alt", Eq(30, 2, "02")),
        Set("Empfänger 3 - E-Mail Adresse Alt", Eq(30, 2, "03")),
        Set("Empfänger 4 - E-Mail Adresse Alt", Eq(30, 2, "04"))}},
      {{502},
       {Set("Empfänger 1 - E-Mail Adresse Neu", Eq(30, 2, "01")),
        Set("Empfänger 2 - E-Mail Adresse Neu", Eq(30, 2, "02")),
        Set("Empfänger 3 - E-Mail Adresse Neu", Eq(30, 2, "03")),
        Set("Empfänger 4 - E-Mail Adresse Neu", Eq(30, 2, "04"))}},
      {{503},
       {Set("E-Mail Versand ausgelöst an"),
        Set("Störmeldung nach Autostart versendet an:", Eq(30, 2, "01")),
        Set("Loginstatus versendet an:", Eq(30, 2, "02")),
        Set("Daten aus Arbeitsverzeichnis versendet an:", Eq(30, 2, "03")),
        Set("Störmeldung sofort versendet an:", Eq(30, 2, "04")),
        Set("Infomeldung versendet an:", Eq(30, 2, "05"))}},
      {{504}, {}, TerminalVersion},
      {{505}, {Set("Daten gelöscht im Arbeitsverzeichnis")}},
      {{506}, {Set("Alt: {30,10} / {40,8}")}},
      // The print kind is a two-digit field; this code has no payload text.
      {{507}, {Set("Ausdruck - {print@32,2}", Eq(30, 2, "01")), Set("Mitschrieb", Eq(30, 2, "02"))}},

      // --- parameter sets and lists --------------------------------------------
      // Code 508: set "00" always reads "deaktiviert"; any other set is
      // "angewählt" with its reason, or the current set when the reason is "FF".
      {{508},
       {Set("Parametersatz {30,2} angewählt{reason@32,2}"),
        Set("Aktueller Parametersatz: {30,2}", Eq(32, 2, "FF")),
        Set("Parametersatz deaktiviert", Eq(30, 2, "00"))}},
      {{509, 510, 511, 512, 517, 519}, {Set("{F32,1}")}},
      {{513},
       {Set("Dehnzeiten Programm {30,2} aktiv"),
        Set("", Eq(30, 2, "95")),
        Set("", Eq(30, 2, "96")),
        Set("", Eq(30, 2, "98")),
        Set("", Eq(30, 2, "99"))}},
      // Code 514: the extension time [34,3] of the parameter list [32,2]; "FFF"
      // in mode "02" always ends as "999 Sekunden ... Tu >999", list "00" included.
      {{514},
       {Set("{34,3} Sekunden", Eq(32, 2, "00")),
        Set("{34,3} Sekunden (Parameterliste {32,2})", Eq(30, 2, "02"), Ne(32, 2, "00")),
        Set("999 Sekunden (Parameterliste {32,2}) Tu >999", Eq(30, 2, "02"), Eq(34, 3, "FFF"))}},
      {{515},
       {Set("Zähler Zwangsumlauf abgelaufen", Eq(30, 2, "00")),
        Set("Zähler Zwangsumlauf gestartet", Eq(30, 2, "01"))}},
      {{516},
       {Set("Meldereingang Gruppe {30,2} {N34}"),
        Set("Meldereingämge Gruppe 1 bis 24", Eq(32, 2, "03")),
        Set("Meldereingämge Gruppe 1 bis 24", Eq(32, 2, "04"))}},
      {{518}, {Set("Funktion aktiviert", Eq(30, 2, "01")), Set("Funktion deaktiviert", Eq(30, 2, "00"))}},
      {{520},
       {Set("Meldersimulation ausgeschaltet", Eq(30, 2, "00")),
        Set("Meldersimulation eingeschaltet", Eq(30, 2, "01")),
        Set("Meldersimulation nach Timeout ausgeschaltet", Eq(30, 2, "02"))}},
      {{521}, {Set("Aufgehoben", Eq(30, 2, "00")), Set("Aktiv für {32,3} Sekunden", Eq(30, 2, "01"))}},
      {{522},
       {Set("Parameterliste {30,2} Inaktiv - {P34}", Eq(32, 2, "00")),
        Set("Parameterliste {30,2} Aktiv - {P34}", Eq(32, 2, "01"))}},

      // --- the free message of the entry -----------------------------------------
      {{999}, {Set("{30,50}")}},
  };
  // clang-format on
}

}  // namespace

bool Info1Init(EntryDecoder& d) {
  static const RuleTable table(449, 999, Rules(), SubTables());  // built on first use
  return table.Apply(d, d.InfoText1);
}

}  // namespace decoding
