// "Information (1)" of codes 251 to 312: program selection and switching,
// the source of a program change, users, test and clock mode, inputs,
// remote connection, automatic runs and the checks of lamps, status and
// green interlock. Codes of the range without a row here (256 to 258, 260,
// 264 to 267, 271 to 274, 281, 285 to 287, 294, 301) leave the text empty.
#include "decoding/decoder.h"
#include "decoding/program_change.h"
#include "decoding/text_steps.h"

namespace decoding {
namespace {

using steps::Card;
using steps::Fld;
using steps::Lit;
using steps::Name;
using steps::Pick;

// Code 261: the program that was left and the cycle second it was left at.
void ProgramChangeSource(EntryDecoder& d, std::string& out) {
  constexpr int kUnknownProgram = 13;
  const std::string_view field = d.F(30, 2);
  const int n = bytes::ToIntDef(field, kUnknownProgram);
  if (n == 0) {
    out += "Von Einschaltprogramm aus Sekunde ";
  } else {
    out += "Von Programm ";
    AppendProgramName(out, field, n);
    out += " aus Sekunde ";
  }
  out += d.F(32, 3);
}

const steps::RuleBook& Rules() {
  static const steps::RuleBook book = [] {
    // Sub-tables.
    const auto transitionState = steps::MakeChoice({{"01", " - gestartet"}, {"00", " - beendet"}});
    const auto outputTest = steps::MakeChoice({{"01", "Ausgänge Testen"}, {"02", "Test Signalsicherung"}});
    const auto testColour = steps::MakeChoice({{"01", "Rot A"}, {"02", "Rot B"}, {"03", "Gelb"}, {"04", "Grün"}});
    const auto testKind =
        steps::MakeChoice({{"01", " - (Test Lampenüberwachung)"}, {"02", " - (Test Statusüberwachung)"}});

    steps::RuleBook b;
    // Program selection and switching.
    b.Rule({251, 252, 253, 255}).Select(30, 2, {{"01", "An Tastatur gewählt"}, {"02", "Extern angesteuert"}});
    b.Rule({254}).Select(30, 2,
                         {{"01", "An Tastatur gewählt"},
                          {"02", "Extern angesteuert"},
                          {"03", "Wegen fehlender Schaltpunkte / Freigabe"}});
    b.Rule({259})
        .Set({Lit("An Tastatur gewählt")})
        .Select(30, 2, {{"01", "Extern eingeschaltet"}, {"00", "Extern ausgeschaltet"}});
    b.Custom({261}, ProgramChangeSource);
    b.Rule({275})
        .Set({Lit("Programm: "), Fld(30, 2)})
        .Select(30, 2,
                {{"95", "Dunkelschaltung (Anlage Aus)"},
                 {"96", "Dunkelschaltung (Anlage Blinken)"},
                 {"98", "Dunkel"},
                 {"99", "Blinken"}});
    b.Rule({279}).Select(30, 2, {{"98", "Dunkel"}, {"99", "Blinken"}});
    b.Rule({283}).Select(30, 2, {{"01", "Automatisch"}, {"02", "Extern angesteuert"}});
    b.Rule({292}).Select(30, 2,
                         {{"01", "Über Tastatur"}, {"02", "Wegen Tageswechesel"}, {"03", "Anlagentyp geändert"}});
    b.Rule({300}).Select(30, 2,
                         {{"01", "Manuelle Anwahl"},
                          {"02", "Schaltpunkt DCF-Uhr"},
                          {"03", "Extern angewählt (BCD 15)"},
                          {"04", "Ausgelöst wegen Überprogrammierung"},
                          {"05", "Schaltpunkt Uhrbetrieb"}});
    b.Rule({312}).Set({Lit("Übergangsprogramm "), Fld(30, 2), Pick(32, 2, transitionState)});

    // Users, modes and inputs.
    b.Rule({262}).Set({Lit("Alter Benutzer: "), Fld(30, 2)});
    b.Rule({263}).Set({Lit("Neuer Benutzer: "), Fld(30, 2)});
    b.Rule({268}).Set({Lit("Prüfbetrieb / Taktmodus beendet")});
    b.Rule({269}).Set({Lit("Anlage befindet sich im Taktmodus")});
    b.Rule({270}).Select(30, 2,
                         {{"01", "Prüfbetrieb eingeschaltet"},
                          {"02", "Prüfbetrieb ausgeschaltet"},
                          {"03", "Bustest eingeschaltet"},
                          {"04", "Bustest ausgeschaltet"}});
    b.Rule({276})
        .Set({Lit("von Benutzer: "), Fld(30, 2)})
        .AppendWhen(32, 2, "01", {Lit(" - (Verkehrsabhängig)")})
        .AppendWhen(32, 2, "02", {Lit(" - (Grüne Welle)")})
        .AppendWhen(32, 2, "03", {Lit(" - (SMS Versand)")})
        .AppendWhen(32, 2, "04", {Lit(" - (Dehnzeit 1, Gruppe "), Fld(36, 2), Lit(")")})
        .AppendWhen(32, 2, "05", {Lit(" - (Dehnzeit 2, Gruppe "), Fld(36, 2), Lit(")")});
    b.Rule({277, 278}).Select(30, 2, {{"01", "Eingang Nr. 01"}, {"02", "Eingang Nr. 02"}});
    b.Rule({280}).Select(30, 2, {{"01", "An Anlage angemeldet"}, {"00", "An Anlage abgemeldet"}});
    b.Rule({282}).Set({Lit("Alt: "), Fld(30, 10), Lit(" / "), Fld(40, 8)});
    b.Rule({284}).Set({Lit("Benutzer: "), Fld(30, 2)});
    b.Rule({288, 289, 290, 291, 293}).Select(30, 2, {{"01", "Eingeschaltet"}, {"00", "Ausgeschaltet"}});
    b.Rule({295}).Select(30, 2, {{"01", "Über Tastatur ausgeblendet"}, {"00", "Nach Timeout eingeblendet"}});

    // Remote connection and automatic runs.
    b.Rule({296}).Set({Lit("mit Rufnummer: "), Fld(30, 15)});
    b.Rule({297}).Select(30, 2, {{"01", "Verbindung manuell beendet"}, {"02", "Verbindung beendet nach Timeout"}});
    b.Rule({298}).Set({Lit("Verbindung hergestellt")});
    b.Rule({299})
        .SetWhen(32, 2, "00", {Pick(30, 2, outputTest), Lit(" ausgeschaltet")})
        .SetWhen(32, 2, "01", {Pick(30, 2, outputTest), Lit(" eingeschaltet")})
        .SetWhen(32, 2, "02", {Pick(30, 2, outputTest), Lit(" abgebrochen")})
        .SetWhen(32, 2, "03", {Pick(30, 2, outputTest), Lit(" abgebrochen")})
        .SetWhen(32, 2, "04", {Pick(30, 2, outputTest), Lit(" abgebrochen")});
    b.Rule({302}).Set({Fld(30, 24)});
    b.Rule({303}).Select(30, 2,
                         {{"00", "Automatik - abgeschlossen"},
                          {"01", "Automatik - gestartet"},
                          {"02", "Automatik - abgebrochen"},
                          {"03", "Automatik - weiter geführt"}});
    b.Rule({304}).Set({Lit("Alt: "), Fld(30, 24)});
    b.Rule({305}).Select(
        30, 2,
        {{"00", "Deaktiviert"}, {"01", "Aktiviert"}, {"02", "Automatisch aktiviert"}, {"03", "Manuell aktiviert"}});

    // Checks. The card separator here has no leading blank.
    b.Rule({306, 307})
        .Set({Lit("Gruppe: "), Fld(30, 2), Card("/ Karte: ", 32), Lit(" "), Name(34), Lit(" - "),
              Pick(44, 2, testColour)});
    b.Rule({308}).Select(
        58, 2, {{"07", "Kartenstörug - (Test Grünverriegelung)"}, {"08", "Ausfall 42V  - (Test Grünverriegelung)"}});
    b.Rule({309}).Set({Lit("Gruppe: "), Fld(30, 2), Card("/ Karte: ", 32), Lit(" "), Name(34)});
    b.Rule({310})
        .SetWhen(46, 2, "07", {Lit("Kartenstörung"), Pick(48, 2, testKind)})
        .SetWhen(46, 2, "08", {Lit("Ausfall 42V"), Pick(48, 2, testKind)});
    b.Rule({311}).Select(30, 2,
                         {{"00", "Keine Prüffunktion ausgewählt"},
                          {"01", "Prüfen Grün-Grünverriegelung angewählt"},
                          {"02", "Prüfen Statusüberwachung angewählt"},
                          {"03", "Prüfen Lampenüberwachung angewählt"},
                          {"04", "Autotest angewählt"}});
    return b;
  }();
  return book;
}

}  // namespace

bool Info1Program(EntryDecoder& d) { return Rules().Run(d, d.InfoText1); }

}  // namespace decoding
