// "Information (2)" of codes 1 to 120 and 186: lamp and output faults, group
// status of groups 13 to 24, conflicting groups, operating faults and lamp
// tests.
#include "decoding/decoder.h"
#include "decoding/row_rules.h"

namespace decoding {
namespace {

using rowrules::Add;
using rowrules::ChoiceSrc;
using rowrules::Eq;
using rowrules::Join;
using rowrules::Ne;
using rowrules::Range;
using rowrules::RowSrc;
using rowrules::RuleSrc;
using rowrules::RuleTable;
using rowrules::Set;

// Code 108: the text only when [30,4] read as a number (default 0) is not 0.
void NoTextForZero(EntryDecoder& d, std::string& text) {
  if (bytes::ToIntDef(d.F(30, 4), 0) == 0) text.clear();
}

// Built once, when the table is first used.
std::vector<ChoiceSrc> SubTables() {
  return {
      {"suffix", {{"00", " defetkt - keine Abschaltung"}, {"01", " - neues Leuchtmittel erkannt"}}},
      {"watched", {{"00", " (nicht überwacht)"}, {"01", " (überwacht)"}}},
  };
}

std::vector<RuleSrc> Rules() {
  // Lamp and output faults: these rows in this order, the later matching
  // row wins; the informative rows hold for codes 1 to 5 only.
  const RowSrc critical = Set("Messung kritisch", Eq(38, 2, "01"));
  const std::vector<RowSrc> informative = {
      Set("Informative Meldung - Keine Auslösung", Eq(50, 2, "0A")),
      Set("Informative Meldung - Leuchtmittel erkannt", Eq(50, 2, "0B")),
  };
  // clang-format off
  return {
      {Range(1, 3), Join<RowSrc>({{critical}, informative})},
      {{4, 5}, Join<RowSrc>({{critical, Set("Keine Auslösung - Informative Meldung", Eq(50, 2, "TW"))}, informative})},
      {Join<int>({Range(6, 13), Range(55, 62)}), {critical}},
      {{18}, {Set("Verursacher nicht feststellbar")}},
      {{19}, {Set("Statusfehler", Eq(32, 2, "01")), Set("Kein Ausgangston", Eq(32, 2, "02"))}},
      // Informative lamp fault: the lamp by [34,2] (nothing for another
      // value), then the suffix by [36,2].
      {{20},
       {Set("Rot A{suffix@36,2}", Eq(34, 2, "01")),
        Set("Rot B{suffix@36,2}", Eq(34, 2, "02")),
        Set("Rot A + B{suffix@36,2}", Eq(34, 2, "03")),
        Set("Gelb{suffix@36,2}", Eq(34, 2, "04")),
        Set("Grün{suffix@36,2}", Eq(34, 2, "05"))}},
      // Group status, groups 13 to 24.
      {{25, 30, 186}, {Set("{S44,13}")}},
      // Conflicting groups: the second group or output of the entry.
      {{51}, {Set("Gruppe {34,2}   {N48}", Ne(58, 2, "TW")), Set("{M48,34}", Eq(58, 2, "TW"))}},
      {{52, 53}, {Set("Gruppe {34,2}   {N50}", Ne(60, 2, "TW")), Set("{M50,34}", Eq(60, 2, "TW"))}},
      // Operating faults.
      {{102}, {Set("um: {40,8}")}},
      {{108}, {Set("Gruppe {30,2} / Karte {32,2}   {N34}")}, NoTextForZero},
      // Lamp tests.
      {{110},
       {Set("Keine Auslösung{watched@48,2}", Eq(46, 2, "00")),
        Set("Ausgelöst{watched@48,2}", Eq(46, 2, "01")),
        Set("Test nicht möglich, Leuchtmittel defekt", Eq(46, 2, "02"))}},
      {{111}, {Set("Keine Auslösung", Eq(46, 2, "00")), Set("Ausgelöst", Eq(46, 2, "01"))}},
      {{116},
       {Set("", Eq(46, 2, "00")),
        Set("Rot A oder Rot B muss defekt sein", Eq(46, 2, "01")),
        Set("Rot A und Rot B müssen defekt sein", Eq(46, 2, "02"))}},
      {{117},
       {Set("", Eq(46, 2, "00")),
        Set("Eine Karte muss melden", Eq(46, 2, "01")),
        Set("alle Karten müssen melden", Eq(46, 2, "02"))}},
      {{118}, {Set("Test nicht möglich wegen defekter Leuchtmittel!")}},
      {{119}, {Set("Überwachung nicht geprüft!:")}},
      // Green-interlock check, second group: card unless "00" or hidden,
      // " (name)", then the result by [58,2].
      {{115},
       {Set("Gruppe {44,2}{H46: / Karte }{N48: }"),
        Add(" - Keine Auslösung", Eq(58, 2, "00")),
        Add(" - Ausgelöst", Eq(58, 2, "01"))}},
  };
  // clang-format on
}

}  // namespace

bool Info2Faults(EntryDecoder& d) {
  static const RuleTable table(1, 186, Rules(), SubTables());  // built on first use
  return table.Apply(d, d.InfoText2);
}

}  // namespace decoding
