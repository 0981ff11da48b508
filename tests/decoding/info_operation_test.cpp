// "Information (1)" and "Information (2)" of the operation, identity, timing
// and service-terminal codes 151 to 250. Every case runs the three decoders
// in the grid fill's order on one decoder, row after row, as the grid does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "decoding/decoder.h"
#include "decoding/row_rules.h"
#include "tests/common/testutil.h"
#include "tests/decoding/line_builder.h"

using decoding::EntryDecoder;
using testutil::EntryLine;
using testutil::U;
using testutil::W;

namespace {

// One table row of the Information tests: a label that names the case in failure messages, the
// complete entry line as the decoder receives it, and the text the decoder is expected to show for
// that line.
struct Case {
  const char* label;
  // Built with EntryLine and At, which place each field at its column. Fields a case does not set
  // stay at whatever EntryLine fills in, so many cases also check how the decoder treats a field
  // that is missing or cut short.
  std::string line;
  // The decoder's text is passed through U before it is compared with this string. The line is
  // also printed through U, so the line itself is not UTF-8 and its field widths count single
  // characters. The case "197 ten Windows-1252 characters" relies on this: "Fußgänger1" must fill
  // exactly ten columns.
  const char* want;  // UTF-8
};

// Takes the event code from the line itself with EventCodeOf and hands both to DecodeRow, so each
// case goes through the same code lookup as the grid. The caller passes in the decoder and keeps
// it between rows, so state that one row leaves behind, such as GroupCount, is visible to the
// next.
void Decode(EntryDecoder& d, const std::string& line) { d.DecodeRow(line, decoding::EventCodeOf(line)); }

// Forty different characters, so any cut shows exactly which of them survived. The 156 and 221
// cases expect only the first 32, the whole alphabet and then "012345". If the location field
// width changed, the expected text would end at a different character.
const std::string kForty = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd";

}  // namespace

