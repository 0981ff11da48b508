// "Information (2)" of codes 251 to 522: the operator, test, initialisation
// and service-terminal events. Where "Information (1)" names the first
// program, group or value, this column names the second one or an added
// detail. Codes without a row here leave the text empty.
#include <string>

#include "decoding/decoder.h"
#include "decoding/program_change.h"
#include "decoding/text_steps.h"
#include "platform/core/cp1252.h"

namespace decoding {
namespace {

using steps::Card;
using steps::Flags;
using steps::Fld;
using steps::ListName;
using steps::Lit;
using steps::Name;
using steps::Payload;
using steps::Pick;

// Code 261: the program that was taken and the cycle second it started at.
void ProgramChangeTarget(EntryDecoder& d, std::string& out) {
  constexpr int kUnknownProgram = 13;
  const std::string_view field = d.F(35, 2);
  const int n = bytes::ToIntDef(field, kUnknownProgram);
  if (n == 0) return;
  out += "Nach Programm ";
  AppendProgramName(out, field, n);
  out += " in Sekunde ";
  out += d.F(37, 3);
}

// Code 515: the minutes until the next program change on request, a byte.
void MinutesToNextChange(EntryDecoder& d, std::string& out) {
  static const std::string kPrefix = cp1252::FromUtf8("Nächste Auslösung in ");
  const uint8_t minutes = bytes::LowByte(bytes::ToIntDef(d.F(32, 2), 0));
  if (minutes == 0) return;
  out += kPrefix;
  out += std::to_string(minutes);
  out += minutes == 1 ? " Minute" : " Minuten";
}

const steps::RuleBook& Rules() {
  static const steps::RuleBook book = [] {
    // Sub-tables.
    const auto lampColour =
        steps::MakeChoice({{"01", " - Rot A"}, {"02", " - Rot B"}, {"03", " - Gelb"}, {"04", " - Grün"}});
    const auto recordState = steps::MakeChoice({{"00", "beendet"}, {"01", "gestartet"}, {"02", "automatisch beendet"}});
    const auto listReason = steps::MakeChoice({
        {"00", "Ursprüngliche Parameterliste aktiv"},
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
        {"15", "Ungültige Parameterliste (Liste gelöscht)"},
    });
    const auto detectorReason = steps::MakeChoice({{"00", "durch Meldereingang"}, {"01", "durch Timeout"}});

    steps::RuleBook b;
    // Operator and program events.
    b.Custom({261}, ProgramChangeTarget);
    b.Rule({268}).Set({Lit("Anlage Betriebsbereit")});
    b.Rule({275}).Set({Fld(32, 32)});
    b.Rule({276})
        .SetWhen(32, 2, "01", {Lit("Gruppe "), Fld(34, 2), Lit("   "), Name(36)})
        .SetWhen(32, 2, "04", {Lit("Parameterliste "), Fld(34, 2), Lit(" "), ListName(38)})
        .SetWhen(32, 2, "05", {Lit("Parameterliste "), Fld(34, 2), Lit(" "), ListName(38)});
    b.Rule({277}).Set({Lit("Über Tastatur eingeschaltet")});
    b.Rule({278}).Set({Lit("Über Tastatur ausgeschaltet")});
    b.Rule({282, 506}).Set({Lit("Neu: "), Fld(48, 10), Lit(" / "), Fld(58, 8)});
    b.Rule({298}).Set({Lit("Fernsteuerunng / Fernwartung möglich")});
    b.Rule({299}).Select(
        32, 2, {{"02", "Schlüsselschalter betätigt"}, {"03", "Verbindungsabbruch"}, {"04", "Hardware defekt"}});
    b.Rule({304}).Set({Lit("Neu: "), Fld(54, 24)});
    b.Rule({312}).Set({Lit("von Programm: "), Fld(34, 2), Lit(" nach Programm: "), Fld(36, 2)});

    // Lamp and signal tests. The card separator has no leading blank.
    b.Rule({306})
        .SetWhen(46, 2, "00", {Lit("Kein Leuchtmittel vorhanden")})
        .SetWhen(46, 2, "01", {Lit("Min. ein Leuchtmittel vorhanden")})
        .AppendWhen(48, 2, "01", {Lit(" + Status Rot A")})
        .AppendWhen(48, 2, "02", {Lit(" + Status Rot B")})
        .AppendWhen(48, 2, "03", {Lit(" + Status Gelb")})
        .AppendWhen(48, 2, "04", {Lit(" + Status Grün")})
        .SetWhen(48, 2, "05", {Lit("Prüfung abgeschaltet - wegen Überlast")})
        .SetWhen(48, 2, "06", {Lit("Prüfung abgeschaltet - wegen Kürzschluss")})
        .SetWhen(48, 2, "07", {Lit("Prüfung abgeschaltet - wegen Kartenstörung")})
        .SetWhen(48, 2, "08", {Lit("Prüfung abgeschaltet - wegen Ausfall 42V")});
    b.Rule({307})
        .Set({Lit("Test abgebrochen")})
        .AppendWhen(48, 2, "05", {Lit(" wegen Überlast")})
        .AppendWhen(48, 2, "06", {Lit(" wegen Kürzschluss")})
        .AppendWhen(48, 2, "07", {Lit(" wegen Kartenstörung")})
        .AppendWhen(48, 2, "08", {Lit(" wegen Ausfall 42V")});
    b.Rule({308})
        .SetWhen(60, 2, "01", {Lit("Gruppe: "), Fld(30, 2), Card("/ Karte: ", 32), Lit(" "), Name(34)})
        .SetWhen(60, 2, "02", {Lit("Gruppe: "), Fld(44, 2), Card("/ Karte: ", 46), Lit(" "), Name(48)});
    b.Rule({309}).Set({Lit("Gruppe: "), Fld(44, 2), Card("/ Karte: ", 46), Lit(" "), Name(48)});
    b.Rule({310}).Set(
        {Lit("Gruppe: "), Fld(30, 2), Card("/ Karte: ", 32), Lit(" "), Name(34), Pick(44, 2, lampColour)});

    // Initialisation events.
    b.Rule({451, 452, 453, 454, 456, 457})
        .Set({Lit("Gruppe "), Fld(30, 2), Card(" / Karte ", 32), Lit("   "), Name(34)});
    b.Rule({459}).Set({Lit("Verursacher nicht feststellbar")});

    // Service-terminal and parameter events.
    b.Rule({500}).SetWhen(30, 2, "00", {Lit("Meldungen nur noch an Ablaufchronistik")});
    b.Rule({501, 502, 503}).Set({Fld(32, 50)});
    b.Rule({505}).Select(30, 2,
                         {{"00", "Alle Dateien"},
                          {"01", "Alle Druckdatendateien"},
                          {"02", "Alle Mitschriebdateien"},
                          {"03", "Alle Logbuchdateien"},
                          {"04", "Alle Ablaufchronistikdateien"},
                          {"05", "Alle Phasorikumdateien"},
                          {"06", "Alle PDF-Dateien"}});
    b.Rule({507}).SetWhen(30, 2, "01", {Pick(34, 2, recordState)}).SetWhen(30, 2, "02", {Pick(34, 2, recordState)});
    // Code 508: the reason of the active list for set "00", else the name of
    // the list from position 34.
    b.Rule({508}).Set({Payload(34)}).SetWhen(30, 2, "00", {Pick(32, 2, listReason)});
    b.Rule({509, 510, 511, 512, 517, 519}).Set({Flags(44, 13)});
    b.Rule({513}).Set({Fld(32, 32)});
    b.Rule({514}).Select(30, 2,
                         {{"00", "Automatik Modus - Min Umlaufzeit senden"},
                          {"01", "Manueller Modus - Min Umlaufzeit senden"},
                          {"02", "Manueller Modus - Max Umlaufzeit senden"},
                          {"03", "Manueller Modus - Feste Umlaufzeit senden"}});
    b.Rule({515}).SetWhen(30, 2, "01", {steps::Custom(MinutesToNextChange)});
    b.Rule({516}).Select(32, 2,
                         {{"00", "Ausgeschaltet"},
                          {"01", "Dauerhaft eingeschaltet"},
                          {"02", "Impuls geschaltet"},
                          {"03", "Alle ausgeschaltet"},
                          {"04", "Alle ausgeschaltet nach Programmierung"}});
    b.Rule({518}).SetWhen(30, 2, "00", {Pick(32, 2, detectorReason)});
    b.Rule({522}).Select(32, 2, {{"00", "Keine Parameter vorhanden (Liste gelöscht)"}, {"01", "Parameter vorhanden"}});
    return b;
  }();
  return book;
}

}  // namespace

bool Info2Program(EntryDecoder& d) { return Rules().Run(d, d.InfoText2); }

}  // namespace decoding
