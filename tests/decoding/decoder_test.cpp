// The entry-line routines and the event names: every code from 0 to 1000
// against the controller's name table, the computed names, the markers,
// payload lengths, CPU-version trailers, trailing blanks and name parts.
#include "decoding/decoder.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/core/cp1252.h"
#include "tests/common/testutil.h"
#include "tests/decoding/line_builder.h"

namespace {

using decoding::EntryDecoder;
using testutil::EntryLine;
using testutil::U;
using testutil::W;

// The fixed event names by code (UTF-8), as the controller documentation
// lists them. Codes 25, 30 and 186 are computed.
const std::map<int, std::string>& ExpectedNames() {
  // A function-local static, built on first use: 257 fixed names, several shared between codes,
  // and some ending in a blank exactly as listed.
  static const std::map<int, std::string> names = {
      {1, "Rot A defekt"},
      {2, "Rot B defekt"},
      {3, "Rot A + B defekt"},
      {4, "Gelb defekt"},
      {5, "Grün defekt"},
      {6, "Status Rot A"},
      {7, "Status Rot B"},
      {8, "Status Gelb"},
      {9, "Status Grün"},
      {10, "Überlast Rot A"},
      {11, "Überlast Rot B"},
      {12, "Überlast Gelb"},
      {13, "Überlast Grün"},
      {14, "Ausfall 42 Volt"},
      {15, "Datenbusstörung"},
      {16, "Kartenstörung"},
      {17, "Mindest Freigabezeit unterschritten"},
      {18, "Kartenstörung"},
      {19, "Störung Blindensignale"},
      {20, "Informativer Lampenfehler"},
      {26, "Störung Intern"},
      {27, "Störung Intern"},
      {28, "Störung Intern"},
      {29, "Rot / Grün Störung"},
      {31, "Störung Intern"},
      {32, "Störung Intern"},
      {51, "Zwischenzeitfehler"},
      {52, "Grün / Grün"},
      {53, "Grün / Dunkel"},
      {54, "Min Sperrzeit unterschritten"},
      {55, "Kurzschluss Rot A"},
      {56, "Kurzschluss Rot B"},
      {57, "Kurzschluss Gelb"},
      {58, "Kurzschluss Grün"},
      {59, "Unterlast Rot A"},
      {60, "Unterlast Rot B"},
      {61, "Unterlast Gelb"},
      {62, "Unterlast Grün"},
      {63, "Statusfehler"},
      {101, "Störung Extern"},
      {102, "Netzausfall"},
      {103, "Autom. Neustart nach Störung"},
      {104, "Neustart nach Netzausfall"},
      {105, "Neustart nach Unterspannung"},
      {106, "Unterspannung Netzversorgung"},
      {107, "Unterspannung Netzversorgung"},
      {108, "Leistungskarten Messfehler"},
      {109, "Störung Intern"},
      {110, "Prüfen - Lampenüberwachung"},
      {111, "Prüfen - Statusüberwachung"},
      {113, "Prüfen - Rot / Grün"},
      {114, "Störungsblinken"},
      {115, "Prüfen - Grünverriegelung"},
      {116, "Kartenlogik Rotlampenüberwachung"},
      {117, "Logik Abschaltung"},
      {118, "Prüfen - Lampenüberwachung"},
      {119, "Prüfen - Lampenüberwachung"},
      {120, "CPU-Störung"},
      {151, "Grünewelle Impuls fehlt"},
      {152, "Programmierung"},
      {153, "Benutzerzugriff (Programm ausgelesen)"},
      {154, "Programmierung"},
      {155, "Tagebuch ausgelesen"},
      {156, "Geräte Standort (1)"},
      {157, "Geräte Standort (2)"},
      {158, "Auftraggeber"},
      {159, "Überwachung ausgeschaltet"},
      {160, "Überwachung eingeschaltet"},
      {161, "Gerätetyp"},
      {162, "Testbetrieb"},
      {163, "Syn Eingang (Grüne Welle)"},
      {164, "Automatische Brücke Syn Eingang"},
      {165, "Automatische Brücke Syn Eingang"},
      {166, "Stör- und Programmw. Speicher gelöscht"},
      {167, "Externer Einbefehl"},
      {168, "Eingang Daueranforderung"},
      {169, "Anlagentyp PC-Version"},
      {170, "Aktueller Programmname"},
      {171, "Leistungskarten Messfehler"},
      {172, "Leistungskarten Messfehler"},
      {173, "TTL-Status"},
      {174, "Überprogrammierung in Allrot"},
      {175, "Service KVMR"},
      {176, "Gruppenstatus"},
      {177, "Deakt.Überwachungen eingeschaltet"},
      {178, "Überwachungsstatus"},
      {179, "TTL-Status"},
      {180, "Falscher Benutzercode eingegeben"},
      {181, "Programmwechsel auf Anforderung"},
      {182, "Superpriorität"},
      {183, "Dehnung abbrechen"},
      {184, "Programmwechsel ausgelöst durch"},
      {185, "Umlaufzeitzähler zurück gesetzt"},
      {187, "Start nicht möglich"},
      {188, "Einschaltprogramm"},
      {189, "Gezieltes Ausschaltprogramm"},
      {190, "Störausschaltprogramm"},
      {191, "Anlage über AZP abgeschaltet"},
      {192, "Anlage im EZP eingeschaltet"},
      {193, "Anlage steht im Haltepunkt"},
      {194, "Nachlaufzeit gestartet"},
      {195, "Nachlaufzeit beendet"},
      {196, "Timeout Dehnung abrechen gestartet"},
      {197, "Anforderung wegen Zwangsumlauf"},
      {198, "Aktuelle Räumzeiten"},
      {199, "Aktuelle Zwischenzeiten"},
      {200, "Aktuelle Rotgelb und Gelbzeiten"},
      {201, "Aktuelle Grünzeiten"},
      {202, "Typ Dunkelschaltung"},
      {203, "Wartesignal"},
      {204, "Blindensignale"},
      {205, "Anwahl Uhrbetrieb nicht möglich"},
      {206, "Betriebsart gewechselt"},
      {207, "Betriebsart gewechselt"},
      {208, "Gerät auf Werkseinstellung gesetzt"},
      {209, "Aktuelle Grünzeiten"},
      {210, "Anforderungsbetrieb"},
      {211, "Nachdehnung nach FG Anforderung"},
      {212, "Grüne Welle"},
      {213, "Überprogrammierung"},
      {214, "Letzte Zählerstände (FG Anforderungen)"},
      {215, "Anzahl Signalgeber"},
      {216, "Zwangsumlauf"},
      {217, "Grün Blinken"},
      {218, "Ausschaltprogramm"},
      {219, "Schaltzustand Relais FST"},
      {220, "Geräte Standort (1)"},
      {221, "Geräte Standort (2)"},
      {222, "Auftraggeber"},
      {223, "Gerätetyp"},
      {224, "Aktueller Programmname"},
      {225, "Anmeldung Fernwartungsmodul"},
      {226, "Programmierung Fernwartungsmodul"},
      {227, "SMS Versand"},
      {228, "CPU Zeit mit Funkuhr synchronisiert "},
      {229, "Datenverbindung mit Funkuhr"},
      {230, "Rotgelb und Gelbzeiten bei Dunkelsch."},
      {231, "Allrot- / Vorrangschaltung"},
      {232, "Automatische Meldervorspeicherung"},
      {233, "Vorgespeicherte Anforderungen gelöscht"},
      {234, "Allrotinformation"},
      {235, "Status aktuelle Meldervorspeicherung"},
      {236, "Belegungsüberwachung Meldereingänge"},
      {237, "Allrot- / Vorrangschaltung"},
      {238, "ÖPNV Vorrangsschaltung"},
      {239, "ÖPNV Vorrangsschaltung"},
      {240, "ÖPNV Vorrangsschaltung"},
      {241, "Dunkelschaltung"},
      {242, "Belegungsüberwachung Meldereingänge"},
      {243, "Ausgelöste Anforderung"},
      {244, "Programmiermodus Steuerung"},
      {245, "Verbindung Serviceterminal"},
      {246, "Serviceterminal"},
      {247, "Serviceterminal"},
      {248, "Status E-Mailversand"},
      {249, "Notprogramm ausgelöst durch"},
      {250, "Status GPS-Funkuhr"},
      {251, "Störung quittiert"},
      {252, "Anlage gestartet"},
      {253, "Handbetrieb eingeschaltet"},
      {254, "Handbetrieb ausgeschaltet"},
      {255, "Betriebsart Blinken"},
      {256, "Betriebsart Manuell"},
      {257, "Betriebsart Uhrbetrieb"},
      {258, "Betriebsart DCF-Uhr "},
      {259, "Betriebsart Extern "},
      {260, "Betriebsart Notprogramm "},
      {261, "Programmwechsel"},
      {262, "Anlage freigeschaltet"},
      {263, "Neuer Benutzercode aktiv"},
      {264, "Not Aus betätigt"},
      {265, "Not Aus gelöst"},
      {266, "LSA Ein"},
      {267, "LSA Aus"},
      {268, "Anlage in Betrieb (Schlüsselschalter)"},
      {269, "Anlage Taktmodus (Schlüsselschalter)"},
      {270, "Anlage Prüfmodus (Schlüsselschalter)"},
      {271, "Max Grün eingeschaltet"},
      {272, "Max Grün ausgeschaltet"},
      {273, "Alle Anf. setzen eingeschaltet"},
      {274, "Alle Anf. setzen ausgeschaltet"},
      {275, "Aktuelles Programm"},
      {276, "Parameter Online geändert"},
      {277, "Brücke Syn Eingang"},
      {278, "Brücke Syn Eingang"},
      {279, "Aktuelles Programm nach AZP"},
      {280, "Anlagenwartung"},
      {281, "Tastatur Standardbetrieb"},
      {282, "Datum/Uhrzeit an Steuerung verändert"},
      {283, "Notprogramm angewählt"},
      {284, "Aktueller Benutzercode"},
      {285, "Druck Sollphasenplan"},
      {286, "Druck Störspeicher"},
      {287, "Druck letzte Programmwechsel"},
      {288, "Druck Ist Phasenplan"},
      {289, "Druck Störbericht zeilenweise"},
      {290, "Druck Programmwechsel zeilenweise"},
      {291, "Festumlauf"},
      {292, "Anforderunngszähler gelöscht"},
      {293, "Allrotbetrieb"},
      {294, "Anlagenfunktionen verändert"},
      {295, "Hinweis ausgeschaltete Überwachungen"},
      {296, "Anmeldeversuch Fernwartung"},
      {297, "Abmeldung Fernwartung"},
      {298, "Anmeldung Fernwartung"},
      {299, "Funktion Schlüsselschalter Takten"},
      {300, "Betriebsart Allrot"},
      {301, "Betriebsart Dunkelschaltung"},
      {302, "Aktuelle Sisi-Protokollnummer"},
      {303, "Sisi-Test"},
      {304, "Neue Sisi-Protokollnummer erzeugt"},
      {305, "SMS-Ausgang"},
      {306, "Test Zuordnung Signalgruppen"},
      {307, "Fehlerabschaltung im Taktmodus"},
      {308, "Fehleranschaltung im Sisi-Test"},
      {309, "Letzte Prüfung"},
      {310, "Fehleranschaltung im Sisi-Test"},
      {311, "Auswahl Test Signalsicherung"},
      {312, "Übergangsprogramm"},
      {325, "Störung extern quittiert"},
      {449, "Masterservice KVMR "},
      {450, "Ablaufchronistik gelöscht"},
      {451, "Start nicht möglich"},
      {452, "Start nicht möglich"},
      {453, "Start nicht möglich"},
      {454, "Start nicht möglich"},
      {455, "Übertragung abgebrochen"},
      {456, "Zu viele Karten an Datenbus 1"},
      {457, "Zu viele Karten an Datenbus 2"},
      {458, "Start nicht möglich"},
      {459, "Übertragung abgebrochen"},
      {460, "Initialisierung"},
      {461, "Adressierung fehlerhaft"},
      {500, "Status Pufferspeicher Logbuch"},
      {501, "E-Mailadresse geändert"},
      {502, "E-Mailadresse geändert"},
      {503, "E-Mailversand ausgelöst"},
      {504, "Verbindung Serviceterminal"},
      {505, "Serviceterminal"},
      {506, "Datum/Uhrzeit Serviceterminal verändert"},
      {507, "Serviceterminal"},
      {508, "Parameter Dehnzeiten"},
      {509, "Daueranforderung aktiv"},
      {510, "Max Grün Dehnpunkt 1 aktiv"},
      {511, "Max Grün Dehnpunkt 2 aktiv"},
      {512, "Meldereingang dauerhaft aktivert"},
      {513, "Parameter Dehnzeiten"},
      {514, "Gesendete Umlaufzeit zur Funkuhr"},
      {515, "Programmwechsel auf Anforderung"},
      {516, "Service Bedienpanel"},
      {517, "Status unterdrückte Anforderungen"},
      {518, "Anforderungen unterdrücken"},
      {519, "Status eingeschaltete Meldereingänge"},
      {520, "Service Bedienpanel"},
      {521, "Sperre Allrot / Vorrangschaltung"},
      {522, "Status aktive Parameterliste"},
      {999, "Meldungsinfo"},
  };
  return names;
}

// A fresh decoder per code. EventText is preset to "stale", so every expected result proves that
// DecodeEventName wrote it. The empty default line is enough for the fixed names.
std::string NameOf(int code, const std::string& line = {}) {
  EntryDecoder d;
  d.CurrentEntryLine = line;
  d.CurrentEventCode = code;
  d.EventText = "stale";
  d.DecodeEventName();
  return d.EventText;
}

TEST(EventNameTest, TableHasTheFixedNames) {
  // Codes 25, 30 and 186 are absent because their names depend on the line (see
  // ComputedGroupNames).
  EXPECT_EQ(ExpectedNames().size(), 257u);
  for (int computed : {25, 30, 186}) EXPECT_EQ(ExpectedNames().count(computed), 0u);
}

// Every code from 0 to 1000 without a fixed name must give the unknown form with the code in
// brackets: code 21 gives "Unbekanntes Ereignis (21)".
TEST(EventNameTest, EveryCodeFromZeroToThousand) {
  for (int code = 0; code <= 1000; ++code) {
    if (code == 25 || code == 30 || code == 186) continue;
    const auto it = ExpectedNames().find(code);
    const std::string expected =
        it != ExpectedNames().end() ? W(it->second) : "Unbekanntes Ereignis (" + std::to_string(code) + ")";
    EXPECT_EQ(U(NameOf(code)), U(expected)) << "code " << code;
  }
}

// 9999 and 9998 have their own texts. Any other code outside the table, including 0, negatives and
// 9997, falls to the unknown form.
TEST(EventNameTest, MarkersAndCodesOutsideTheTable) {
  const struct {
    int code;
    const char* name;
  } cases[] = {
      {9999, "Fehlercode Ereignis fehlerhaft!"}, {9998, "Defekter Datensatz!"},
      {0, "Unbekanntes Ereignis (0)"},           {21, "Unbekanntes Ereignis (21)"},
      {100, "Unbekanntes Ereignis (100)"},       {1000, "Unbekanntes Ereignis (1000)"},
      {-7, "Unbekanntes Ereignis (-7)"},         {9997, "Unbekanntes Ereignis (9997)"},
  };
  for (const auto& c : cases) EXPECT_EQ(NameOf(c.code), c.name) << c.code;
}

// Shared names come out identical. Names listed with a trailing blank keep that blank instead of
// being trimmed.
TEST(EventNameTest, SharedAndBlankEndedNames) {
  for (int code : {26, 27, 28, 31, 32, 109}) EXPECT_EQ(U(NameOf(code)), "Störung Intern") << code;
  EXPECT_EQ(NameOf(16), NameOf(18));
  for (int code : {228, 258, 259, 260, 449}) {
    const std::string name = NameOf(code);
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(name.back(), ' ') << code;
  }
}

// The group count is read from the two characters at position 30. "16" gives 16 and " 7" gives 7,
// while "ab" or a line too short for the field gives 1. "-5" becomes 251 (256 - 5) because the
// count is kept in 8 bits. A lone "4" at the line's end gives 4. Code 25's text has two blanks
// before the bracket.
TEST(EventNameTest, ComputedGroupNames) {
  const struct {
    int code;
    std::string line;
    const char* name;
    int groups;
  } cases[] = {
      {25, EntryLine("025").At(30, "16"), "Status bei Ausfall  (Gruppe 1 - 16)", 16},
      {25, EntryLine("025").At(30, "ab"), "Status bei Ausfall  (Gruppe 1 - 1)", 1},
      {25, EntryLine("025"), "Status bei Ausfall  (Gruppe 1 - 1)", 1},  // [30,2] past the end
      {30, EntryLine("030").At(30, "08"), "Status letzter Umlauf, Gruppe 1 - 8", 8},
      {30, EntryLine("030").At(30, " 7"), "Status letzter Umlauf, Gruppe 1 - 7", 7},
      {186, EntryLine("186").At(30, "99"), "Gruppenstatus (Gruppe 1 - 99)", 99},
      {186, EntryLine("186").At(30, "-5"), "Gruppenstatus (Gruppe 1 - 251)", 251},  // kept as 8 bits
      {186, EntryLine("186").At(30, "4"), "Gruppenstatus (Gruppe 1 - 4)", 4},       // one character left
  };
  for (const auto& c : cases) {
    EntryDecoder d;
    d.CurrentEntryLine = c.line;
    d.CurrentEventCode = c.code;
    d.DecodeEventName();
    EXPECT_EQ(d.EventText, c.name) << c.line;
    // GroupCount is set together with the name, from the same field.
    EXPECT_EQ(d.GroupCount, c.groups) << c.line;
  }
}

// The code comes from at most the first three characters: "02512.03.2024" gives 25, not 2512.
// Shorter lines use what is there ("1" gives 1), and a leading blank or minus sign is accepted.
// Letters, an empty line, or a blank inside ("1 2") give the marker 9999.
TEST(EventNameTest, EventCodeOfALine) {
  const struct {
    std::string line;
    int code;
  } cases[] = {
      {"02512.03.2024", 25}, {"999", 999}, {"abc12.03.2024", 9999}, {"", 9999}, {"1", 1},
      {" 12", 12},           {"-12", -12}, {"1 2", 9999},
  };
  for (const auto& c : cases) EXPECT_EQ(decoding::EventCodeOf(c.line), c.code) << c.line;
}

TEST(PayloadLengthTest, ByCodeLengthAndTrailer) {
  // Each built line is exactly length characters: with a trailer it is padded to length - 6 and
  // the six-character "^V4.2^" is appended.
  const auto line = [](const char* code, int length, bool trailer) {
    testutil::EntryLineBuilder b(code);
    b.PadTo(trailer ? length - 6 : length);
    if (trailer) b.Trailer("V4.2");
    return b.str();
  };
  const struct {
    int code;
    std::string line;
    int length;
  } cases[] = {
      {508, line("508", 70, false), 37}, {508, line("508", 70, true), 31},  {522, line("522", 70, false), 37},
      {247, line("247", 77, false), 45}, {247, line("247", 78, false), 40}, {247, line("247", 90, true), 40},
      {245, line("245", 40, false), 11}, {504, line("504", 46, true), 11},  {507, line("507", 50, false), 15},
      {102, line("102", 70, false), 0},  {508, line("508", 29, false), 0},  {508, "508", 0},
      {247, line("247", 30, true), 0},
  };
  for (const auto& c : cases) {
    EntryDecoder d;
    d.CurrentEntryLine = c.line;
    d.CurrentEventCode = c.code;
    // Preset to 99 so that the 0 results show the routine wrote PayloadLength.
    d.PayloadLength = 99;
    d.GetPayloadLength();
    EXPECT_EQ(d.PayloadLength, c.length) << c.code << " " << c.line.size() << " " << c.line;
  }
}

// The version is the text between two '^' that end the line: "^abcd^" gives "abcd". A
// three-character "^abc^", a blank after the trailer, or a line without a trailer gives "".
// EntryCpuVersion is preset to "old" to show it gets overwritten with the empty result.
TEST(CpuVersionTest, TrailerOfTheSelectedLine) {
  const struct {
    std::string line;
    const char* version;
  } cases[] = {
      {EntryLine("102").PadTo(54).Trailer("V4.2"), "V4.2"},  // 60 characters
      {EntryLine("102").PadTo(60), ""},
      {EntryLine("102").Trailer("V4.2").str() + " ", ""},
      {"^abcd^", "abcd"},
      {"^abc^", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    EntryDecoder d;
    d.EntryCpuVersion = "old";
    d.GetEntryCpuVersion(c.line);
    EXPECT_EQ(d.EntryCpuVersion, c.version) << c.line;
  }
}

// Counts the blanks that end exactly at position width of NameField. Characters past width are
// ignored ("ABCDE     XYZ" gives 5). A field shorter than width ("ABC", "") or one not ending in a
// blank ("A  B") gives 0, and an all-blank field gives width.
TEST(TrailingBlanksTest, RunOfBlanksEndingAtTheWidth) {
  const struct {
    std::string field;
    int width;
    int blanks;
  } cases[] = {
      {"ABCDE     ", 10, 5},    {"          ", 10, 10}, {" A        ", 10, 8},
      {"ABCDEFGHIJ", 10, 0},    {"ABC", 10, 0},         {"", 10, 0},
      {"A B  ", 5, 2},          {"A  B", 4, 0},         {"Liste 1" + std::string(17, ' '), 24, 17},
      {"ABCDE     XYZ", 10, 5},
  };
  for (const auto& c : cases) {
    EntryDecoder d;
    d.NameField = c.field;
    d.NameFieldWidth = static_cast<uint8_t>(c.width);
    // Preset to 77 so a 0 result shows the count was written.
    d.TrailingBlankCount = 77;
    d.CountTrailingBlanks();
    EXPECT_EQ(d.TrailingBlankCount, c.blanks) << "\"" << c.field << "\" width " << c.width;
  }
}

// NamePart(p) takes the 10 characters from position p, cuts trailing blanks only (a leading blank
// stays), and brackets the result. An all-blank field or a start past the line's end gives "". A
// field cut short by the line's end is not trimmed, so "Kr   " keeps its blanks. p = 40 reads the
// next 10-character field.
TEST(NamePartTest, BracketedTrimmedName) {
  const struct {
    std::string line;
    int p;
    const char* part;
  } cases[] = {
      {EntryLine("110").At(30, "Kreuz     ").str() + "x", 30, "(Kreuz)"},
      {EntryLine("110").At(30, " Kreuz    ").str() + "x", 30, "( Kreuz)"},
      {EntryLine("110").At(30, "          ").str() + "x", 30, ""},
      {EntryLine("110").At(30, "Kreuz"), 30, "(Kreuz)"},            // cut by the line's end
      {EntryLine("110").At(30, "Kr   "), 30, "(Kr   )"},            // cut: nothing trimmed
      {EntryLine("110").At(30, "Hauptstr.1"), 30, "(Hauptstr.1)"},  // no blank at all
      {EntryLine("110"), 30, ""},                                   // starts past the end
      {EntryLine("110").At(30, "AAAAAAAAAAGruppe 2  "), 40, "(Gruppe 2)"},
  };
  for (const auto& c : cases) {
    EntryDecoder d;
    d.CurrentEntryLine = c.line;
    d.NameFieldWidth = 24;
    EXPECT_EQ(d.NamePart(c.p), c.part) << c.line;
    // NamePart sets NameFieldWidth to 10, whatever it was before (24 here).
    EXPECT_EQ(d.NameFieldWidth, 10);
  }
}

}  // namespace

namespace {

// The decoders read the caller's line where it lies: a row of a line of
// megabytes costs no copy of it, and the texts are those of a short line.
TEST(DecodeRowTest, DecodesTheCallersLineWithoutACopy) {
  // Checks that CurrentEntryLine has the caller's data pointer and size, so DecodeRow reads the
  // caller's string in place. The caller's string must therefore stay alive while the decoder uses
  // it.
  const std::string shortLine = testutil::EntryLine("102").str();
  // 1 << 24 adds 16,777,216 characters of '7' between the short line and the trailer.
  const std::string longLine = shortLine + std::string(std::size_t{1} << 24, '7') + "^V4.2^";
  EntryDecoder d;
  for (const std::string* line : {&shortLine, &longLine}) {
    // Both lines start with "102", so EventCodeOf gives 102 and the name is "Netzausfall"
    // regardless of the line's length.
    d.DecodeRow(*line, decoding::EventCodeOf(*line));
    EXPECT_EQ(static_cast<const void*>(d.CurrentEntryLine.data()), static_cast<const void*>(line->data()));
    EXPECT_EQ(d.CurrentEntryLine.size(), line->size());
    EXPECT_EQ(d.EventText, "Netzausfall");
  }
  // The trailer is still found at the end of the 16 MiB line.
  d.GetEntryCpuVersion(longLine);
  EXPECT_EQ(d.EntryCpuVersion, "V4.2");
}

}  // namespace