// Checks "Information (1)" for every code from 151 to 250. An empty want means that code, selector
// or field value produces no text. Codes with no rule in this range are listed last and must yield
// an empty text, even though they are decoded right after rows that did produce text.
TEST(InfoOperationTest, Information1) {
  // Worked cases worth knowing: "-1" at 30 for code 176 is parsed as minus one and stored as 255.
  // Code 180 reads its selector as a number, so " 3" counts as 3. Code 180 falls back to
  // "Unbekannt - alte PC-Version" for 0, for 15 (past the fourteen functions), for non-digits and
  // for 255. Code 223 instead matches its selector as text, so " 1" is not "01". Two-character
  // fields cut to one character fall back to the shorter text or keep a preset.
  const std::vector<Case> cases = {
      // inputs, operator access and identity
      {"151 input", EntryLine("151").At(30, "07"), "Eingang Nr. 07"},
      {"151 field runs into the trailer", EntryLine("151").At(30, "7").Trailer("V4.2"), "Eingang Nr. 7^"},
      {"152 old name", EntryLine("152").At(30, "PROG0001XX"), "Alter Programmname: PROG0001"},
      {"152 name cut short", EntryLine("152").At(30, "PRO"), "Alter Programmname: PRO"},
      {"153 user only", EntryLine("153").At(30, "05").At(36, "03"), "von Benutzer : 05"},
      {"153 Phasorikum", EntryLine("153").At(30, "05").At(36, "01"), "von Benutzer : 05 - mit Phasorikum"},
      {"153 terminal", EntryLine("153").At(30, "05").At(36, "02"), "von Benutzer : 05 - mit Bedienterminal"},
      {"153 selector cut short", EntryLine("153").At(30, "05").At(36, "0"), "von Benutzer : 05"},
      {"154 PC version", EntryLine("154").At(30, "05").At(32, "0412"), "von Benutzer : 05 - mit PC-Version 0412"},
      {"166 PC version, other tool", EntryLine("166").At(30, "05").At(32, "0412").At(36, "07"),
       "von Benutzer : 05 - mit PC-Version 0412"},
      {"160 terminal drops the version", EntryLine("160").At(30, "12").At(32, "0412").At(36, "02"),
       "von Benutzer : 12 - mit Bedienterminal"},
      {"174 Phasorikum", EntryLine("174").At(30, "12").At(32, "0412").At(36, "01"),
       "von Benutzer : 12 - mit Phasorikum"},
      {"159 TW duration", EntryLine("159").At(30, "TW").At(34, "15"), "für 15 Minuten"},
      {"174 TW duration wins over the tool", EntryLine("174").At(30, "TW").At(34, "30").At(36, "01"), "für 30 Minuten"},
      {"154 TW", EntryLine("154").At(30, "TW").At(34, "15"), ""},
      {"160 TW", EntryLine("160").At(30, "TW").At(34, "15").At(36, "02"), ""},
      {"166 TW", EntryLine("166").At(30, "TW").At(34, "15"), ""},
      {"159 lower-case tw is a user", EntryLine("159").At(30, "tw").At(32, "0100"),
       "von Benutzer : tw - mit PC-Version 0100"},
      {"156 location 32 characters", EntryLine("156").At(30, kForty), "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"},
      {"157 location keeps blanks", EntryLine("157").At(30, "  Hauptstraße / Süd  ").PadTo(61),
       "  Hauptstraße / Süd             "},
      {"222 client cut short", EntryLine("222").At(30, "Stadt Köln"), "Stadt Köln"},
      {"158, 220, 221 likewise", EntryLine("221").At(30, kForty), "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"},
      {"161 QVL 48", EntryLine("161").At(30, "01"), "QVL 48"},
      {"161 master and slave", EntryLine("161").At(30, "03").At(40, "00"), "QVL 12 - Master und Slavebetrieb"},
      {"161 unknown type, simulation", EntryLine("161").At(30, "07").At(40, "99"),
       "Unbekannter Anlagentyp (Simulation)"},
      {"223 TW 2 simulation", EntryLine("223").At(30, "04").At(40, "99"), "TW 2 (Simulation)"},
      {"223 QVL 24", EntryLine("223").At(30, "05"), "QVL 24"},
      {"223 simulation field cut short", EntryLine("223").At(30, "05").At(40, "9"), "QVL 24"},
      {"223 selector is text: 1 is not 01", EntryLine("223").At(30, " 1"), "Unbekannter Anlagentyp"},
      {"169 has no TW 2", EntryLine("169").At(30, "04"), "Unbekannter Anlagentyp"},
      {"169 master and slave, no simulation", EntryLine("169").At(30, "03").At(40, "99"),
       "QVL 12 - Master + Slavebetrieb"},
      {"169 master", EntryLine("169").At(30, "02"), "QVL 12 - Masterbetrieb"},
      {"162 off", EntryLine("162").At(30, "00"), "Ausgeschaltet"},
      {"168 on", EntryLine("168").At(30, "01"), "Eingeschaltet"},
      {"162 other value", EntryLine("162").At(30, "02"), ""},
      {"162 cut short", EntryLine("162").At(30, "0"), ""},
      {"163 input 2", EntryLine("163").At(30, "02"), "Eingang Nr. 02"},
      {"164 input 1", EntryLine("164").At(30, "01"), "Eingang Nr. 01"},
      {"165 other", EntryLine("165").At(30, "03"), ""},
      {"167 switched off", EntryLine("167").At(30, "00"), "Wurde weggeschaltet"},
      {"167 present", EntryLine("167").At(30, "01"), "Liegt an"},
      {"170 program name", EntryLine("170").At(30, "KREUZ_01ZZ"), "KREUZ_01"},
      {"224 program name before the trailer", EntryLine("224").At(30, "KREUZ_01").Trailer("C123"), "KREUZ_01"},
      {"171", EntryLine("171"), "Messung Überwachung im kritischen Bereich"},
      {"172", EntryLine("172").At(30, "01"), "Messung Überwachung im kritischen Bereich"},
      {"173", EntryLine("173"), "Nach Reset"},
      {"176 group count", EntryLine("176").At(30, "08"), "Anzahl Gruppen: 8"},
      {"176 no number", EntryLine("176").At(30, "XX"), "Anzahl Gruppen: 0"},
      {"176 minus one is the byte 255", EntryLine("176").At(30, "-1"), "Anzahl Gruppen: 255"},
      {"177 timeout", EntryLine("177").At(30, "01"), "Timeout abgelaufen"},
      {"177 restart", EntryLine("177").At(30, "03"), "Nach Neustart / Reset"},
      {"178 state", EntryLine("178").At(30, "10110011"), "10110011"},
      {"179 trailing blank", EntryLine("179").At(30, "12:00:00"), "Nach Programmierung "},
      {"180 send", EntryLine("180").At(30, "01"), "Daten zur Steuerung senden"},
      {"180 misspelt green times", EntryLine("180").At(30, "10"), "Parameter Online Grunzeiten"},
      {"180 last function", EntryLine("180").At(30, "14"), "Leistungskarten Information"},
      {"180 number with a leading blank", EntryLine("180").At(30, " 3"), "Überwachungen schalten"},
      {"180 zero", EntryLine("180").At(30, "00"), "Unbekannt - alte PC-Version"},
      {"180 past the table", EntryLine("180").At(30, "15"), "Unbekannt - alte PC-Version"},
      {"180 no number", EntryLine("180").At(30, "AB"), "Unbekannt - alte PC-Version"},
      {"180 minus one is 255", EntryLine("180").At(30, "-1"), "Unbekannt - alte PC-Version"},
      {"181 keys", EntryLine("181").At(30, "04"), "Ausgelöst durch Taste alle Anforderungen setzen"},
      {"181 after time", EntryLine("181").At(30, "07"), "Abgemeldet nach Zeit"},
      {"181 other", EntryLine("181").At(30, "08"), ""},
      {"182 requested", EntryLine("182").At(30, "01"), "Angefordert"},
      {"183 ended", EntryLine("183").At(30, "00"), "Beendet"},
      {"184 manual", EntryLine("184").At(30, "01"), "Manuelle Programmwahl"},
      {"184 forced", EntryLine("184").At(30, "14"), "Programmw. auf Anf. (Zwangsauslösung)"},
      {"184 unknown", EntryLine("184").At(30, "15"), "Unbekannt"},
      {"184 cut short keeps the preset", EntryLine("184").At(30, "1"), "Unbekannt"},
      {"185 step", EntryLine("185").At(30, "12"), "Aktiver Schritt: 12"},
      {"186 group status", EntryLine("186").At(30, "03").At(32, "123456789ABC"), "RT GN RG "},
      {"187", EntryLine("187"), "Ungültige Programmdaten von QVL48"},
      {"188 started", EntryLine("188").At(30, "01"), "Gestartet"},
      {"190 ended", EntryLine("190").At(30, "02"), "Beendet"},
      {"189 other", EntryLine("189").At(30, "00"), ""},
      {"193 stop point", EntryLine("193").At(30, "04"), "Haltepunkt: 04"},
      {"197 name trimmed", EntryLine("197").At(30, "03").At(32, "K1        "), "Gruppe 03 (K1)"},
      {"197 leading blank kept", EntryLine("197").At(30, "03").At(32, " Fußgänger"), "Gruppe 03 ( Fußgänger)"},
      {"197 ten Windows-1252 characters", EntryLine("197").At(30, "03").At(32, "Fußgänger1").At(42, "XX"),
       "Gruppe 03 (Fußgänger1)"},
      {"197 blank name", EntryLine("197").At(30, "03").PadTo(45), "Gruppe 03 "},
      {"197 name cut short is not trimmed", EntryLine("197").At(30, "03").At(32, "K1  "), "Gruppe 03 (K1  )"},
      {"197 no name field", EntryLine("197").At(30, "03"), "Gruppe 03 "},

      // timing parameters, switches and counters
      {"198 road after pedestrians", EntryLine("198").At(30, "012").At(36, "00"),
       "Fahrbahn nach Fußgänger = 012 Sekunden"},
      {"199 road 1 after road 2", EntryLine("199").At(30, "007").At(36, "01"),
       "Fahrbahn 1 nach Fahrbahn 2 = 007 Sekunden"},
      {"199 other", EntryLine("199").At(30, "007").At(36, "02"), ""},
      {"200 road", EntryLine("200").At(30, "02").At(32, "03").At(38, "00"), "Fahrbahn = Rotgelb: 02 / Gelb : 03 Sek."},
      {"200 road 1", EntryLine("200").At(30, "01").At(32, "04").At(38, "01"),
       "Fahrbahn 1 = Rotgelb: 01 / Gelb : 04 Sek."},
      {"201 road", EntryLine("201").At(30, "03").At(32, "045").At(38, "00"), "Prg. 03 - Fahrbahn = 045 Sekunden"},
      {"201 road 1", EntryLine("201").At(30, "03").At(32, "045").At(38, "01"), "Prg. 03 - Fahrbahn 1 = 045 Sekunden"},
      {"202 all dark, no program", EntryLine("202").At(30, "02").At(32, "05").At(34, "01"), "Alles Dunkel"},
      {"202 none, no program", EntryLine("202").At(30, "00").At(34, "01"), "Keine Dunkelschaltung"},
      {"202 no flashing without a program", EntryLine("202").At(30, "03").At(34, "01"), ""},
      {"202 flashing with program", EntryLine("202").At(30, "03").At(32, "05").At(34, "00"),
       "Prg. 05 - Fahrbahn  Gelbblinken"},
      {"202 road dark with program", EntryLine("202").At(30, "01").At(32, "05").At(34, "00"),
       "Prg. 05 - Nur Fahrbahn Dunkel"},
      {"202 selector field cut short", EntryLine("202").At(30, "00").At(32, "07"), "Prg. 07 - Keine Dunkelschaltung"},
      {"203 steady", EntryLine("203").At(30, "01"), "Wartesignal  Ausgabe Dauernd"},
      {"203 flashing", EntryLine("203").At(30, "02"), "Wartesignal  Ausgabe Blinkend"},
      {"203 off", EntryLine("203").At(30, "00"), "Wartesignal aus"},
      {"204 active", EntryLine("204").At(30, "01"), "Blindensignale aktiv"},
      {"205", EntryLine("205"), "Keine Schaltpunkte vorhanden"},
      {"206", EntryLine("206"), "Keine Schaltpunkte vorhanden"},
      {"207", EntryLine("207"), "Gewähltes Programm nicht freigegeben"},
      {"209 green times", EntryLine("209").At(30, "02").At(32, "010").At(35, "060").At(38, "05"),
       "Prg. 02 - Fahrbahn 1 min 010, max 060, Zl 05"},
      {"210 pedestrians on demand", EntryLine("210").At(30, "04").At(34, "01").At(36, "00"),
       "Prg. 04 - Fußgänger auf Anforderung"},
      {"210 pedestrians fixed", EntryLine("210").At(30, "04").At(34, "00").At(36, "00"),
       "Prg. 04 - Fußgänger im Festumlauf"},
      {"210 road 1 fixed", EntryLine("210").At(30, "04").At(32, "00").At(34, "01").At(36, "01"),
       "Prg. 04 - Fahrbahn 1 im Festumlauf"},
      {"210 road 1 on demand", EntryLine("210").At(30, "04").At(32, "01").At(36, "01"),
       "Prg. 04 - Fahrbahn 1 auf Anforderung"},
      {"210 unknown mode", EntryLine("210").At(30, "04").At(34, "02").At(36, "00"), "Prg. 04"},
      {"210 other", EntryLine("210").At(30, "04").At(36, "02"), ""},
      {"211 active", EntryLine("211").At(30, "01"), "Aktiv"},
      {"212 inactive", EntryLine("212").At(30, "00"), "Inaktiv"},
      {"213", EntryLine("213"), "Im laufendem Betrieb"},
      {"214 totals", EntryLine("214").At(30, "00").At(32, "00012").At(37, "00000").At(42, "0A012"),
       "Gesamt: 12, Gestern: 0, Heute: 0"},
      {"214 last hour", EntryLine("214").At(30, "01").At(32, "00012").At(47, "00345"), "Letzte Stunde: 345"},
      {"214 counters cut short", EntryLine("214").At(30, "00").At(32, "00012").At(37, "9"),
       "Gesamt: 12, Gestern: 9, Heute: 0"},
      {"215", EntryLine("215").At(30, "2"), "Gruppe 1: 2 Fahrbahnsignalgeber"},
      {"216 none", EntryLine("216").At(30, "00"), "Kein Zwangsumlauf"},
      {"216 every", EntryLine("216").At(30, "01").At(32, "15"), "Alle 15 Minuten"},
      {"217 after green", EntryLine("217").At(30, "01"), "4 mal nach Grünende"},
      {"218 via yellow", EntryLine("218").At(30, "01").At(32, "03"), "über alles Gelb für 03 Sekunden"},
      {"218 at once", EntryLine("218").At(30, "02"), "Sofort Aus"},
      {"219 relay flashing", EntryLine("219").At(30, "02").At(32, "02"), "Relais 02 Blinken eingeschaltet"},
      {"219 relay off", EntryLine("219").At(30, "01").At(32, "00"), "Relais 01 ausgeschaltet"},
      {"225", EntryLine("225"), "Datenaustausch mit Steuerung erfolgreich"},
      {"226", EntryLine("226"), "Neue SMS Daten von Steuerung erhalten"},
      {"227", EntryLine("227"), "SMS Versand eingeleitet"},
      {"228 CPU time", EntryLine("228").At(30, "12.03.2024").At(40, "10:20:30").Trailer("V4.2"),
       "Aktuelle CPU Zeit: 12.03.2024 / 10:20:30"},
      {"229 interrupted", EntryLine("229").At(30, "00"), "unterbrochen"},
      {"229 established", EntryLine("229").At(30, "01"), "hergestellt"},
      {"230", EntryLine("230").At(30, "02").At(32, "03"), "Fahrbahn = Rotgelb: 02 / Gelb : 03 Sek."},
      {"231 ended", EntryLine("231").At(30, "03"), "Beendet"},
      {"232 flags of four groups", EntryLine("232").At(30, "04").At(32, "0101XXXX"), "0   1   0   1   "},
      {"233 flag digits past 1 keep the width", EntryLine("233").At(30, "03").At(32, "2 9"), "2       9   "},
      {"235 no groups", EntryLine("235").At(30, "00").At(32, "0101"), ""},
      {"233 minus one: all twelve cells", EntryLine("233").At(30, "-1").At(32, "011"),
       "0   1   1                                       "},
      {"234", EntryLine("234").At(30, "00110011"), "00110011"},
      {"237", EntryLine("237").At(30, "012"), "Aktiv"},
      {"241 from unknown", EntryLine("241").At(30, "01").At(32, "05").At(34, "03"),
       "Wechsel von Unbekannt nach Programm: 03"},
      {"241 from dark", EntryLine("241").At(30, "01").At(32, "98").At(34, "03"),
       "Wechsel von Dunkel nach Programm: 03"},
      {"241 from flashing", EntryLine("241").At(30, "01").At(32, "99").At(34, "98"),
       "Wechsel von Blinken nach Programm: 98"},
      {"241 to flashing", EntryLine("241").At(30, "00").At(32, "04").At(34, "99"),
       "Wechsel von Programm: 04 nach Blinken"},
      {"241 to dark", EntryLine("241").At(30, "00").At(32, "98").At(34, "98"), "Wechsel von Programm: 98 nach Dunkel"},
      {"241 to unknown", EntryLine("241").At(30, "00").At(32, "04").At(34, "07"),
       "Wechsel von Programm: 04 nach Unbekannt"},
      {"241 other", EntryLine("241").At(30, "02").At(32, "04").At(34, "99"), ""},
      {"243 card and name", EntryLine("243").At(30, "05").At(32, "Fußgänger1").At(42, "03"),
       "von Gruppe 05 / Karte 03   (Fußgänger1)"},
      {"243 no card, blank name", EntryLine("243").At(30, "05").At(42, "00"), "von Gruppe 05   "},
      {"243 card cut short", EntryLine("243").At(30, "05").At(32, "K2").At(42, "1"), "von Gruppe 05 / Karte 1   (K2)"},

      // service terminal
      {"244 automatic", EntryLine("244").At(30, "02"), "Automatisch nach Zeit deaktiviert"},
      {"245 established", EntryLine("245").At(30, "01"), "Verbindung mit Steuerung wurde hergestellt"},
      {"246 locked", EntryLine("246").At(30, "03"), "Bedieneinheit verriegelt, Zugriff gesperrt"},
      {"246 automatically locked", EntryLine("246").At(30, "05"), "Servicemenü automatisch gesperrt"},
      {"246 other", EntryLine("246").At(30, "06"), ""},
      {"247 supply loaded from the working directory", EntryLine("247").At(30, "01").At(32, "9"),
       "Versorgung aus Arbeitsverzeichnis geladen"},
      {"247 supply loaded from a drive", EntryLine("247").At(30, "01").At(32, "CVERS.DAT"),
       "Versorgung von Laufwerk: C geladen"},
      {"247 supply stored", EntryLine("247").At(30, "02").At(32, "9"), "Versorgung im Arbeitsverzeichnis gespeichert"},
      {"247 supply stored on a drive", EntryLine("247").At(30, "02").At(32, "D"),
       "Versorgung gespeichert auf Laufwerk: D"},
      {"247 send", EntryLine("247").At(30, "03"), "Daten zur Steuerung senden"},
      {"247 read out", EntryLine("247").At(30, "04").At(32, "9"), "Daten aus Steuerung auslesen"},
      {"247 green wave", EntryLine("247").At(30, "06"), "Parameter Grünewelle geändert"},
      {"247 parameter list 1", EntryLine("247").At(30, "10"), "Parameterliste 1 geändert"},
      {"247 diary read", EntryLine("247").At(30, "16"), "Tagebuch ausgelesen"},
      {"247 released", EntryLine("247").At(30, "17"), "Anlage freigeschaltet"},
      {"247 action cut short", EntryLine("247").At(30, "1"), "Unbekannte Aktion"},
      {"247 green time", EntryLine("247").At(30, "05"), "Parameter Grünzeit geändert"},
      {"247 date", EntryLine("247").At(30, "07"), "Datum / Uhrzeit geändert"},
      {"247 notes in the working directory", EntryLine("247").At(30, "08").At(32, "9"),
       "Mitschrieb im Arbeitsverzeichnis gespeichert"},
      {"247 notes on drive 1", EntryLine("247").At(30, "08").At(32, "1"), "Mitschrieb gespeichert auf Laufwerk: 1"},
      {"247 print data", EntryLine("247").At(30, "09").At(32, "9"), "Druckdaten im Arbeitsverzeichnis gespeichert"},
      {"247 print data on a drive", EntryLine("247").At(30, "09").At(32, "E"),
       "Druckdaten gespeichert auf Laufwerk: E"},
      {"247 parameter list 2", EntryLine("247").At(30, "11"), "Parameterliste 2 geändert"},
      {"247 diary", EntryLine("247").At(30, "13").At(32, "9"), "Tagebuchim Arbeitsverzeichnis gespeichert"},
      {"247 diary on a drive", EntryLine("247").At(30, "13").At(32, "A"), "Tagebuch gespeichert auf Laufwerk: A"},
      {"247 log book", EntryLine("247").At(30, "14").At(32, "903"), "Logbuch im Arbeitsverzeichnis gespeichert"},
      {"247 log book on a drive", EntryLine("247").At(30, "14").At(32, "F02"), "Logbuch gespeichert auf Laufwerk: F"},
      {"247 lamp test", EntryLine("247").At(30, "15"), "Lampentest durchgeführt"},
      {"247 user code", EntryLine("247").At(30, "18").At(32, "07"), "Benutzercode geändert"},
      {"247 unknown action", EntryLine("247").At(30, "19"), "Unbekannte Aktion"},
      {"247 recipient with notifications", EntryLine("247").At(30, "12").At(32, "02").At(34, "0300"),
       "Änderung Empfänger 2, Benachrichtigung bei:"},
      {"247 recipient without notifications", EntryLine("247").At(30, "12").At(32, "03").At(34, "0000"),
       "Änderung Empfänger 3"},
      {"247 recipient, mask cut short", EntryLine("247").At(30, "12").At(32, "04").At(34, "00"),
       "Änderung Empfänger 4, Benachrichtigung bei:"},
      {"247 unknown recipient", EntryLine("247").At(30, "12").At(32, "05").At(34, "0100"), "Unbekannte Aktion"},
      {"248 no notifications", EntryLine("248").At(30, "02").At(32, "0000"),
       "Empfänger 2 erhält keine Benachrichtigungen"},
      {"248 notifications", EntryLine("248").At(30, "04").At(32, "0102"), "Empfänger 4 erhält Benachrichtigung bei:"},
      {"248 other recipient", EntryLine("248").At(30, "05").At(32, "0102"), ""},
      {"249 program number", EntryLine("249").At(30, "05").At(32, "0E"), "Programmnummer ungültig"},
      {"249 no BCD", EntryLine("249").At(30, "06"), "Kein BCD-Code"},
      {"249 unknown cause", EntryLine("249").At(30, "09"), "Ursache unbekannt"},
      {"250 current mode", EntryLine("250").At(30, "03"), "Aktuelle Betriebsart"},
      {"250 protocol off", EntryLine("250").At(30, "01"), "Protokollmodus ausgeschaltet"},

      // codes of the range without a rule
      {"155", EntryLine("155").At(30, "01"), ""},
      {"175", EntryLine("175").At(30, "01"), ""},
      {"191", EntryLine("191").At(30, "01"), ""},
      {"192", EntryLine("192").At(30, "01"), ""},
      {"194", EntryLine("194").At(30, "01"), ""},
      {"208", EntryLine("208").At(30, "01"), ""},
      {"236", EntryLine("236").At(30, "04").At(32, "0101"), ""},
      {"238", EntryLine("238").At(30, "01"), ""},
      {"242", EntryLine("242").At(30, "04").At(32, "0101"), ""},
  };
  // A single decoder decodes all the rows in table order, as the grid does. The empty-want cases
  // that follow rows with text therefore also prove that "Information (1)" does not carry over
  // from the previous row.
  EntryDecoder d;
  // The order of the vector is the decoding order. Moving a case changes which row precedes it,
  // which matters only if a row's text depends on state left by the row before it.
  for (const Case& c : cases) {
    // Decoding fills both information texts of the row at once. This test reads only the first;
    // the Information2 test feeds its own rows.
    Decode(d, c.line);
    // WholeInfoText1 is converted to UTF-8 before it is compared. On failure the label and the
    // converted line are printed, so the row can be rebuilt by hand.
    EXPECT_EQ(U(d.WholeInfoText1()), c.want) << c.label << "\n  line: " << U(c.line);
  }
}

