// "Information (1)" of codes 449 to 522 and 999: card initialisation at
// start-up, the service terminal's mail and print functions, parameter sets
// and lists, extension times, detector inputs and simulation, and the free
// message entry. Codes 449 and 450 leave the text empty.
#include "decoding/decoder.h"
#include "decoding/text_steps.h"

namespace decoding {
namespace {

using steps::Flags;
using steps::Fld;
using steps::Lit;
using steps::Name;
using steps::Payload;
using steps::Pick;

// Code 504: the terminal version that the service terminal reported, from
// position 30 up to the trailer.
void TerminalVersion(EntryDecoder& d, std::string& out) {
  out += "Verbunden mit Terminalversion: ";
  const std::string version = d.PayloadText(30);
  out += version.empty() ? std::string_view("Unbekannt") : std::string_view(version);
}

// Code 514: the extension time [34,3] of the parameter list [32,2]. The
// steps run in order and a later match replaces the text: "FFF" in mode
// "02" always ends as "999 Sekunden ... Tu >999", list "00" included.
void ExtensionTime(EntryDecoder& d, std::string& out) {
  const std::string_view mode = d.F(30, 2);
  const std::string_view list = d.F(32, 2);
  const std::string_view seconds = d.F(34, 3);
  if (list == "00") {
    out.assign(seconds);
    out += " Sekunden";
  }
  if (mode == "02") {
    if (list != "00") {
      out.assign(seconds);
      out += " Sekunden (Parameterliste ";
      out += list;
      out += ")";
    }
    if (seconds == "FFF") {
      out.assign("999 Sekunden (Parameterliste ");
      out += list;
      out += ") Tu >999";
    }
  }
}

const steps::RuleBook& Rules() {
  static const steps::RuleBook book = [] {
    // Sub-tables.
    const auto printKind = steps::MakeChoice({
        {"00", "Sollplan Phasen"},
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
        {"17", "Programmwechsel zeilenweise"},
    });
    const auto setReason = steps::MakeChoice({
        {"01", " - Wochenautomatik"},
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
        {"15", " - Ungültige Parameterliste (Liste gelöscht)"},
    });

    steps::RuleBook b;
    // Initialisation.
    b.Rule({451}).Set({Lit("Initialisierung - Adressierung fehlerhaft")});
    b.Rule({452}).Set({Lit("Initialisierung - Antwort fehlerhaft")});
    b.Rule({453}).Set({Lit("Initialisierung - Adresse nicht übernommen")});
    b.Rule({454}).Set({Lit("Initialisierung - Parameter nicht übernommen")});
    b.Rule({455, 459}).Set({Lit("Initialisierung - Keine Antwort auf Befehl")});
    b.Rule({456, 457}).Set({Lit("Initialisierung - erste überzählige Karte")});
    b.Rule({458}).Set({Lit("Initialisierung - Nicht alle Karten gefunden")});
    b.Rule({460}).Set({Lit("Anlagen Neustart")});
    b.Rule({461}).Set({Lit("Vermutlich durch doppelte Adressierung")});

    // Terminal, mail and print.
    b.Rule({500}).Select(
        30, 2, {{"00", "Pufferspeicher voll, Ausgabe gestoppt"}, {"01", "Pufferspeicher frei, Ausgabe aktiv"}});
    b.Rule({501}).Select(30, 2,
                         {{"01", "Empfänger 1 - E-Mail Adresse Alt"},
                          {"02", "Empfänger 2 - E-Mail Adresse Alt"},
                          {"03", "Empfänger 3 - E-Mail Adresse Alt"},
                          {"04", "Empfänger 4 - E-Mail Adresse Alt"}});
    b.Rule({502}).Select(30, 2,
                         {{"01", "Empfänger 1 - E-Mail Adresse Neu"},
                          {"02", "Empfänger 2 - E-Mail Adresse Neu"},
                          {"03", "Empfänger 3 - E-Mail Adresse Neu"},
                          {"04", "Empfänger 4 - E-Mail Adresse Neu"}});
    b.Rule({503})
        .Set({Lit("E-Mail Versand ausgelöst an")})
        .Select(30, 2,
                {{"01", "Störmeldung nach Autostart versendet an:"},
                 {"02", "Loginstatus versendet an:"},
                 {"03", "Daten aus Arbeitsverzeichnis versendet an:"},
                 {"04", "Störmeldung sofort versendet an:"},
                 {"05", "Infomeldung versendet an:"}});
    b.Custom({504}, TerminalVersion);
    b.Rule({505}).Set({Lit("Daten gelöscht im Arbeitsverzeichnis")});
    b.Rule({506}).Set({Lit("Alt: "), Fld(30, 10), Lit(" / "), Fld(40, 8)});
    // The print kind is a two-digit field; this code has no payload text.
    b.Rule({507})
        .SetWhen(30, 2, "01", {Lit("Ausdruck - "), Pick(32, 2, printKind)})
        .SetWhen(30, 2, "02", {Lit("Mitschrieb")});

    // Parameter sets and lists. Code 508: set "00" always reads
    // "deaktiviert"; any other set is "angewählt" with its reason, or the
    // current set when the reason is "FF".
    b.Rule({508})
        .Set({Lit("Parametersatz "), Fld(30, 2), Lit(" angewählt"), Pick(32, 2, setReason)})
        .SetWhen(32, 2, "FF", {Lit("Aktueller Parametersatz: "), Fld(30, 2)})
        .SetWhen(30, 2, "00", {Lit("Parametersatz deaktiviert")});
    b.Rule({509, 510, 511, 512, 517, 519}).Set({Flags(32, 1)});
    b.Rule({513})
        .Set({Lit("Dehnzeiten Programm "), Fld(30, 2), Lit(" aktiv")})
        .ClearWhen(30, 2, "95")
        .ClearWhen(30, 2, "96")
        .ClearWhen(30, 2, "98")
        .ClearWhen(30, 2, "99");
    b.Custom({514}, ExtensionTime);
    b.Rule({515}).Select(30, 2, {{"00", "Zähler Zwangsumlauf abgelaufen"}, {"01", "Zähler Zwangsumlauf gestartet"}});
    b.Rule({516})
        .Set({Lit("Meldereingang Gruppe "), Fld(30, 2), Lit(" "), Name(34)})
        .SetWhen(32, 2, "03", {Lit("Meldereingämge Gruppe 1 bis 24")})
        .SetWhen(32, 2, "04", {Lit("Meldereingämge Gruppe 1 bis 24")});
    b.Rule({518}).Select(30, 2, {{"01", "Funktion aktiviert"}, {"00", "Funktion deaktiviert"}});
    b.Rule({520}).Select(30, 2,
                         {{"00", "Meldersimulation ausgeschaltet"},
                          {"01", "Meldersimulation eingeschaltet"},
                          {"02", "Meldersimulation nach Timeout ausgeschaltet"}});
    b.Rule({521})
        .SetWhen(30, 2, "00", {Lit("Aufgehoben")})
        .SetWhen(30, 2, "01", {Lit("Aktiv für "), Fld(32, 3), Lit(" Sekunden")});
    b.Rule({522})
        .SetWhen(32, 2, "00", {Lit("Parameterliste "), Fld(30, 2), Lit(" Inaktiv - "), Payload(34)})
        .SetWhen(32, 2, "01", {Lit("Parameterliste "), Fld(30, 2), Lit(" Aktiv - "), Payload(34)});

    // The free message of the entry.
    b.Rule({999}).Set({Fld(30, 50)});
    return b;
  }();
  return book;
}

}  // namespace

bool Info1Init(EntryDecoder& d) { return Rules().Run(d, d.InfoText1); }

}  // namespace decoding
