// "Information (2)" of codes 1 to 120 and 186: lamp and output faults, group
// status of groups 13 to 24, conflicting groups, operating faults and lamp
// tests.
#include "decoding/rule_forms.h"

namespace decoding {
namespace {

using namespace rules;  // NOLINT(google-build-using-namespace): the table's vocabulary

constexpr int kAllCodes = 9999;

const RuleTable& Table() {
  static const RuleTable table{
      // Lamp and output faults: test-and-set steps in this order, the later
      // matching step wins.
      {Join({Range(1, 13), Range(55, 62)}),
       {.steps =
            {
                {0, kAllCodes, 38, "01", "Messung kritisch"},
                {4, 5, 50, "TW", "Keine Auslösung - Informative Meldung"},
                {1, 5, 50, "0A", "Informative Meldung - Keine Auslösung"},
                {1, 5, 50, "0B", "Informative Meldung - Leuchtmittel erkannt"},
            }}},
      {{18}, {.pieces = {Lit("Verursacher nicht feststellbar")}}},
      {{19}, {.pieces = {Pick(32, {{"01", "Statusfehler"}, {"02", "Kein Ausgangston"}})}}},
      // Informative lamp fault: the lamp by [34,2] (nothing for another
      // value), then the suffix by [36,2].
      {{20},
       {.pieces = {Require(34, {{"01", "Rot A"}, {"02", "Rot B"}, {"03", "Rot A + B"}, {"04", "Gelb"}, {"05", "Grün"}}),
                   Pick(36, {{"00", " defetkt - keine Abschaltung"}, {"01", " - neues Leuchtmittel erkannt"}})}}},
      // Group status, groups 13 to 24.
      {{25, 30, 186}, {.statusField = 44, .statusFirstGroup = 13}},
      // Conflicting groups: the second group or output of the entry.
      {{51}, {.model = {{58}, 48, 34}, .pieces = {Lit("Gruppe "), Fld(34, 2), Lit("   "), Name(48)}}},
      {{52, 53}, {.model = {{60}, 50, 34}, .pieces = {Lit("Gruppe "), Fld(34, 2), Lit("   "), Name(50)}}},
      // Operating faults.
      {{102}, {.pieces = {Lit("um: "), Fld(40, 8)}}},
      {{108},
       {.guardP = 30,
        .guardN = 4,
        .pieces = {Lit("Gruppe "), Fld(30, 2), Lit(" / Karte "), Fld(32, 2), Lit("   "), Name(34)}}},
      // Lamp tests.
      {{110},
       {.pieces = {Require(46, {{"00", "Keine Auslösung"},
                                {"01", "Ausgelöst"},
                                {"02", "Test nicht möglich, Leuchtmittel defekt", /*alone=*/true}}),
                   Pick(48, {{"00", " (nicht überwacht)"}, {"01", " (überwacht)"}})}}},
      {{111}, {.pieces = {Pick(46, {{"00", "Keine Auslösung"}, {"01", "Ausgelöst"}})}}},
      {{116},
       {.pieces = {Pick(
            46,
            {{"00", ""}, {"01", "Rot A oder Rot B muss defekt sein"}, {"02", "Rot A und Rot B müssen defekt sein"}})}}},
      {{117},
       {.pieces = {Pick(46, {{"00", ""}, {"01", "Eine Karte muss melden"}, {"02", "alle Karten müssen melden"}})}}},
      {{118}, {.pieces = {Lit("Test nicht möglich wegen defekter Leuchtmittel!")}}},
      {{119}, {.pieces = {Lit("Überwachung nicht geprüft!:")}}},
      // Green-interlock check, second group: card unless "00" or hidden,
      // " (name)", then the result by [58,2].
      {{115},
       {.pieces = {Lit("Gruppe "), Fld(44, 2), HideableCard(" / Karte ", 46), SpacedName(48),
                   Pick(58, {{"00", " - Keine Auslösung"}, {"01", " - Ausgelöst"}})}}},
  };
  return table;
}

}  // namespace

bool Info2Faults(EntryDecoder& d) { return Table().Apply(d, d.InfoText2); }

}  // namespace decoding