// Checks "Information (2)", with the same one-decoder loop. Several codes read their second text
// from columns past those used by "Information (1)", or take it from other values of the same
// selector. For example, code 200 with 38 = "00" shows road times in the first text and pedestrian
// times in the second.
TEST(InfoOperationTest, Information2) {
  // More than forty characters long. Placed at 32 after the drive marker "9", it makes code 247
  // show only the first 40 characters of the name, which end at "NORD_20". This shows that the
  // file name is cut at 40 characters, counted from the column after the marker.
  const std::string longName = "VERSORGUNG_KREUZUNG_HAUPTSTRASSE_NORD_2024_FINAL.DAT";
  // Code 249 with cause 05 reads its field at 32 as hexadecimal: "12" gives 18 and "ff" gives 255.
  // Only upper-case "0E" and "0F" add "(Dunkelschaltung)" or "(Allrot)". Lower case gives the bare
  // number. Text that is not two hex digits ("0G", " A", "E", "-1", blanks) is echoed as it
  // stands. Code 186 lists only groups beyond twelve: a count of 14 gives two cells read from 44,
  // and a count of 12 gives none.
  const std::vector<Case> cases = {
      // programming, identity and monitoring
      {"152 new name", EntryLine("152").At(30, "ALTPROG1").At(38, "NEUPROG1"), "Neuer Programmname: NEUPROG1"},
      {"153 file version", EntryLine("153").At(30, "05").At(32, "0412").At(36, "01").At(38, "01234"),
       "Dateiversion: 0412 (Build 01234)"},
      {"154 build cut short", EntryLine("154").At(30, "05").At(32, "0412").At(36, "02").At(38, "12"),
       "Dateiversion: 0412 (Build 12)"},
      {"174 no tool field", EntryLine("174").At(30, "05").At(32, "0412"), ""},
      {"174 tool field of one character", EntryLine("174").At(30, "05").At(32, "0412").At(36, "1"),
       "Dateiversion: 0412 (Build )"},
      {"153 TW", EntryLine("153").At(30, "TW").At(32, "0412").At(36, "01").At(38, "01234"), ""},
      {"159 green, permanent", EntryLine("159").At(32, "03").At(34, "01"), "Grün defekt - Permanent Aus"},
      {"160 green, permanent", EntryLine("160").At(32, "03").At(34, "01"), "Grün defekt (Permanente)"},
      {"159 not permanent", EntryLine("159").At(32, "04").At(34, "00"), "Grün/Grün"},
      {"159 TW in the suffix field", EntryLine("159").At(32, "10").At(34, "TW"), "Alle Statusübewachungen"},
      {"160 all lamps", EntryLine("160").At(32, "09"), "Alle Lampenübewachungen (auf defekt)"},
      {"159 number with a leading blank", EntryLine("159").At(32, " 8").At(34, "01"), "Zwischenzeit - Permanent Aus"},
      {"159 unknown monitor drops the suffix", EntryLine("159").At(32, "11").At(34, "01"), "Unbekannt"},
      {"160 zero", EntryLine("160").At(32, "00").At(34, "01"), "Unbekannt"},
      {"160 no number", EntryLine("160").At(32, "XY"), "Unbekannt"},
      {"161 version with variant", EntryLine("161").At(30, "01").At(32, "0412").At(36, "9999").At(40, "01"),
       "Softwareversion: V0412 - FG-Betrieb Einbahnstr."},
      {"161 versions of controller and Sisi", EntryLine("161").At(30, "01").At(32, "0412").At(36, "0207"),
       "Softwarestand - Steuer: V0412 / Sisi: V0207"},
      {"223 narrow passage", EntryLine("223").At(32, "0500").At(36, "9999").At(40, "02"),
       "Softwareversion: V0500 - Engstellen - LSA"},
      {"223 FG mode", EntryLine("223").At(32, "0500").At(36, "9999").At(40, "00"),
       "Softwareversion: V0500 - FG-Betrieb"},
      {"223 no variant", EntryLine("223").At(32, "0500").At(36, "9999").At(40, "03"), "Softwareversion: V0500"},
      {"161 Sisi field cut short", EntryLine("161").At(32, "0412").At(36, "99"),
       "Softwarestand - Steuer: V0412 / Sisi: V99"},
      {"163 cable, switched off", EntryLine("163").At(32, "01").At(34, "02"), "Kabeleingang - weggeschaltet"},
      {"163 radio clock, switched", EntryLine("163").At(32, "02").At(34, "01"), "Von Funkuhr - geschaltet"},
      {"163 no source, switched", EntryLine("163").At(32, "03").At(34, "01"), " - geschaltet"},
      {"163 radio clock only", EntryLine("163").At(32, "02").At(34, "00"), "Von Funkuhr"},
      {"164", EntryLine("164").At(30, "01"), "Eingeschaltet"},
      {"165", EntryLine("165").At(30, "01"), "Ausgeschaltet"},
      {"167 runs to the switch-off program", EntryLine("167").At(30, "00"), "Anlage läuft zum AZP"},
      {"167 released", EntryLine("167").At(30, "01"), "Anlagenstart wieder freigegeben"},
      {"170 fixed time", EntryLine("170").At(30, "KREUZ_01").At(38, "01"), "Betriebsart:   Festzeit mit VA"},
      {"224 actuated", EntryLine("224").At(30, "KREUZ_01").At(38, "02"), "Betriebsart:   VA Betrieb"},
      {"224 other", EntryLine("224").At(30, "KREUZ_01").At(38, "03"), ""},
      {"171", EntryLine("171"), "Beginn Warnmeldung"},
      {"172", EntryLine("172"), "Ende Warnmeldung"},
      {"173 time", EntryLine("173").At(30, "12:00:00XX"), "12:00:00"},
      {"179 short text", EntryLine("179").At(30, "ABC"), "ABC"},
      {"177 not permanent", EntryLine("177").At(30, "03"), "(Nicht Permanente)"},
      {"177 permanent", EntryLine("177").At(30, "02"), "(Permanente)"},
      {"180 user code 50", EntryLine("180").At(30, "01").At(32, "50"), "Eingegebener Benutzercode: 50"},
      {"180 user code 51", EntryLine("180").At(30, "01").At(32, "51"), "Benutzercode nicht vorhanden!"},
      {"180 no number", EntryLine("180").At(30, "01").At(32, "AB"), "Benutzercode nicht vorhanden!"},

      // program change, extension and timing
      {"182 continue", EntryLine("182").At(30, "00").At(32, "03"), "Weiter mit Schritt: 03"},
      {"182 triggered", EntryLine("182").At(30, "01").At(32, "07"), "Ausgelöst in Schritt: 07"},
      {"183 program change", EntryLine("183").At(30, "00").At(32, "04"), "Nach Programmwechsel (Funktion nicht vorh.)"},
      {"183 priority", EntryLine("183").At(30, "00").At(32, "05"), "Durch Allrot / Vorrangschaltung"},
      {"185 super priority", EntryLine("185").At(30, "SU"), "(Superpriorität aktiv)"},
      {"185 lower case", EntryLine("185").At(30, "su"), ""},
      {"186 groups 13 to 14", EntryLine("186").At(30, "14").At(32, "111111111111").At(44, "12"), "RT GN "},
      {"186 twelve groups", EntryLine("186").At(30, "12").At(32, "111111111111").At(44, "12"), ""},
      {"187", EntryLine("187"), "Zu viele Gruppen bzw. Leistungskarten"},
      {"188 duration", EntryLine("188").At(30, "01").At(32, "045"), "Dauer: 045 Sekunden"},
      {"189 ended", EntryLine("189").At(30, "02").At(32, "045"), ""},
      {"198 pedestrians after road", EntryLine("198").At(30, "012").At(33, "008").At(36, "00"),
       "Fußgänger nach Fahrbahn = 008 Sekunden"},
      {"199 road 2 after road 1", EntryLine("199").At(30, "012").At(33, "010").At(36, "01"),
       "Fahrbahn 2 nach Fahrbahn 1 = 010 Sekunden"},
      {"200 pedestrians", EntryLine("200").At(30, "01").At(32, "04").At(34, "02").At(36, "03").At(38, "00"),
       "Fußgänger = Rotgelb: 02 / Gelb : 03 Sek."},
      {"200 road 2", EntryLine("200").At(34, "01").At(36, "03").At(38, "01"),
       "Fahrbahn 2 = Rotgelb: 01 / Gelb : 03 Sek."},
      {"201 pedestrians", EntryLine("201").At(30, "03").At(32, "045").At(35, "020").At(38, "00"),
       "Fußgänger = 020 Sekunden"},
      {"201 road 2", EntryLine("201").At(35, "020").At(38, "01"), "Fahrbahn 2 = 020 Sekunden"},
      {"209 road 2", EntryLine("209").At(30, "02").At(40, "010").At(43, "060").At(46, "05"),
       "Fahrbahn 2 min 010, max 060, Zl 05"},
      {"210 road fixed", EntryLine("210").At(32, "00").At(34, "01").At(36, "00"), "Fahrbahn im Festumlauf"},
      {"210 road on demand", EntryLine("210").At(32, "01").At(36, "00"), "Fahrbahn auf Anforderung"},
      {"210 road 2 on demand", EntryLine("210").At(32, "00").At(34, "01").At(36, "01"), "Fahrbahn 2 auf Anforderung"},
      {"210 road 2 fixed", EntryLine("210").At(34, "00").At(36, "01"), "Fahrbahn 2 im Festumlauf"},
      {"210 other", EntryLine("210").At(32, "00").At(34, "00").At(36, "02"), ""},
      {"211 extension", EntryLine("211").At(30, "01").At(32, "03").At(34, "005").At(37, "10"),
       "Prg. 03, DZ = 005 Sek. ZL =  10 Sek."},
      {"211 inactive", EntryLine("211").At(30, "00").At(32, "03").At(34, "005").At(37, "10"), ""},
      {"215 pedestrian heads", EntryLine("215").At(30, "21").At(32, "00"), "Gruppe 2: 1 Fußgängersignalgeber"},
      {"215 road heads", EntryLine("215").At(30, "23").At(32, "01"), "Gruppe 2: 3 Fahrbahnsignalgeber"},
      {"219 minutes", EntryLine("219").At(30, "01").At(32, "01").At(34, "15"), "für 15 Minuten"},
      {"219 relay off", EntryLine("219").At(30, "01").At(32, "00").At(34, "15"), ""},
      {"219 no minutes", EntryLine("219").At(30, "01").At(32, "01").At(34, "00"), ""},
      {"225", EntryLine("225"), "Fernwartemodul betriebsbereit"},
      {"230", EntryLine("230").At(30, "02").At(32, "03").At(34, "01").At(36, "02"),
       "Fußgänger = Rotgelb: 01 / Gelb : 02 Sek."},
      {"231 all red", EntryLine("231").At(30, "02").At(34, "01").At(36, "005"), "Allrot, weiter in Sek. 005"},
      {"231 jump", EntryLine("231").At(30, "02").At(34, "02").At(39, "012").At(42, "000"), "Sprung in Sek. 012"},
      {"231 jump and stop point", EntryLine("231").At(30, "02").At(34, "02").At(39, "012").At(42, "034"),
       "Sprung in Sek. 012, Haltepunkt in Sek. 034"},
      {"231 by detector", EntryLine("231").At(30, "03").At(32, "01"), "Durch Meldereingang"},
      {"231 timeout", EntryLine("231").At(30, "03").At(32, "02"), "Nach Timeout"},
      {"231 requested", EntryLine("231").At(30, "01").At(32, "01"), ""},
      {"232 flags of groups 13 to 16", EntryLine("232").At(30, "16").At(32, "111111111111").At(44, "0110"),
       "0   1   1   0   "},
      {"233 twelve groups", EntryLine("233").At(30, "12").At(32, "111111111111").At(44, "0110"), ""},
      {"235 minus one: all twelve cells", EntryLine("235").At(30, "-1").At(44, "1"),
       "1                                               "},
      {"234", EntryLine("234").At(30, "00110011").At(38, "ABCDEFGHIJ"), "ABCDEFGH"},
      {"237", EntryLine("237").At(30, "012"), "Anlage stehtt im Haltepunkt (012)"},
      {"241 channel", EntryLine("241").At(30, "01").At(32, "05").At(34, "03").At(36, "07"), "Kanal 07"},
      {"241 no channel field", EntryLine("241").At(30, "01").At(32, "05").At(34, "03"), "Kanal "},
      {"243 detector", EntryLine("243").At(30, "05").At(44, "01").At(46, "07"), "Meldereingang Gruppe 07"},
      {"243 detector link", EntryLine("243").At(30, "05").At(44, "02").At(46, "07"), "Melderverknüpfung (Grpuppe 07)"},
      {"243 pre-storage", EntryLine("243").At(44, "06"), "Automatische Meldervorspeicherung"},
      {"243 unknown trigger", EntryLine("243").At(44, "99"), "Auslöser unbekannt"},
      {"243 other", EntryLine("243").At(44, "07"), ""},

      // service terminal and emergency program
      {"246 wrong code", EntryLine("246").At(30, "02").At(32, "123456"), "Falscher Benutzercode (123456)"},
      {"246 login", EntryLine("246").At(30, "01").At(32, "123456"), ""},
      {"247 file", EntryLine("247").At(30, "01").At(32, "9VERSORG.DAT"), "Datei: VERSORG.DAT"},
      {"247 file before the trailer", EntryLine("247").At(30, "02").At(32, "CVERSORG.DAT").Trailer("V4.2"),
       "Datei: VERSORG.DAT"},
      {"247 no file", EntryLine("247").At(30, "02").At(32, "C"), ""},
      {"247 no file, trailer only", EntryLine("247").At(30, "02").At(32, "C").Trailer("V4.2"), ""},
      {"247 long line: 40 characters", EntryLine("247").At(30, "01").At(32, "9" + longName),
       "Datei: VERSORGUNG_KREUZUNG_HAUPTSTRASSE_NORD_20"},
      {"247 log book", EntryLine("247").At(30, "14").At(32, "902"), "Logbuch - Störmeldungen"},
      {"247 log book data bus", EntryLine("247").At(30, "14").At(32, "F06"), "Logbuch - Datenbusmeldungen"},
      {"247 log book other", EntryLine("247").At(30, "14").At(32, "F07"), ""},
      {"247 user active", EntryLine("247").At(30, "18").At(32, "07"), "Benutzer 07 aktiv"},
      {"247 user field cut short", EntryLine("247").At(30, "18").At(32, "7"), "Benutzer 7 aktiv"},
      {"247 no user field", EntryLine("247").At(30, "18"), ""},
      {"247 other action", EntryLine("247").At(30, "03").At(32, "9FILE"), ""},
      {"249 program", EntryLine("249").At(30, "01").At(32, "03"), "Programm: 03"},
      {"249 in program", EntryLine("249").At(30, "02").At(32, "03"), "In Programm: 03"},
      {"249 selected", EntryLine("249").At(30, "03").At(32, "03"), "Angewähltes Programm: 03"},
      {"249 in program (4)", EntryLine("249").At(30, "04").At(32, "03"), "In Programm: 03"},
      {"249 BCD", EntryLine("249").At(30, "06").At(32, "07"), "Aktueller BCD-Code: 07"},
      {"249 other cause", EntryLine("249").At(30, "07").At(32, "07"), ""},
      {"249 hex 0E is dark", EntryLine("249").At(30, "05").At(32, "0E"), "Programm: 14 (Dunkelschaltung)"},
      {"249 hex 0F is all red", EntryLine("249").At(30, "05").At(32, "0F"), "Programm: 15 (Allrot)"},
      {"249 hex 0A", EntryLine("249").At(30, "05").At(32, "0A"), "Programm: 10"},
      {"249 hex lower case, no suffix", EntryLine("249").At(30, "05").At(32, "0e"), "Programm: 14"},
      {"249 hex 0f lower case, no suffix", EntryLine("249").At(30, "05").At(32, "0f"), "Programm: 15"},
      {"249 hex ff", EntryLine("249").At(30, "05").At(32, "ff"), "Programm: 255"},
      {"249 decimal digits are hex", EntryLine("249").At(30, "05").At(32, "12"), "Programm: 18"},
      {"249 blanks", EntryLine("249").At(30, "05").At(32, "  ").PadTo(40), "Programm:   "},
      {"249 letter past F", EntryLine("249").At(30, "05").At(32, "0G"), "Programm: 0G"},
      {"249 leading blank", EntryLine("249").At(30, "05").At(32, " A"), "Programm:  A"},
      {"249 field cut short", EntryLine("249").At(30, "05").At(32, "E"), "Programm: E"},
      {"249 no field", EntryLine("249").At(30, "05"), "Programm: "},
      {"249 sign is no hex digit", EntryLine("249").At(30, "05").At(32, "-1"), "Programm: -1"},
      {"250 program", EntryLine("250").At(30, "02").At(32, "04"), "Programm: 04"},
      {"250 internal supply", EntryLine("250").At(30, "03").At(32, "00"), "Interne Versorgung"},
      {"250 web", EntryLine("250").At(30, "03").At(32, "02"), "Programmwahl über Webinterface"},
      {"250 other", EntryLine("250").At(30, "01").At(32, "02"), ""},

      // codes of the range without a rule here
      {"151", EntryLine("151").At(30, "07"), ""},
      {"155", EntryLine("155").At(30, "01"), ""},
      {"162", EntryLine("162").At(30, "01"), ""},
      {"166 user action", EntryLine("166").At(30, "05").At(32, "0412").At(36, "01").At(38, "01234"), ""},
      {"181", EntryLine("181").At(30, "01"), ""},
      {"244", EntryLine("244").At(30, "01"), ""},
  };
  // A fresh decoder, so nothing from the Information1 test affects these rows. Within this test,
  // rows share the decoder just as in the grid.
  EntryDecoder d;
  for (const Case& c : cases) {
    // The event code again comes from the line. Code 166 counts as a user action here, yet yields
    // no second text; the last group of cases checks that.
    Decode(d, c.line);
    // Only the second text is checked, converted to UTF-8 as in Information1. A mismatch prints
    // the label and the line.
    EXPECT_EQ(U(d.WholeInfoText2()), c.want) << c.label << "\n  line: " << U(c.line);
  }
}

