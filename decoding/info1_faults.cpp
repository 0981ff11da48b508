// "Information (1)" of codes 1 to 120 and 186: lamp and output faults, card
// and bus faults, group status, internal faults, tone faults, operating
// faults and lamp tests.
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
using rowrules::RuleSrc;
using rowrules::RuleTable;
using rowrules::Set;

// Colour prefix of the lamp tests, chosen by [44,2]; one column a code.
enum ColourColumn { k110, k111, k117, k118, k119, kColumns };
constexpr const char* kColourNames[kColumns] = {"colour110", "colour111", "colour117", "colour118", "colour119"};
struct ColourRow {
  const char* value;
  const char* text[kColumns];
};
constexpr ColourRow kColours[] = {
    //        110          111          117                     118        119
    {"01", {"Rot A - ", "Rot A - ", "Rotlampenfehler - ", "Rot - ", "Rot A- "}},
    {"02", {"Rot B - ", "Rot B - ", "Rotlampenfehler - ", "Rot - ", "Rot B- "}},
    {"03", {"Gelb - ", "Gelb  - ", "Gelblampenfehler - ", "Gelb - ", "Gelb - "}},
    {"04", {"Grün - ", "Grün  - ", "Grünlampenfehler - ", "Grün - ", "Grün - "}},
};

// The colour prefixes as one sub-table a code ("colour110" ...); no row
// gives no prefix.
std::vector<ChoiceSrc> Colours() {
  std::vector<ChoiceSrc> choices;
  for (int column = 0; column < kColumns; ++column) {
    ChoiceSrc choice{kColourNames[column], {}};
    for (const ColourRow& row : kColours) choice.options.push_back({row.value, row.text[column]});
    choices.push_back(std::move(choice));
  }
  return choices;
}

// Built once, when the table is first used.
std::vector<RuleSrc> Rules() {
  // clang-format off
  return {
      // Lamp and output faults; a TW controller names its output instead.
      {Join<int>({Range(1, 13), {20, 29, 52, 53}, Range(55, 62)}),
       {Set("Gruppe {30,2}{K32}   {N40}", Ne(50, 2, "TW"), Ne(60, 2, "TW")),
        Set("{M40}", Eq(50, 2, "TW")),
        Set("{M40}", Eq(60, 2, "TW"))}},
      {{51}, {Set("Gruppe {30,2}   {N38}", Ne(58, 2, "TW")), Set("{M38}", Eq(58, 2, "TW"))}},
      // Card and bus faults, tone faults.
      {{14, 16}, {Set("Gruppe {30,2}{K32}   {N38}")}},
      {{15},
       {Set("Datenbus gestört", Eq(30, 2, "00")),
        Set("Datenbus 1 gestört", Eq(30, 2, "01")),
        Set("Datenbus 2 gestört", Eq(30, 2, "02"))}},
      {{17}, {Set("Gruppe {30,2}   {N32}")}},
      {{18}, {Set("Fehlermeldung von mehreren Leistungsk.")}},
      {{19}, {Set("Pilotton", Eq(30, 2, "01")), Set("Freigabeton", Eq(30, 2, "02"))}},
      {{63},
       {Set("Piltoton ", Eq(30, 2, "01")),
        Set("Freigabeton", Eq(30, 2, "02")),
        Set("Wartesignal", Eq(30, 2, "03"))}},
      // Group status, groups 1 to 12.
      {{25, 30, 186}, {Set("{S32,1}")}},
      // Internal faults: the entry's own code digits.
      {{26, 27, 28, 31, 32, 109}, {Set("Fehlercode: {1,3}")}},
      // Operating faults.
      {{101, 103, 104, 105}, {}},
      {{102}, {Set("Vermutl. Ausfall am: {30,10}")}},
      {{106}, {Set("1. Warnstufe")}},
      {{107}, {Set("Anlage abgschaltet")}},
      {{108}, {Set("Fehler in Außenanl. / Leistungsk. defekt")}},
      {{114}, {Set("Akkuspannung zu niedrig")}},
      {{120}, {Set("Am: {30,10} um {40,8}")}},
      // Lamp tests.
      {{110}, {Set("{colour110@44,2}Gruppe: {30,2}{K32: / Karte: } {N34}")}},
      {{111}, {Set("{colour111@44,2}Gruppe: {30,2}{K32: / Karte: } {N34}")}},
      {{117}, {Set("{colour117@44,2}Gruppe: {30,2}{K32: / Karte: } {N34}")}},
      {{116}, {Set("Gruppe: {30,2}{K32: / Karte: } {N34}")}},
      {{118}, {Set("{colour118@44,2}Gruppe: {30,2} {N34}")}},
      {{119}, {Set("{colour119@44,2}Gruppe: {30,2} / Karte: {32,2} {N34}")}},
      // Green-interlock check: the card unless "00" or hidden, the name as
      // " (name)", and " - zu" with a trailing blank whenever there is a card.
      {{115},
       {Set("Gruppe {30,2}{H32: / Karte }{N34: } - zu"),
        Add(" ", Ne(32, 2, "00"))}},
  };
  // clang-format on
}

}  // namespace

bool Info1Faults(EntryDecoder& d) {
  static const RuleTable table(1, 186, Rules(), Colours());  // built on first use
  return table.Apply(d, d.InfoText1);
}

}  // namespace decoding
