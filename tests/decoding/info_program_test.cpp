// "Information (1)" and "Information (2)" of the program, user, check,
// initialisation, terminal and parameter codes (251 to 522 and 999).
//
// Every case runs the three decoders in the grid fill's order on one
// decoder object, as the grid does for its rows, and checks one column.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "decoding/decoder.h"
#include "tests/common/testutil.h"
#include "tests/decoding/line_builder.h"

namespace {

using testutil::EntryLine;
using testutil::U;
using testutil::W;

// One table row: a label for failure messages, an entry line from the line builder, and the text
// that one information column must hold after the decoder reads that line.
struct Case {
  // A short label, printed first in the failure message so that a failing row can be found in the
  // table.
  const char* what;
  // The built entry line. It goes both to DecodeRow and to EventCodeOf, so the code the decoder is
  // given always comes from the same line. It is printed through U, like the decoder's text.
  std::string line;
  std::string expected;  // UTF-8
};

// Chooses which of the two information columns a table checks. RunTable reads WholeInfoText1 for
// kInfo1 and WholeInfoText2 for kInfo2.
enum class Column { kInfo1, kInfo2 };

// Decodes every case in table order and compares one column. The expected UTF-8 text goes through
// W before the comparison, so the decoder's own Windows-1252 bytes are compared as they are. U
// turns the line and the result back into UTF-8 only for the message.
void RunTable(const std::vector<Case>& cases, Column column) {
  // One decoder serves the whole table, so any state a row leaves behind, such as GroupCount, is
  // still there for the next row. Because of this, a row that passes alone can fail after the
  // table is reordered, and the other way round.
  decoding::EntryDecoder d;
  // Rows are taken in the order written. An empty table checks nothing and still passes.
  for (const Case& c : cases) {
    // The event code is read from the line itself, so each row writes its code only once, in
    // EntryLine.
    d.DecodeRow(c.line, decoding::EventCodeOf(c.line));
    // The reference is taken after DecodeRow, so it shows this row's text. It is used before the
    // next row is decoded.
    const std::string& text = column == Column::kInfo1 ? d.WholeInfoText1() : d.WholeInfoText2();
    // EXPECT_EQ does not stop the loop, so one failing row still lets the rest of the table run.
    // The message shows the label, the line and both texts in brackets, so leading and trailing
    // blanks can be seen.
    EXPECT_EQ(text, W(c.expected)) << c.what << "\n  line: [" << U(c.line) << "]\n  got:  [" << U(text)
                                   << "]\n  want: [" << c.expected << "]";
  }
}

// A parameter-list name padded with blanks to 24 Windows-1252 characters
// (returned as UTF-8, for the line builder).
std::string ListName(const std::string& name) { return name + std::string(24 - W(name).size(), ' '); }

// These rows fix how Information (1) is built for codes 251 to 325. Most codes map a two-character
// value at [30,2] to a fixed text. A value with no mapping, a value without a leading zero ("1 ")
// or a field cut to one character gives an empty column, as the 252 and 255 rows show. Code 259
// has a preset that stays for values other than 00 and 01, even on a line with no fields. For 275,
// only 95, 96, 98 and 99 get their own text; 97 is still shown as a program, while 279 names 99
// alone.
TEST(InfoProgramTest, Information1OfProgramUserAndCheckCodes) {
  // The 261 rows trace the program field at [30,2]. 00 names the switch-on program, 01 to 12 are
  // shown as written, and 98 and 99 become Dunkel and Blinken. 13, 40, blanks and -1 all give
  // "unbekannt". " 7" passes the range check but keeps its blank in the text, so the number
  // decides the case while the raw characters are shown. The second at [32,3] is copied as it
  // stands, even when the line cuts it to "0". For 276, modes 04 and 05 also add the group at
  // [36,2].
  const std::vector<Case> cases = {
      // Program selection and switching.
      {"251 keyboard", EntryLine("251").At(30, "01"), "An Tastatur gewählt"},
      {"253 external", EntryLine("253").At(30, "02"), "Extern angesteuert"},
      {"255 unknown value", EntryLine("255").At(30, "03"), ""},
      {"252 value without leading zero", EntryLine("252").At(30, "1 "), ""},
      {"252 field cut short", EntryLine("252").At(30, "0"), ""},
      {"254 missing switch points", EntryLine("254").At(30, "03"), "Wegen fehlender Schaltpunkte / Freigabe"},
      {"259 on", EntryLine("259").At(30, "01"), "Extern eingeschaltet"},
      {"259 off", EntryLine("259").At(30, "00"), "Extern ausgeschaltet"},
      {"259 preset stays", EntryLine("259").At(30, "07"), "An Tastatur gewählt"},
      {"259 preset on a line without fields", EntryLine("259"), "An Tastatur gewählt"},
      {"275 program", EntryLine("275").At(30, "07"), "Programm: 07"},
      {"275 dark, system off", EntryLine("275").At(30, "95"), "Dunkelschaltung (Anlage Aus)"},
      {"275 dark, flashing", EntryLine("275").At(30, "96"), "Dunkelschaltung (Anlage Blinken)"},
      {"275 dark", EntryLine("275").At(30, "98"), "Dunkel"},
      {"275 flashing", EntryLine("275").At(30, "99"), "Blinken"},
      {"275 97 is a program", EntryLine("275").At(30, "97"), "Programm: 97"},
      {"279 flashing", EntryLine("279").At(30, "99"), "Blinken"},
      {"279 program", EntryLine("279").At(30, "05"), ""},
      {"283 automatic", EntryLine("283").At(30, "01"), "Automatisch"},
      {"292 day change", EntryLine("292").At(30, "02"), "Wegen Tageswechesel"},
      {"292 system type", EntryLine("292").At(30, "03"), "Anlagentyp geändert"},
      {"300 overprogramming", EntryLine("300").At(30, "04"), "Ausgelöst wegen Überprogrammierung"},
      {"300 clock", EntryLine("300").At(30, "05"), "Schaltpunkt Uhrbetrieb"},
      {"312 started", EntryLine("312").At(30, "03").At(32, "01"), "Übergangsprogramm 03 - gestartet"},
      {"312 ended", EntryLine("312").At(30, "03").At(32, "00"), "Übergangsprogramm 03 - beendet"},
      {"312 other state", EntryLine("312").At(30, "03").At(32, "02"), "Übergangsprogramm 03"},
      // Program change source.
      {"261 switch-on program", EntryLine("261").At(30, "00").At(32, "012"), "Von Einschaltprogramm aus Sekunde 012"},
      {"261 program 5", EntryLine("261").At(30, "05").At(32, "012"), "Von Programm 05 aus Sekunde 012"},
      {"261 program 12", EntryLine("261").At(30, "12").At(32, "100"), "Von Programm 12 aus Sekunde 100"},
      {"261 dark", EntryLine("261").At(30, "98").At(32, "001"), "Von Programm Dunkel aus Sekunde 001"},
      {"261 flashing", EntryLine("261").At(30, "99").At(32, "001"), "Von Programm Blinken aus Sekunde 001"},
      {"261 13 is unknown", EntryLine("261").At(30, "13").At(32, "001"), "Von Programm unbekannt aus Sekunde 001"},
      {"261 40 is unknown", EntryLine("261").At(30, "40").At(32, "001"), "Von Programm unbekannt aus Sekunde 001"},
      {"261 blanks are unknown", EntryLine("261").At(30, "  ").At(32, "001"), "Von Programm unbekannt aus Sekunde 001"},
      {"261 negative is unknown", EntryLine("261").At(30, "-1").At(32, "001"),
       "Von Programm unbekannt aus Sekunde 001"},
      {"261 number with a leading blank shown as it stands", EntryLine("261").At(30, " 7").At(32, "001"),
       "Von Programm  7 aus Sekunde 001"},
      {"261 second cut short", EntryLine("261").At(30, "05").At(32, "0"), "Von Programm 05 aus Sekunde 0"},
      // Users, modes and inputs.
      {"262 old user", EntryLine("262").At(30, "07"), "Alter Benutzer: 07"},
      {"263 new user", EntryLine("263").At(30, "08"), "Neuer Benutzer: 08"},
      {"284 user", EntryLine("284").At(30, "09"), "Benutzer: 09"},
      {"268 fixed", EntryLine("268").At(30, "01"), "Prüfbetrieb / Taktmodus beendet"},
      {"269 fixed", EntryLine("269"), "Anlage befindet sich im Taktmodus"},
      {"270 bus test off", EntryLine("270").At(30, "04"), "Bustest ausgeschaltet"},
      {"270 test on", EntryLine("270").At(30, "01"), "Prüfbetrieb eingeschaltet"},
      {"276 user only", EntryLine("276").At(30, "03").At(32, "06"), "von Benutzer: 03"},
      {"276 traffic-actuated", EntryLine("276").At(30, "03").At(32, "01"), "von Benutzer: 03 - (Verkehrsabhängig)"},
      {"276 green wave", EntryLine("276").At(30, "03").At(32, "02"), "von Benutzer: 03 - (Grüne Welle)"},
      {"276 SMS", EntryLine("276").At(30, "03").At(32, "03"), "von Benutzer: 03 - (SMS Versand)"},
      {"276 extension time 1", EntryLine("276").At(30, "03").At(32, "04").At(36, "03"),
       "von Benutzer: 03 - (Dehnzeit 1, Gruppe 03)"},
      {"276 extension time 2", EntryLine("276").At(30, "03").At(32, "05").At(36, "11"),
       "von Benutzer: 03 - (Dehnzeit 2, Gruppe 11)"},
      {"277 input 1", EntryLine("277").At(30, "01"), "Eingang Nr. 01"},
      {"278 input 2", EntryLine("278").At(30, "02"), "Eingang Nr. 02"},
      {"280 logged off", EntryLine("280").At(30, "00"), "An Anlage abgemeldet"},
      {"282 old date and time", EntryLine("282").At(30, "01.02.2023").At(40, "10:20:30"), "Alt: 01.02.2023 / 10:20:30"},
      {"282 time cut short", EntryLine("282").At(30, "01.02.2023").At(40, "10:2"), "Alt: 01.02.2023 / 10:2"},
      {"288 on", EntryLine("288").At(30, "01"), "Eingeschaltet"},
      {"293 off", EntryLine("293").At(30, "00"), "Ausgeschaltet"},
      {"291 unknown", EntryLine("291").At(30, "02"), ""},
      {"295 hidden", EntryLine("295").At(30, "01"), "Über Tastatur ausgeblendet"},
      {"295 shown", EntryLine("295").At(30, "00"), "Nach Timeout eingeblendet"},
      // Remote connection and automatic runs.
      {"296 number with its blanks", EntryLine("296").At(30, "0171 1234567").PadTo(50),
       "mit Rufnummer: 0171 1234567   "},
      {"296 trailer inside the field", EntryLine("296").At(30, "0171").Trailer("C123"), "mit Rufnummer: 0171^C123^"},
      {"297 timeout", EntryLine("297").At(30, "02"), "Verbindung beendet nach Timeout"},
      {"298 fixed", EntryLine("298"), "Verbindung hergestellt"},
      {"299 outputs off", EntryLine("299").At(30, "01").At(32, "00"), "Ausgänge Testen ausgeschaltet"},
      {"299 signal check on", EntryLine("299").At(30, "02").At(32, "01"), "Test Signalsicherung eingeschaltet"},
      {"299 aborted 02", EntryLine("299").At(30, "01").At(32, "02"), "Ausgänge Testen abgebrochen"},
      {"299 aborted 04", EntryLine("299").At(30, "02").At(32, "04"), "Test Signalsicherung abgebrochen"},
      {"299 unknown test", EntryLine("299").At(30, "05").At(32, "01"), " eingeschaltet"},
      {"299 unknown state", EntryLine("299").At(30, "01").At(32, "05"), ""},
      {"302 protocol number", EntryLine("302").At(30, "SP-2023-0001").PadTo(60), "SP-2023-0001            "},
      {"303 continued", EntryLine("303").At(30, "03"), "Automatik - weiter geführt"},
      {"304 old protocol number", EntryLine("304").At(30, "SP-2023-0001").PadTo(53), "Alt: SP-2023-0001            "},
      {"305 automatic", EntryLine("305").At(30, "02"), "Automatisch aktiviert"},
      // Checks.
      {"306 no card, no name", EntryLine("306").At(30, "05").At(32, "00").At(34, "          ").At(44, "01"),
       "Gruppe: 05  - Rot A"},
      {"307 card and name", EntryLine("307").At(30, "05").At(32, "02").At(34, "K1        ").At(44, "04"),
       "Gruppe: 05/ Karte: 02 (K1) - Grün"},
      {"306 unknown colour", EntryLine("306").At(30, "05").At(32, "02").At(34, "K1        ").At(44, "05"),
       "Gruppe: 05/ Karte: 02 (K1) - "},
      {"306 ten-character name", EntryLine("306").At(30, "01").At(32, "00").At(34, "Fußgänger1").At(44, "03"),
       "Gruppe: 01 (Fußgänger1) - Gelb"},
      {"307 leading blank kept", EntryLine("307").At(30, "01").At(32, "00").At(34, " Fußgänger").At(44, "02"),
       "Gruppe: 01 ( Fußgänger) - Rot B"},
      {"308 card fault", EntryLine("308").At(58, "07"), "Kartenstörug - (Test Grünverriegelung)"},
      {"308 42 V", EntryLine("308").At(58, "08"), "Ausfall 42V  - (Test Grünverriegelung)"},
      {"308 other", EntryLine("308").At(58, "09"), ""},
      {"309 name cut short is not trimmed", EntryLine("309").At(30, "12").At(32, "03").At(34, "Ab  "),
       "Gruppe: 12/ Karte: 03 (Ab  )"},
      {"309 trailing blanks trimmed", EntryLine("309").At(30, "12").At(32, "00").At(34, "Ab        ").Trailer(),
       "Gruppe: 12 (Ab)"},
      {"310 lamp test", EntryLine("310").At(46, "07").At(48, "01"), "Kartenstörung - (Test Lampenüberwachung)"},
      {"310 status test", EntryLine("310").At(46, "08").At(48, "02"), "Ausfall 42V - (Test Statusüberwachung)"},
      {"310 no test kind", EntryLine("310").At(46, "07").At(48, "03"), "Kartenstörung"},
      {"310 other fault", EntryLine("310").At(46, "06").At(48, "01"), ""},
      {"311 green interlock", EntryLine("311").At(30, "01"), "Prüfen Grün-Grünverriegelung angewählt"},
      {"311 autotest", EntryLine("311").At(30, "04"), "Autotest angewählt"},
      // Codes without a rule.
      {"256", EntryLine("256").At(30, "01"), ""},
      {"301", EntryLine("301").At(30, "01"), ""},
      {"313", EntryLine("313").At(30, "01"), ""},
      {"320", EntryLine("320").At(30, "01"), ""},
      {"325", EntryLine("325").At(30, "01"), ""},
  };
  // The check rows 306 to 309 fix the name rule. Card 00 drops the card part and a blank name
  // drops the parentheses. A full ten-character name loses its trailing blanks, but a name the
  // line cuts short keeps them ("Ab  "). A colour at [44,2] outside 01 to 04 leaves only " - ".
  // All rows above are run against Information (1).
  RunTable(cases, Column::kInfo1);
}

// Initialisation codes 451 to 461 give fixed texts whatever their fields hold, while 449 and 450
// give nothing; 455 and 459 share one text, as do 456 and 457. The 504 rows trace the terminal
// version. A line that ends at 29, or holds only a trailer, gives "Unbekannt". A "^...^" trailer
// after the version is dropped. Blanks count as a version, and a lone caret stays as text.
TEST(InfoProgramTest, Information1OfInitialisationTerminalAndParameterCodes) {
  // For 507, the print kind at [32,2] (00 to 17) is mapped only when [30,2] is 01, and the payload
  // at [36] is ignored. Kind 20 leaves "Ausdruck - ", 02 at [30,2] gives "Mitschrieb", and 03
  // gives nothing. For 508, set 00 means deactivated whatever the reason is, and only upper-case
  // FF marks the current set. For 514, FFF becomes "999 ... Tu >999" only with mode 02. List 00
  // drops the list part, and mode 01 with a list gives nothing.
  const std::vector<Case> cases = {
      {"449", EntryLine("449").At(30, "01"), ""},
      {"450", EntryLine("450").At(30, "01"), ""},
      // Initialisation.
      {"451", EntryLine("451").At(30, "01"), "Initialisierung - Adressierung fehlerhaft"},
      {"452", EntryLine("452"), "Initialisierung - Antwort fehlerhaft"},
      {"453", EntryLine("453"), "Initialisierung - Adresse nicht übernommen"},
      {"454", EntryLine("454"), "Initialisierung - Parameter nicht übernommen"},
      {"455", EntryLine("455"), "Initialisierung - Keine Antwort auf Befehl"},
      {"459", EntryLine("459"), "Initialisierung - Keine Antwort auf Befehl"},
      {"456", EntryLine("456"), "Initialisierung - erste überzählige Karte"},
      {"457", EntryLine("457"), "Initialisierung - erste überzählige Karte"},
      {"458", EntryLine("458"), "Initialisierung - Nicht alle Karten gefunden"},
      {"460", EntryLine("460"), "Anlagen Neustart"},
      {"461", EntryLine("461"), "Vermutlich durch doppelte Adressierung"},
      // Terminal, mail and print.
      {"500 full", EntryLine("500").At(30, "00"), "Pufferspeicher voll, Ausgabe gestoppt"},
      {"500 free", EntryLine("500").At(30, "01"), "Pufferspeicher frei, Ausgabe aktiv"},
      {"501 old address", EntryLine("501").At(30, "03"), "Empfänger 3 - E-Mail Adresse Alt"},
      {"501 unknown recipient", EntryLine("501").At(30, "05"), ""},
      {"502 new address", EntryLine("502").At(30, "04"), "Empfänger 4 - E-Mail Adresse Neu"},
      {"503 login state", EntryLine("503").At(30, "02"), "Loginstatus versendet an:"},
      {"503 info", EntryLine("503").At(30, "05"), "Infomeldung versendet an:"},
      {"503 preset", EntryLine("503").At(30, "09"), "E-Mail Versand ausgelöst an"},
      {"504 line ends at 29", EntryLine("504"), "Verbunden mit Terminalversion: Unbekannt"},
      {"504 only a trailer", EntryLine("504").Trailer("C123"), "Verbunden mit Terminalversion: Unbekannt"},
      {"504 version and trailer", EntryLine("504").At(30, "V2.31").Trailer("C123"),
       "Verbunden mit Terminalversion: V2.31"},
      {"504 version without trailer", EntryLine("504").At(30, "V2.31  "), "Verbunden mit Terminalversion: V2.31  "},
      {"504 blanks are a version", EntryLine("504").At(30, "   "), "Verbunden mit Terminalversion:    "},
      {"504 a lone caret is no trailer", EntryLine("504").At(30, "V2^"), "Verbunden mit Terminalversion: V2^"},
      {"505 fixed", EntryLine("505"), "Daten gelöscht im Arbeitsverzeichnis"},
      {"506 old date and time", EntryLine("506").At(30, "01.02.2023").At(40, "10:20:30"), "Alt: 01.02.2023 / 10:20:30"},
      {"507 print kind", EntryLine("507").At(30, "01").At(32, "05"), "Ausdruck - Signalsicherung"},
      {"507 first print kind, payload ignored", EntryLine("507").At(30, "01").At(32, "00").At(36, "Datei.txt"),
       "Ausdruck - Sollplan Phasen"},
      {"507 trailing blank of the week program", EntryLine("507").At(30, "01").At(32, "12"),
       "Ausdruck - Wochenautomatik "},
      {"507 last print kind", EntryLine("507").At(30, "01").At(32, "17"), "Ausdruck - Programmwechsel zeilenweise"},
      {"507 unknown print kind", EntryLine("507").At(30, "01").At(32, "20"), "Ausdruck - "},
      {"507 record", EntryLine("507").At(30, "02").At(32, "05"), "Mitschrieb"},
      {"507 other", EntryLine("507").At(30, "03").At(32, "05"), ""},
      // Parameter sets and lists.
      {"508 current set", EntryLine("508").At(30, "03").At(32, "FF"), "Aktueller Parametersatz: 03"},
      {"508 deactivated with FF", EntryLine("508").At(30, "00").At(32, "FF"), "Parametersatz deaktiviert"},
      {"508 deactivated with a reason", EntryLine("508").At(30, "00").At(32, "05"), "Parametersatz deaktiviert"},
      {"508 clock", EntryLine("508").At(30, "02").At(32, "07"),
       "Parametersatz 02 angewählt - Uhrbetrieb eingeschaltet"},
      {"508 invalid list", EntryLine("508").At(30, "02").At(32, "15"),
       "Parametersatz 02 angewählt - Ungültige Parameterliste (Liste gelöscht)"},
      {"508 no reason", EntryLine("508").At(30, "02").At(32, "00"), "Parametersatz 02 angewählt"},
      {"508 unknown reason", EntryLine("508").At(30, "02").At(32, "16"), "Parametersatz 02 angewählt"},
      {"508 lower-case ff", EntryLine("508").At(30, "02").At(32, "ff"), "Parametersatz 02 angewählt"},
      {"513 program", EntryLine("513").At(30, "04"), "Dehnzeiten Programm 04 aktiv"},
      {"513 97", EntryLine("513").At(30, "97"), "Dehnzeiten Programm 97 aktiv"},
      {"513 95", EntryLine("513").At(30, "95"), ""},
      {"513 96", EntryLine("513").At(30, "96"), ""},
      {"513 98", EntryLine("513").At(30, "98"), ""},
      {"513 99", EntryLine("513").At(30, "99"), ""},
      {"514 FFF", EntryLine("514").At(30, "02").At(32, "01").At(34, "FFF"), "999 Sekunden (Parameterliste 01) Tu >999"},
      {"514 FFF with list 00", EntryLine("514").At(30, "02").At(32, "00").At(34, "FFF"),
       "999 Sekunden (Parameterliste 00) Tu >999"},
      {"514 list and time", EntryLine("514").At(30, "02").At(32, "03").At(34, "120"),
       "120 Sekunden (Parameterliste 03)"},
      {"514 mode 02 list 00", EntryLine("514").At(30, "02").At(32, "00").At(34, "120"), "120 Sekunden"},
      {"514 mode 01 list 00", EntryLine("514").At(30, "01").At(32, "00").At(34, "120"), "120 Sekunden"},
      {"514 FFF needs mode 02", EntryLine("514").At(30, "01").At(32, "00").At(34, "FFF"), "FFF Sekunden"},
      {"514 mode 01 with a list", EntryLine("514").At(30, "01").At(32, "01").At(34, "120"), ""},
      {"514 lower-case fff", EntryLine("514").At(30, "02").At(32, "01").At(34, "fff"),
       "fff Sekunden (Parameterliste 01)"},
      {"515 expired", EntryLine("515").At(30, "00"), "Zähler Zwangsumlauf abgelaufen"},
      {"515 started", EntryLine("515").At(30, "01"), "Zähler Zwangsumlauf gestartet"},
      {"516 all groups 04", EntryLine("516").At(30, "05").At(32, "04").At(34, "Taster    "),
       "Meldereingämge Gruppe 1 bis 24"},
      {"516 all groups 03", EntryLine("516").At(30, "05").At(32, "03"), "Meldereingämge Gruppe 1 bis 24"},
      {"516 one group", EntryLine("516").At(30, "05").At(32, "01").At(34, "Taster    "),
       "Meldereingang Gruppe 05 (Taster)"},
      {"516 one group, blank name", EntryLine("516").At(30, "05").At(32, "01").At(34, "          "),
       "Meldereingang Gruppe 05 "},
      {"518 on", EntryLine("518").At(30, "01"), "Funktion aktiviert"},
      {"518 off", EntryLine("518").At(30, "00"), "Funktion deaktiviert"},
      {"520 timeout", EntryLine("520").At(30, "02"), "Meldersimulation nach Timeout ausgeschaltet"},
      {"521 lifted", EntryLine("521").At(30, "00"), "Aufgehoben"},
      {"521 active", EntryLine("521").At(30, "01").At(32, "045"), "Aktiv für 045 Sekunden"},
      {"521 other", EntryLine("521").At(30, "02").At(32, "045"), ""},
      {"522 active", EntryLine("522").At(30, "03").At(32, "01").At(34, "Liste Nord").Trailer(),
       "Parameterliste 03 Aktiv - Liste Nord"},
      {"522 inactive", EntryLine("522").At(30, "03").At(32, "00").At(34, "Liste Nord"),
       "Parameterliste 03 Inaktiv - Liste Nord"},
      {"522 long line keeps its whole name", EntryLine("522").At(30, "03").At(32, "01").At(34, std::string(250, 'n')),
       "Parameterliste 03 Aktiv - " + std::string(250, 'n')},
      {"522 no name", EntryLine("522").At(30, "03").At(32, "01"), "Parameterliste 03 Aktiv - "},
      {"522 other", EntryLine("522").At(30, "03").At(32, "02").At(34, "Liste Nord"), ""},
      // The free message.
      {"999 cut to 50", EntryLine("999").At(30, std::string(50, 'x') + "TAIL"),
       "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"},
      {"999 short line keeps its trailer", EntryLine("999").At(30, "Tür offen").Trailer("C123"), "Tür offen^C123^"},
      {"999 no message", EntryLine("999"), ""},
  };
  // Runs the table against Information (1). The 522 rows above take the list name from [34] to the
  // end of the line, even at 250 characters. Code 999 keeps only the first 50 characters of its
  // message, and a short 999 message keeps the trailer that 504 drops.
  RunTable(cases, Column::kInfo1);
}

// Information (2) for the same families. For 261, the target program is read at [35,2] and the
// second at [37,3], with the same names as in Information (1); here 00 gives an empty column, and
// a line that ends before [35] gives "unbekannt" with an empty second. Code 275 copies a name from
// [32], cut to 32 characters. For 276, mode 01 shows a group at [34,2] with a ten-character name
// at [36]. Modes 04 and 05 show a list at [34,2] with a 24-character name at [38], and mode 02
// shows nothing.
TEST(InfoProgramTest, Information2OfCodes251To522) {
  // The 306 rows join a lamp flag at [46,2] (00 none, 01 at least one) with a status at [48,2] (01
  // to 04). Statuses 06 and 08 replace both with a shutdown text whatever [46,2] holds, and 09
  // leaves only the lamp text. For 515, the minutes at [32,2] are read as a byte, and only when
  // [30,2] is 01: " 1" is 1 and takes the singular, 12 takes the plural and "-1" is 255, while 00
  // or letters give nothing.
  const std::vector<Case> cases = {
      {"251 has no rule", EntryLine("251").At(30, "01").At(32, "01"), ""},
      // Program change.
      {"261 program 5", EntryLine("261").At(30, "00").At(32, "000").At(35, "05").At(37, "012"),
       "Nach Programm 05 in Sekunde 012"},
      {"261 dark", EntryLine("261").At(35, "98").At(37, "001"), "Nach Programm Dunkel in Sekunde 001"},
      {"261 flashing", EntryLine("261").At(35, "99").At(37, "001"), "Nach Programm Blinken in Sekunde 001"},
      {"261 program 12", EntryLine("261").At(35, "12").At(37, "001"), "Nach Programm 12 in Sekunde 001"},
      {"261 45 is unknown", EntryLine("261").At(35, "45").At(37, "001"), "Nach Programm unbekannt in Sekunde 001"},
      {"261 letters are unknown", EntryLine("261").At(35, "ab").At(37, "001"),
       "Nach Programm unbekannt in Sekunde 001"},
      {"261 switch-on program", EntryLine("261").At(35, "00").At(37, "001"), ""},
      {"261 line ends before the program", EntryLine("261").At(30, "05").At(32, "012"),
       "Nach Programm unbekannt in Sekunde "},
      {"268 fixed", EntryLine("268"), "Anlage Betriebsbereit"},
      {"275 program name", EntryLine("275").At(30, "07").At(32, "Programm Nord"), "Programm Nord"},
      {"275 cut to 32", EntryLine("275").At(32, std::string(32, 'p') + "Q"), "pppppppppppppppppppppppppppppppp"},
      // Parameters changed during operation.
      {"276 group", EntryLine("276").At(30, "03").At(32, "01").At(34, "04").At(36, "Links     "),
       "Gruppe 04   (Links)"},
      {"276 group without name", EntryLine("276").At(32, "01").At(34, "04").At(36, "          "), "Gruppe 04   "},
      {"276 list name", EntryLine("276").At(32, "04").At(34, "02").At(38, ListName("Sommerplan")),
       "Parameterliste 02 (Sommerplan)"},
      {"276 list name longer than ten",
       EntryLine("276").At(32, "05").At(34, "02").At(38, ListName("Sommerplan Nordstadt")),
       "Parameterliste 02 (Sommerplan Nordstadt)"},
      {"276 list name of 24 characters", EntryLine("276").At(32, "04").At(34, "02").At(38, "ABCDEFGHIJKLMNOPQRSTUVWX"),
       "Parameterliste 02 (ABCDEFGHIJKLMNOPQRSTUVWX)"},
      {"276 list name with a leading blank", EntryLine("276").At(32, "04").At(34, "02").At(38, ListName(" Nacht")),
       "Parameterliste 02 ( Nacht)"},
      {"276 blank list name", EntryLine("276").At(32, "05").At(34, "02").At(38, ListName("")), "Parameterliste 02 "},
      {"276 list name cut short is not trimmed", EntryLine("276").At(32, "04").At(34, "02").At(38, "Nacht  "),
       "Parameterliste 02 (Nacht  )"},
      {"276 list name before a trailer",
       EntryLine("276").At(32, "04").At(34, "02").At(38, ListName("Ä-Plan")).Trailer(), "Parameterliste 02 (Ä-Plan)"},
      {"276 green wave has none", EntryLine("276").At(32, "02").At(34, "02").At(38, ListName("Sommerplan")), ""},
      {"277 on", EntryLine("277"), "Über Tastatur eingeschaltet"},
      {"278 off", EntryLine("278"), "Über Tastatur ausgeschaltet"},
      {"282 new date and time",
       EntryLine("282").At(30, "01.02.2023").At(40, "10:20:30").At(48, "03.04.2023").At(58, "11:22:33"),
       "Neu: 03.04.2023 / 11:22:33"},
      {"506 new date and time", EntryLine("506").At(48, "03.04.2023").At(58, "11:22:33"), "Neu: 03.04.2023 / 11:22:33"},
      {"298 fixed", EntryLine("298"), "Fernsteuerunng / Fernwartung möglich"},
      {"299 key switch", EntryLine("299").At(30, "01").At(32, "02"), "Schlüsselschalter betätigt"},
      {"299 hardware", EntryLine("299").At(30, "01").At(32, "04"), "Hardware defekt"},
      {"299 none", EntryLine("299").At(30, "01").At(32, "01"), ""},
      {"304 new protocol number", EntryLine("304").At(30, "SP-1").At(54, "SP-2").PadTo(80),
       "Neu: SP-2                    "},
      {"312 programs", EntryLine("312").At(30, "03").At(32, "01").At(34, "03").At(36, "04"),
       "von Programm: 03 nach Programm: 04"},
      // Lamp and signal tests.
      {"306 lamp and yellow", EntryLine("306").At(46, "01").At(48, "03"),
       "Min. ein Leuchtmittel vorhanden + Status Gelb"},
      {"306 no lamp and red A", EntryLine("306").At(46, "00").At(48, "01"),
       "Kein Leuchtmittel vorhanden + Status Rot A"},
      {"306 short circuit", EntryLine("306").At(46, "01").At(48, "06"), "Prüfung abgeschaltet - wegen Kürzschluss"},
      {"306 short circuit, any lamp field", EntryLine("306").At(46, "xx").At(48, "06"),
       "Prüfung abgeschaltet - wegen Kürzschluss"},
      {"306 status alone", EntryLine("306").At(46, "02").At(48, "04"), " + Status Grün"},
      {"306 lamp alone", EntryLine("306").At(46, "01").At(48, "09"), "Min. ein Leuchtmittel vorhanden"},
      {"306 42 V", EntryLine("306").At(46, "00").At(48, "08"), "Prüfung abgeschaltet - wegen Ausfall 42V"},
      {"307 overload", EntryLine("307").At(48, "05"), "Test abgebrochen wegen Überlast"},
      {"307 card", EntryLine("307").At(48, "07"), "Test abgebrochen wegen Kartenstörung"},
      {"307 no reason", EntryLine("307").At(48, "09"), "Test abgebrochen"},
      {"307 line without fields", EntryLine("307"), "Test abgebrochen"},
      {"308 first group, no card", EntryLine("308").At(30, "05").At(32, "00").At(34, "Rechts    ").At(60, "01"),
       "Gruppe: 05 (Rechts)"},
      {"308 second group with card",
       EntryLine("308")
           .At(30, "05")
           .At(32, "00")
           .At(34, "Rechts    ")
           .At(44, "07")
           .At(46, "01")
           .At(48, "Links     ")
           .At(60, "02"),
       "Gruppe: 07/ Karte: 01 (Links)"},
      {"308 neither", EntryLine("308").At(30, "05").At(60, "03"), ""},
      {"309 second group", EntryLine("309").At(44, "07").At(46, "02").At(48, "Fußgänger1"),
       "Gruppe: 07/ Karte: 02 (Fußgänger1)"},
      {"310 yellow", EntryLine("310").At(30, "05").At(32, "02").At(34, "K1        ").At(44, "03"),
       "Gruppe: 05/ Karte: 02 (K1) - Gelb"},
      {"310 no colour", EntryLine("310").At(30, "05").At(32, "00").At(34, "K1        ").At(44, "07"),
       "Gruppe: 05 (K1)"},
      // Initialisation.
      {"451 card and name", EntryLine("451").At(30, "05").At(32, "02").At(34, "K1        "),
       "Gruppe 05 / Karte 02   (K1)"},
      {"457 no card, blank name", EntryLine("457").At(30, "05").At(32, "00").At(34, "          "), "Gruppe 05   "},
      {"455 has no rule", EntryLine("455").At(30, "05").At(32, "02"), ""},
      {"459 fixed", EntryLine("459"), "Verursacher nicht feststellbar"},
      // Service terminal and parameters.
      {"500 messages", EntryLine("500").At(30, "00"), "Meldungen nur noch an Ablaufchronistik"},
      {"500 other", EntryLine("500").At(30, "01"), ""},
      {"501 address", EntryLine("501").At(30, "01").At(32, "service@example.com"), "service@example.com"},
      {"503 address and trailer", EntryLine("503").At(30, "01").At(32, "a@b.de").Trailer("C123"), "a@b.de^C123^"},
      {"504 has no rule", EntryLine("504").At(30, "V2.31"), ""},
      {"505 PDF", EntryLine("505").At(30, "06"), "Alle PDF-Dateien"},
      {"505 all", EntryLine("505").At(30, "00"), "Alle Dateien"},
      {"507 print automatically ended", EntryLine("507").At(30, "01").At(32, "05").At(34, "02"), "automatisch beendet"},
      {"507 record started", EntryLine("507").At(30, "02").At(34, "01"), "gestartet"},
      {"507 other kind", EntryLine("507").At(30, "03").At(34, "01"), ""},
      {"507 other state", EntryLine("507").At(30, "01").At(34, "05"), ""},
      {"508 reason", EntryLine("508").At(30, "00").At(32, "07"), "Uhrbetrieb eingeschaltet"},
      {"508 original list", EntryLine("508").At(30, "00").At(32, "00"), "Ursprüngliche Parameterliste aktiv"},
      {"508 FF", EntryLine("508").At(30, "00").At(32, "FF"), ""},
      {"508 list name without trailer", EntryLine("508").At(30, "01").At(32, "07").At(34, "Sommerplan").Trailer(),
       "Sommerplan"},
      {"508 list name to the line end", EntryLine("508").At(30, "01").At(32, "07").At(34, "Sommer plan  "),
       "Sommer plan  "},
      {"508 long line keeps its whole name", EntryLine("508").At(30, "01").At(34, std::string(240, 'n')).Trailer(),
       std::string(240, 'n')},
      {"508 line ends before the name", EntryLine("508").At(30, "01").At(32, "07"), ""},
      {"513 text", EntryLine("513").At(30, "04").At(32, "Dehnung Nord"), "Dehnung Nord"},
      {"514 fixed cycle", EntryLine("514").At(30, "03"), "Manueller Modus - Feste Umlaufzeit senden"},
      {"514 automatic", EntryLine("514").At(30, "00"), "Automatik Modus - Min Umlaufzeit senden"},
      {"515 one minute", EntryLine("515").At(30, "01").At(32, "01"), "Nächste Auslösung in 1 Minute"},
      {"515 twelve minutes", EntryLine("515").At(30, "01").At(32, "12"), "Nächste Auslösung in 12 Minuten"},
      {"515 leading blank", EntryLine("515").At(30, "01").At(32, " 1"), "Nächste Auslösung in 1 Minute"},
      {"515 byte value", EntryLine("515").At(30, "01").At(32, "-1"), "Nächste Auslösung in 255 Minuten"},
      {"515 zero", EntryLine("515").At(30, "01").At(32, "00"), ""},
      {"515 letters", EntryLine("515").At(30, "01").At(32, "ab"), ""},
      {"515 not on request", EntryLine("515").At(30, "00").At(32, "05"), ""},
      {"516 impulse", EntryLine("516").At(32, "02"), "Impuls geschaltet"},
      {"516 after programming", EntryLine("516").At(32, "04"), "Alle ausgeschaltet nach Programmierung"},
      {"518 timeout", EntryLine("518").At(30, "00").At(32, "01"), "durch Timeout"},
      {"518 detector", EntryLine("518").At(30, "00").At(32, "00"), "durch Meldereingang"},
      {"518 active", EntryLine("518").At(30, "01").At(32, "01"), ""},
      {"520 has no rule", EntryLine("520").At(30, "01"), ""},
      {"522 deleted", EntryLine("522").At(32, "00"), "Keine Parameter vorhanden (Liste gelöscht)"},
      {"522 present", EntryLine("522").At(32, "01"), "Parameter vorhanden"},
      {"522 other", EntryLine("522").At(32, "02"), ""},
      {"999 has no rule", EntryLine("999").At(30, "Meldung"), ""},
  };
  // Runs the table against Information (2). Codes 251, 455, 504, 520 and 999 are included to show
  // that they leave this column empty.
  RunTable(cases, Column::kInfo2);
}

// The flag-group codes: groups 1 to 12 in "Information (1)", 13 to 24 in
// "Information (2)", cut to the byte GroupCount from [30,2].
TEST(InfoProgramTest, GroupFlagCodes) {
  // A flag row checks three things after one DecodeRow: the group count kept by the decoder and
  // both information columns.
  struct FlagCase {
    const char* what;
    std::string line;
    // The value expected in d.GroupCount after the row. A count that cannot be read as a number
    // gives 0.
    int groupCount;
    // Groups 1 to 12, each shown as its flag character followed by three blanks.
    std::string info1;
    // Groups 13 to 24 in the same layout. This is empty when the count is 12 or less.
    std::string info2;
  };
  // Twelve groups, each a "1" followed by three blanks. That is 48 characters, the full width of
  // one column.
  const std::string all1 = "1   1   1   1   1   1   1   1   1   1   1   1   ";
  // The rows trace the count at [30,2] against the flags at [32,12] and [44,12]. Count 04 with
  // "0101" gives four groups and an empty second column. 16 fills the first column and puts groups
  // 13 to 16 in the second. "-1" is read as the byte 255, yet each column still stops at twelve
  // groups. "ab" gives 0 and no text. Digits other than 0 and 1 are shown as written. A blank flag
  // shows as a blank, and with count 14 the line ends before group 14, which is left blank.
  const std::vector<FlagCase> cases = {
      {"509 four groups", EntryLine("509").At(30, "04").At(32, "0101        "), 4, "0   1   0   1   ", ""},
      {"519 sixteen groups", EntryLine("519").At(30, "16").At(32, "111111111111").At(44, "0110        "), 16, all1,
       "0   1   1   0   "},
      {"510 -1 is 255", EntryLine("510").At(30, "-1").At(32, "111111111111").At(44, "111111111111"), 255, all1, all1},
      {"512 not a number", EntryLine("512").At(30, "ab").At(32, "111111111111"), 0, "", ""},
      {"517 digits 2 to 9", EntryLine("517").At(30, "03").At(32, "1203"), 3, "1   2   0   ", ""},
      {"511 field cut short", EntryLine("511").At(30, "14").At(32, "1 1 1 1 1 1 ").At(44, "1"), 14,
       "1       1       1       1       1       1       ", "1       "},
  };
  // One decoder for all rows, as in RunTable. The check after the loop depends on the count that
  // the last DecodeRow left behind.
  decoding::EntryDecoder d;
  for (const FlagCase& c : cases) {
    d.DecodeRow(c.line, decoding::EventCodeOf(c.line));
    // GroupCount is read straight from the decoder after each row; the flag codes in this table
    // set it.
    EXPECT_EQ(d.GroupCount, c.groupCount) << c.what;
    EXPECT_EQ(d.WholeInfoText1(), c.info1) << c.what;
    EXPECT_EQ(d.WholeInfoText2(), c.info2) << c.what;
  }

  // The other codes of these families leave the group count alone.
  const std::string flags = EntryLine("509").At(30, "07").At(32, "000000000000");
  // Sets a known count of 7 from a 509 row before the other codes are decoded.
  d.DecodeRow(flags, decoding::EventCodeOf(flags));
  // ASSERT ends the test here if this starting value is wrong, since every check in the loop
  // compares against 7.
  ASSERT_EQ(d.GroupCount, 7);
  // Each listed code is decoded with 02 at [30,2], the place where the flag codes read their
  // count. A code that took its count from there would move GroupCount to 2 and fail.
  for (const char* code : {"508", "261", "276", "514", "515", "999"}) {
    // The same fields are written for every code, so the event code is the only thing that changes
    // between these rows.
    const std::string line = EntryLine(code).At(30, "02").At(32, "01").At(34, "12").At(35, "03");
    d.DecodeRow(line, decoding::EventCodeOf(line));
    // The count must still be 7 after each code in turn, because the same decoder carries on from
    // one row to the next.
    EXPECT_EQ(d.GroupCount, 7) << code;
  }
}

}  // namespace