// The sixteen notification texts: fault part by rows, extra part by columns.
// Code 247 (recipient change) reads them from [34,2] and [36,2], code 248
// from [32,2] and [34,2]; only 247 names the empty mask.
TEST(InfoOperationTest, NotificationTexts) {
  // One case of the notification mask: the two two-character fields as they are written into the
  // line, and the text both codes should give for them.
  struct Notification {
    // Row selector of the 4 by 4 text table (0 to 3). Any other value, including non-digits,
    // counts as 0.
    const char* fault;
    // Column selector of the same table (0 to 3), with the same fallback to 0.
    const char* extra;
    const char* want;
  };
  // The sixteen in-table pairs come first, then three pairs that check the fallback. In "04"/"1 ",
  // both fields count as 0: the trailing blank stops "1 " from being read as 1, otherwise the text
  // would be "Loginversuche". In "02"/"04", only the column falls back, which gives "Störungen
  // sofort". In "XX"/"03", only the row falls back, which gives "Loginversuche und Hinweise".
  const std::vector<Notification> cases = {
      {"00", "00", "Keine Benachrichtigungen"},
      {"00", "01", "Loginversuche"},
      {"00", "02", "Hinweise"},
      {"00", "03", "Loginversuche und Hinweise"},
      {"01", "00", "Störungen nach Autostart"},
      {"01", "01", "Störungen Autostart und Loginversuche"},
      {"01", "02", "Störungen Autostart und Hinweise"},
      {"01", "03", "Störungen Autostart, Loginversuche und Hinweise"},
      {"02", "00", "Störungen sofort"},
      {"02", "01", "Störungen sofort und Loginversuche"},
      {"02", "02", "Störungen sofort und Hinweise"},
      {"02", "03", "Störungen sofort, Loginversuche und Hinweise"},
      {"03", "00", "Störungen"},
      {"03", "01", "Störungen und Loginversuche"},
      {"03", "02", "Störungen und Hinweise"},
      {"03", "03", "Störungen, Loginversuche und Hinweise"},
      // values outside the table count as 0
      {"04", "1 ", "Keine Benachrichtigungen"},
      {"02", "04", "Störungen sofort"},
      {"XX", "03", "Loginversuche und Hinweise"},
  };
  // One decoder alternates between 247 and 248 rows for every pair. A 248 row that expects empty
  // text therefore also checks that the 247 text just before it was not kept.
  EntryDecoder d;
  for (const Notification& c : cases) {
    // Names the pair as "fault/extra" in the failure messages of both codes.
    const std::string label = std::string(c.fault) + "/" + c.extra;
    // Action 12 with recipient 01 takes code 247 to its recipient-change branch. The fault field
    // is at 34 and the extra field at 36.
    const std::string row247 = EntryLine("247").At(30, "12").At(32, "01").At(34, c.fault).At(36, c.extra);
    Decode(d, row247);
    // The first expectation checks that 247 names every mask, including the empty one.
    EXPECT_EQ(U(d.WholeInfoText2()), c.want) << "247 " << label;

    // Code 248 carries the recipient at 30, so the same two mask fields sit at 32 and 34, two
    // columns earlier than for 247.
    const std::string row248 = EntryLine("248").At(30, "01").At(32, c.fault).At(34, c.extra);
    Decode(d, row248);
    // Decided from the expected text, not from the raw fields. The fallback pair "04"/"1 " also
    // maps to the empty mask, so for 248 it is expected to give empty text.
    const bool none = std::string(c.want) == "Keine Benachrichtigungen";
    // For 248, the empty mask produces no text. Every other mask gives the same words as 247.
    EXPECT_EQ(U(d.WholeInfoText2()), none ? "" : c.want) << "248 " << label;
  }
  // A mask field cut short by the end of the line counts as 0.
  Decode(d, EntryLine("247").At(30, "12").At(32, "01").At(34, "02").At(36, "0"));
  // Here the extra field holds only "0" before the line ends, so it counts as 0. With fault 02,
  // that is the "Störungen sofort" cell.
  EXPECT_EQ(U(d.WholeInfoText2()), "Störungen sofort");
  // The fault field is cut short to "0" and the extra field is missing, so both count as 0.
  Decode(d, EntryLine("248").At(30, "01").At(32, "0"));
  // The empty mask, which 248 shows as empty text.
  EXPECT_EQ(U(d.WholeInfoText2()), "");
}

