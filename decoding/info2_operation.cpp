// "Information (2)" of codes 151 to 250: the second part of programming,
// identity, monitoring, timing and service-terminal events.
#include <array>
#include <string>

#include "decoding/decoder.h"
#include "decoding/row_rules.h"

namespace decoding {
namespace {

using rowrules::Add;
using rowrules::Eq;
using rowrules::Literals;
using rowrules::Ne;
using rowrules::RuleSrc;
using rowrules::RuleTable;
using rowrules::Set;

// --- notifications (codes 247 and 248) ---------------------------------------
// Each of the two fields gives a part index: "01" -> 1, "02" -> 2, "03" -> 3,
// anything else 0. Fault parts 0, 1, 2, 4 and extra parts 0, 8, 16, 32 sum to
// the notification mask; the table is indexed by the two part indexes.
int PartIndex(std::string_view field) {
  if (field == "01") return 1;
  if (field == "02") return 2;
  if (field == "03") return 3;
  return 0;
}

const std::array<std::array<std::string, 4>, 4>& NotificationTexts() {
  static const std::array<std::array<std::string, 4>, 4> texts = {
      Literals({"Keine Benachrichtigungen", "Loginversuche", "Hinweise", "Loginversuche und Hinweise"}),
      Literals({"Störungen nach Autostart", "Störungen Autostart und Loginversuche", "Störungen Autostart und Hinweise",
                "Störungen Autostart, Loginversuche und Hinweise"}),
      Literals({"Störungen sofort", "Störungen sofort und Loginversuche", "Störungen sofort und Hinweise",
                "Störungen sofort, Loginversuche und Hinweise"}),
      Literals({"Störungen", "Störungen und Loginversuche", "Störungen und Hinweise",
                "Störungen, Loginversuche und Hinweise"}),
  };
  return texts;
}

// The notification text of fault field [faultPos,2] and extra field
// [extraPos,2]. A mask of 0 gives "Keine Benachrichtigungen" only when
// `namesNone`, else nothing.
void NotificationText(const EntryDecoder& d, int faultPos, int extraPos, bool namesNone, std::string& text) {
  const int fault = PartIndex(d.F(faultPos, 2));
  const int extra = PartIndex(d.F(extraPos, 2));
  if (fault == 0 && extra == 0 && !namesNone) {
    text.clear();
    return;
  }
  text = NotificationTexts()[static_cast<size_t>(fault)][static_cast<size_t>(extra)];
}

// Code 248: fault part [32,2], extra part [34,2]; no notification, no text.
void RecipientNotification(EntryDecoder& d, std::string& text) { NotificationText(d, 32, 34, false, text); }

// Code 247: the file of the storage actions and the notifications of a
// recipient change; the other actions are rows of the table.
void TerminalAction(EntryDecoder& d, std::string& text) {
  const std::string_view action = d.F(30, 2);
  if (action == "01" || action == "02") {
    const std::string file = d.PayloadText(33);
    static const std::string kPrefix = "Datei: ";
    if (file.empty())
      text.clear();
    else
      text = kPrefix + file;
  } else if (action == "12") {
    NotificationText(d, 34, 36, true, text);
  }
}

// Codes 159 and 160: the monitor [32,2] (a number, default 0) and whether
// it is switched permanently ([34,2] "01").
void MonitorText(EntryDecoder& d, std::string& text) {
  static const auto kMonitors = Literals({
      "Unbekannt",
      "Rot defekt",
      "Gelb defekt",
      "Grün defekt",
      "Grün/Grün",
      "Rot Status",
      "Gelb Status",
      "Grün Status",
      "Zwischenzeit",
      "Alle Lampenübewachungen (auf defekt)",
      "Alle Statusübewachungen",
  });
  const int n = bytes::ToIntDef(d.F(32, 2), 0);
  if (n < 1 || n >= static_cast<int>(kMonitors.size())) {
    text = kMonitors[0];
    return;
  }
  text = kMonitors[static_cast<size_t>(n)];
  if (d.Is(34, 2, "01")) text += d.CurrentEventCode == 160 ? " (Permanente)" : " - Permanent Aus";
}

// Code 176: the active groups, as many characters from 32 as "Information
// (1)" of this entry left in GroupCount.
void ActiveGroups(EntryDecoder& d, std::string& text) {
  static const std::string kPrefix = "Aktive Gruppen: ";
  text = kPrefix;
  text += d.F(32, d.GroupCount);
}

// Code 180: a user code above 50 (or no number) does not exist.
void UserCodeCheck(EntryDecoder& d, std::string& text) {
  if (bytes::ToIntDef(d.F(32, 2), 99) > 50) text = "Benutzercode nicht vorhanden!";
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Code 249, cause "05": the program number [32,2] in hexadecimal, shown in
// decimal; "0E" and "0F" name the dark and all-red programs. A field that
// is not two hexadecimal digits is shown as it stands.
void EmergencyProgram(EntryDecoder& d, std::string& text) {
  if (!d.Is(30, 2, "05")) return;
  const std::string_view field = d.F(32, 2);
  text = "Programm: ";
  const int hi = field.size() == 2 ? HexDigit(field[0]) : -1;
  const int lo = field.size() == 2 ? HexDigit(field[1]) : -1;
  if (hi < 0 || lo < 0) {
    text += field;
    return;
  }
  text += std::to_string(hi * 16 + lo);
  if (field == "0E")
    text += " (Dunkelschaltung)";
  else if (field == "0F")
    text += " (Allrot)";
}

// Built once, when the table is first used.
std::vector<RuleSrc> Rules() {
  // clang-format off
  return {
      // --- programming, identity and monitoring -------------------------------
      {{152}, {Set("Neuer Programmname: {38,8}")}},
      {{153, 154, 174}, {Set("Dateiversion: {32,4} (Build {38,5})", Ne(30, 2, "TW"), Ne(36, 2, ""))}},
      {{159, 160}, {}, MonitorText},
      {{161, 223},
       {Set("Softwarestand - Steuer: V{32,4} / Sisi: V{36,4}"),
        Set("Softwareversion: V{32,4}", Eq(36, 4, "9999")),
        Add(" - FG-Betrieb", Eq(36, 4, "9999"), Eq(40, 2, "00")),
        Add(" - FG-Betrieb Einbahnstr.", Eq(36, 4, "9999"), Eq(40, 2, "01")),
        Add(" - Engstellen - LSA", Eq(36, 4, "9999"), Eq(40, 2, "02"))}},
      {{163},
       {Set("Kabeleingang", Eq(32, 2, "01")),
        Set("Von Funkuhr", Eq(32, 2, "02")),
        Add(" - geschaltet", Eq(34, 2, "01")),
        Add(" - weggeschaltet", Eq(34, 2, "02"))}},
      {{164}, {Set("Eingeschaltet")}},
      {{165}, {Set("Ausgeschaltet")}},
      {{167},
       {Set("Anlage läuft zum AZP", Eq(30, 2, "00")),
        Set("Anlagenstart wieder freigegeben", Eq(30, 2, "01"))}},
      {{170, 224},
       {Set("Betriebsart:   Festzeit mit VA", Eq(38, 2, "01")),
        Set("Betriebsart:   VA Betrieb", Eq(38, 2, "02"))}},
      {{171}, {Set("Beginn Warnmeldung")}},
      {{172}, {Set("Ende Warnmeldung")}},
      {{173, 179}, {Set("{30,8}")}},
      {{176}, {}, ActiveGroups},
      {{177},
       {Set("(Nicht Permanente)", Eq(30, 2, "01")),
        Set("(Permanente)", Eq(30, 2, "02")),
        Set("(Nicht Permanente)", Eq(30, 2, "03"))}},
      {{180}, {Set("Eingegebener Benutzercode: {32,2}")}, UserCodeCheck},

      // --- program change, extension and timing --------------------------------
      {{182},
       {Set("Weiter mit Schritt: {32,2}", Eq(30, 2, "00")),
        Set("Ausgelöst in Schritt: {32,2}", Eq(30, 2, "01"))}},
      {{183},
       {Set("Durch Meldereingang", Eq(32, 2, "01")),
        Set("Nach Timeout", Eq(32, 2, "02")),
        Set("Durch Abmeldung in Sekunde", Eq(32, 2, "03")),
        Set("Nach Programmwechsel (Funktion nicht vorh.)", Eq(32, 2, "04")),
        Set("Durch Allrot / Vorrangschaltung", Eq(32, 2, "05"))}},
      {{185}, {Set("(Superpriorität aktiv)", Eq(30, 2, "SU"))}},
      {{187}, {Set("Zu viele Gruppen bzw. Leistungskarten")}},
      {{188, 189, 190}, {Set("Dauer: {32,3} Sekunden", Eq(30, 2, "01"))}},
      {{198, 199},
       {Set("Fußgänger nach Fahrbahn = {33,3} Sekunden", Eq(36, 2, "00")),
        Set("Fahrbahn 2 nach Fahrbahn 1 = {33,3} Sekunden", Eq(36, 2, "01"))}},
      {{200},
       {Set("Fußgänger = Rotgelb: {34,2} / Gelb : {36,2} Sek.", Eq(38, 2, "00")),
        Set("Fahrbahn 2 = Rotgelb: {34,2} / Gelb : {36,2} Sek.", Eq(38, 2, "01"))}},
      {{201},
       {Set("Fußgänger = {35,3} Sekunden", Eq(38, 2, "00")),
        Set("Fahrbahn 2 = {35,3} Sekunden", Eq(38, 2, "01"))}},
      {{209}, {Set("Fahrbahn 2 min {40,3}, max {43,3}, Zl {46,2}")}},
      {{210},
       {Set("Fahrbahn im Festumlauf", Eq(36, 2, "00"), Eq(32, 2, "00")),
        Set("Fahrbahn auf Anforderung", Eq(36, 2, "00"), Eq(32, 2, "01")),
        Set("Fahrbahn 2 im Festumlauf", Eq(36, 2, "01"), Eq(34, 2, "00")),
        Set("Fahrbahn 2 auf Anforderung", Eq(36, 2, "01"), Eq(34, 2, "01"))}},
      {{211}, {Set("Prg. {32,2}, DZ = {34,3} Sek. ZL =  {37,2} Sek.", Eq(30, 2, "01"))}},
      {{215},
       {Set("Gruppe 2: {31,1} Fußgängersignalgeber", Eq(32, 2, "00")),
        Set("Gruppe 2: {31,1} Fahrbahnsignalgeber", Eq(32, 2, "01"))}},
      {{219},
       {Set("für {34,2} Minuten"),
        Set("", Eq(32, 2, "00")),
        Set("", Eq(34, 2, "00"))}},
      {{225}, {Set("Fernwartemodul betriebsbereit")}},
      {{230}, {Set("Fußgänger = Rotgelb: {34,2} / Gelb : {36,2} Sek.")}},
      // All-red or priority switching.
      {{231},
       {Set("Allrot, weiter in Sek. {36,3}", Eq(30, 2, "02"), Eq(34, 2, "01")),
        Set("Sprung in Sek. {39,3}", Eq(30, 2, "02"), Eq(34, 2, "02")),
        Add(", Haltepunkt in Sek. {42,3}", Eq(30, 2, "02"), Eq(34, 2, "02"), Ne(42, 3, "000")),
        Set("Durch Meldereingang", Eq(30, 2, "03"), Eq(32, 2, "01")),
        Set("Nach Timeout", Eq(30, 2, "03"), Eq(32, 2, "02"))}},
      {{232, 233, 235}, {Set("{F44,13}")}},
      {{234}, {Set("{38,8}")}},
      {{237}, {Set("Anlage stehtt im Haltepunkt ({30,3})")}},
      {{241}, {Set("Kanal {36,2}")}},
      {{243},
       {Set("Meldereingang Gruppe {46,2}", Eq(44, 2, "01")),
        Set("Melderverknüpfung (Grpuppe {46,2})", Eq(44, 2, "02")),
        Set("Zwangsumlauf", Eq(44, 2, "03")),
        Set("Eingang Daueranforderung", Eq(44, 2, "04")),
        Set("Taste alle Anforderungen setzen", Eq(44, 2, "05")),
        Set("Automatische Meldervorspeicherung", Eq(44, 2, "06")),
        Set("Auslöser unbekannt", Eq(44, 2, "99"))}},

      // --- service terminal and emergency program -------------------------------
      {{246}, {Set("Falscher Benutzercode ({32,6})", Eq(30, 2, "02"))}},
      {{247},
       {Set("Logbuch - Letzte Ereignisse", Eq(30, 2, "14"), Eq(33, 2, "01")),
        Set("Logbuch - Störmeldungen", Eq(30, 2, "14"), Eq(33, 2, "02")),
        Set("Logbuch - Betriebsmeldungen", Eq(30, 2, "14"), Eq(33, 2, "03")),
        Set("Logbuch - Bedienmeldungen", Eq(30, 2, "14"), Eq(33, 2, "04")),
        Set("Logbuch - Programmwechsel", Eq(30, 2, "14"), Eq(33, 2, "05")),
        Set("Logbuch - Datenbusmeldungen", Eq(30, 2, "14"), Eq(33, 2, "06")),
        Set("Benutzer {32,2} aktiv", Eq(30, 2, "18"), Ne(32, 2, ""))},
       TerminalAction},
      {{248}, {}, RecipientNotification},
      {{249},
       {Set("Programm: {32,2}", Eq(30, 2, "01")),
        Set("In Programm: {32,2}", Eq(30, 2, "02")),
        Set("Angewähltes Programm: {32,2}", Eq(30, 2, "03")),
        Set("In Programm: {32,2}", Eq(30, 2, "04")),
        Set("Aktueller BCD-Code: {32,2}", Eq(30, 2, "06"))},
       EmergencyProgram},
      {{250},
       {Set("Programm: {32,2}", Eq(30, 2, "02")),
        Set("Interne Versorgung", Eq(30, 2, "03"), Eq(32, 2, "00")),
        Set("Protokollmodus aktiv", Eq(30, 2, "03"), Eq(32, 2, "01")),
        Set("Programmwahl über Webinterface", Eq(30, 2, "03"), Eq(32, 2, "02"))}},
  };
  // clang-format on
}

}  // namespace

bool Info2Operation(EntryDecoder& d) {
  static const RuleTable table(151, 250, Rules());  // built on first use
  return table.Apply(d, d.InfoText2);
}

}  // namespace decoding
