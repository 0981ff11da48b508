// "Information (1)" of codes 1 to 120 and 186: lamp and output faults, card
// and bus faults, group status, internal faults, tone faults, operating
// faults and lamp tests.
#include "decoding/rule_forms.h"

namespace decoding {
namespace {

using namespace rules;  // NOLINT(google-build-using-namespace): the table's vocabulary

// Colour prefix of the lamp tests, chosen by [44,2]; one column a code.
enum ColourColumn { k110, k111, k117, k118, k119, kColumns };
struct ColourRow {
  std::string_view value;
  const char* text[kColumns];
};
constexpr ColourRow kColours[] = {
    //        110          111          117                     118        119
    {"01", {"Rot A - ", "Rot A - ", "Rotlampenfehler - ", "Rot - ", "Rot A- "}},
    {"02", {"Rot B - ", "Rot B - ", "Rotlampenfehler - ", "Rot - ", "Rot B- "}},
    {"03", {"Gelb - ", "Gelb  - ", "Gelblampenfehler - ", "Gelb - ", "Gelb - "}},
    {"04", {"Grün - ", "Grün  - ", "Grünlampenfehler - ", "Grün - ", "Grün - "}},
};

// The colour prefix C of one code: [44,2] by its column, empty when no row matches.
Piece Colour(ColourColumn column) {
  Choices choices;
  for (const ColourRow& row : kColours) choices.push_back({row.value, row.text[column]});
  return Pick(44, std::move(choices));
}

// Lamp test: C + "Gruppe: " + [30,2] + K(" / Karte: ", [32,2]) + " " + N(34).
Rule LampTest(ColourColumn column) {
  return {.pieces = {Colour(column), Lit("Gruppe: "), Fld(30, 2), Card(" / Karte: ", 32), Lit(" "), Name(34)}};
}

const RuleTable& Table() {
  static const RuleTable table{
      // Lamp and output faults.
      {Join({Range(1, 13), {20, 29, 52, 53}, Range(55, 62)}),
       {.model = {{50, 60}, 40}, .pieces = {Lit("Gruppe "), Fld(30, 2), Card(" / Karte ", 32), Lit("   "), Name(40)}}},
      {{51}, {.model = {{58}, 38}, .pieces = {Lit("Gruppe "), Fld(30, 2), Lit("   "), Name(38)}}},
      // Card and bus faults, tone faults.
      {{14, 16}, {.pieces = {Lit("Gruppe "), Fld(30, 2), Card(" / Karte ", 32), Lit("   "), Name(38)}}},
      {{15},
       {.pieces = {Pick(30,
                        {{"00", "Datenbus gestört"}, {"01", "Datenbus 1 gestört"}, {"02", "Datenbus 2 gestört"}})}}},
      {{17}, {.pieces = {Lit("Gruppe "), Fld(30, 2), Lit("   "), Name(32)}}},
      {{18}, {.pieces = {Lit("Fehlermeldung von mehreren Leistungsk.")}}},
      {{19}, {.pieces = {Pick(30, {{"01", "Pilotton"}, {"02", "Freigabeton"}})}}},
      {{63}, {.pieces = {Pick(30, {{"01", "Piltoton "}, {"02", "Freigabeton"}, {"03", "Wartesignal"}})}}},
      // Group status, groups 1 to 12.
      {{25, 30, 186}, {.statusField = 32, .statusFirstGroup = 1}},
      // Internal faults: the entry's own code digits.
      {{26, 27, 28, 31, 32, 109}, {.pieces = {Lit("Fehlercode: "), Fld(1, 3)}}},
      // Operating faults.
      {{101, 103, 104, 105}, {}},
      {{102}, {.pieces = {Lit("Vermutl. Ausfall am: "), Fld(30, 10)}}},
      {{106}, {.pieces = {Lit("1. Warnstufe")}}},
      {{107}, {.pieces = {Lit("Anlage abgschaltet")}}},
      {{108}, {.pieces = {Lit("Fehler in Außenanl. / Leistungsk. defekt")}}},
      {{114}, {.pieces = {Lit("Akkuspannung zu niedrig")}}},
      {{120}, {.pieces = {Lit("Am: "), Fld(30, 10), Lit(" um "), Fld(40, 8)}}},
      // Lamp tests.
      {{110}, LampTest(k110)},
      {{111}, LampTest(k111)},
      {{117}, LampTest(k117)},
      {{116}, {.pieces = {Lit("Gruppe: "), Fld(30, 2), Card(" / Karte: ", 32), Lit(" "), Name(34)}}},
      {{118}, {.pieces = {Colour(k118), Lit("Gruppe: "), Fld(30, 2), Lit(" "), Name(34)}}},
      {{119},
       {.pieces = {Colour(k119), Lit("Gruppe: "), Fld(30, 2), Lit(" / Karte: "), Fld(32, 2), Lit(" "), Name(34)}}},
      // Green-interlock check: the card unless "00" or hidden, the name as
      // " (name)", and " - zu" with a trailing blank whenever there is a card.
      {{115},
       {.pieces = {Lit("Gruppe "), Fld(30, 2), HideableCard(" / Karte ", 32), SpacedName(34),
                   Pick(32, {{"00", " - zu"}}, " - zu ")}}},
  };
  return table;
}

}  // namespace

bool Info1Faults(EntryDecoder& d) { return Table().Apply(d, d.InfoText1); }

}  // namespace decoding