// Code 176: "Information (2)" shows as many characters from 32 as the group
// count that "Information (1)" stored for the same entry.
TEST(InfoOperationTest, GroupCountOfCode176CarriesToInformation2) {
  // One 176 row and what it produces in both information texts. The second text depends on the
  // group count the first one parsed.
  struct Pair {
    const char* label;
    std::string line;
    // "Anzahl Gruppen: " followed by the count parsed from 30. A non-number gives 0, and "-1"
    // gives 255.
    const char* info1;
    // "Aktive Gruppen: " followed by as many characters from 32 as that count, limited to what the
    // line holds.
    const char* info2;
  };
  // Only 22 characters long, so counts of 30 and 255 show the whole tail and nothing more. The
  // text stops where the line ends instead of padding up to the count.
  const std::string tail = "1101101101101101101101";  // 22 characters from 32
  // In "trailer within the count", eight characters are taken from 32. The five flag characters
  // are followed by the first three characters of the trailer, which appear as "^V4".
  const std::vector<Pair> cases = {
      {"four groups", EntryLine("176").At(30, "04").At(32, tail), "Anzahl Gruppen: 4", "Aktive Gruppen: 1101"},
      {"no groups", EntryLine("176").At(30, "00").At(32, tail), "Anzahl Gruppen: 0", "Aktive Gruppen: "},
      {"no number", EntryLine("176").At(30, "X1").At(32, tail), "Anzahl Gruppen: 0", "Aktive Gruppen: "},
      {"more groups than characters", EntryLine("176").At(30, "30").At(32, tail), "Anzahl Gruppen: 30",
       "Aktive Gruppen: 1101101101101101101101"},
      {"trailer within the count", EntryLine("176").At(30, "08").At(32, "11011").Trailer("V4.2"), "Anzahl Gruppen: 8",
       "Aktive Gruppen: 11011^V4"},
      {"minus one is 255 groups", EntryLine("176").At(30, "-1").At(32, tail), "Anzahl Gruppen: 255",
       "Aktive Gruppen: 1101101101101101101101"},
  };
  // The decoder is shared, so GroupCount from the 232 row is still set when each 176 row is
  // decoded.
  EntryDecoder d;
  for (const Pair& c : cases) {
    // A flag-group row first leaves a different count behind.
    Decode(d, EntryLine("232").At(30, "16").At(32, "0101"));
    // Makes sure the stale count really is 16 before the 176 row. If it were not, a 176 row that
    // failed to store its own count could go unnoticed. ASSERT ends the test at once, so the
    // checks that follow never run on a wrong premise.
    ASSERT_EQ(d.GroupCount, 16);
    // The 176 row must replace the 16 with its own count before building the second text.
    // Otherwise "four groups" would show sixteen characters instead of "1101".
    Decode(d, c.line);
    EXPECT_EQ(U(d.WholeInfoText1()), c.info1) << c.label;
    // The "no groups" and "no number" cases both expect nothing after the label, because a count
    // of 0 selects no characters.
    EXPECT_EQ(U(d.WholeInfoText2()), c.info2) << c.label;
  }
  // A bare 176 row with "-1" and no flag characters still updates the count.
  Decode(d, EntryLine("176").At(30, "-1"));
  // Minus one stored as an unsigned byte becomes 255. The count is kept even though the row has no
  // characters to show.
  EXPECT_EQ(d.GroupCount, 255);
}

// Rows that follow a row whose texts were long or special start from empty
// texts: nothing of one row leaks into the next.
TEST(InfoOperationTest, EveryRowStartsFromEmptyTexts) {
  // A fresh decoder. Each step below checks that a row's texts do not depend on the row before it.
  EntryDecoder d;
  // "ZZ" is not hex, so the first text reports an invalid program number while the second echoes
  // the field as it stands.
  Decode(d, EntryLine("249").At(30, "05").At(32, "ZZ"));
  EXPECT_EQ(U(d.WholeInfoText1()), "Programmnummer ungültig");
  EXPECT_EQ(U(d.WholeInfoText2()), "Programm: ZZ");
  // A valid "0F" right after the invalid row must give only its own text, with no trace of "ZZ" in
  // it.
  Decode(d, EntryLine("249").At(30, "05").At(32, "0F"));
  EXPECT_EQ(U(d.WholeInfoText2()), "Programm: 15 (Allrot)");
  // Code 155 has no rule in either information text, but its fields at 30 and 32 match those of
  // the previous 249 row. Both texts must still come out empty.
  Decode(d, EntryLine("155").At(30, "05").At(32, "0F"));
  // Compared directly, without U, because an empty text needs no conversion.
  EXPECT_EQ(d.WholeInfoText1(), "");
  EXPECT_EQ(d.WholeInfoText2(), "");
  // The row still gets an event text, so the empty information texts come from the missing info
  // rule for 155, not from a row that failed to decode.
  EXPECT_EQ(U(d.EventText), "Tagebuch ausgelesen");
}

// RuleTable checks its rules when it is built and throws std::logic_error on a malformed one, so a
// bad rule fails as soon as the table is constructed.
TEST(InfoOperationTest, RuleTablesRejectMalformedRules) {
  using decoding::rowrules::RuleTable;
  using decoding::rowrules::Set;
  // The placeholder is not closed with a brace.
  EXPECT_THROW(RuleTable(1, 2, {{{1}, {Set("Wert {30,2")}}}), std::logic_error);
  // The placeholder has a column but no width after it.
  EXPECT_THROW(RuleTable(1, 2, {{{1}, {Set("Wert {30}")}}}), std::logic_error);
  // N with no column is rejected, while "{N34}" in the accepted rule is allowed, so the column is
  // required.
  EXPECT_THROW(RuleTable(1, 2, {{{1}, {Set("Wert {N}")}}}), std::logic_error);
  // The text "Wert" is valid, so the code 3 is the only problem: it lies outside the bounds 1 and
  // 2 given to the constructor.
  EXPECT_THROW(RuleTable(1, 2, {{{3}, {Set("Wert")}}}), std::logic_error);
  // The accepted forms: a column with a width, the # form with a width, and N and K each followed
  // by a column. One rule may also serve several codes, here 1 and 2, as long as they lie within
  // the bounds.
  EXPECT_NO_THROW(RuleTable(1, 2, {{{1, 2}, {Set("Wert {30,2} {#32,5} {N34} {K44}")}}}));
}
