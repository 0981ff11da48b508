// The rule tables on their own: rows and tests, every placeholder of the
// templates, sub-tables, handlers, and the rules that a table rejects.
#include "decoding/row_rules.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "decoding/decoder.h"
#include "tests/common/testutil.h"
#include "tests/decoding/line_builder.h"

using decoding::EntryDecoder;
using decoding::rowrules::Add;
using decoding::rowrules::Eq;
using decoding::rowrules::Join;
using decoding::rowrules::Literals;
using decoding::rowrules::Ne;
using decoding::rowrules::Range;
using decoding::rowrules::RowSrc;
using decoding::rowrules::RuleTable;
using decoding::rowrules::Set;
using testutil::EntryLine;
using testutil::U;
using testutil::W;

namespace {

// Applies the table to `line` as the decoders do (text cleared first);
// "-" when the table has no rule for the line's code.
std::string Apply(const RuleTable& table, const std::string& line, uint8_t hideCard = 0) {
  // Only the hide flag, the line and the event code read from the line itself are set, so a test
  // picks the code solely through the builder's first argument.
  EntryDecoder d;
  d.HideCardNumber = hideCard;
  d.CurrentEntryLine = line;
  d.CurrentEventCode = decoding::EventCodeOf(line);
  std::string text;
  // A false return means the table has no rule for the code; "-" keeps that apart from a rule that
  // gives an empty text, as code 5 does below.
  if (!table.Apply(d, text)) return "-";
  return U(text);
}

// The template is the one row of code 1, beside a sub-table "state", so a logic_error can only
// come from the template; a name such as "other" has no sub-table to refer to.
bool Rejected(const char* templ) {
  try {
    RuleTable(1, 9, {{{1}, {Set(templ)}}}, {{"state", {{"01", "an"}}}});
  } catch (const std::logic_error&) {
    return true;
  }
  // Other exception types are not caught here, so they fail the test instead of counting as a
  // rejection.
  return false;
}

// Code 1 of this handler's table: the number of blanks in [30,4], after the rows.
void CountBlanks(EntryDecoder& d, std::string& text) {
  int blanks = 0;
  for (char c : d.F(30, 4)) blanks += c == ' ' ? 1 : 0;
  // Appends to what the rows wrote instead of replacing it.
  text += std::to_string(blanks);
}

}  // namespace

TEST(RowRulesTest, RowsRunInOrderAndTheLaterMatchWins) {
  const RuleTable table(1, 9,
                        {
                            {{1},
                             {Set("Vorgabe"), Set("Eins", Eq(30, 2, "01")), Set("Zwei", Eq(30, 2, "02")),
                              Add(" plus", Eq(32, 2, "01")), Set("", Eq(32, 2, "99"))}},
                            {{2}, {Add("A"), Add("B", Ne(30, 2, "01")), Add("C", Eq(30, 2, "01"), Eq(32, 2, "02"))}},
                            {{3}, {Add("D", Eq(30, 2, "01"), Eq(32, 2, "02"), Ne(34, 2, "03"))}},
                            {{4, 5}, {}},
                        });
  // "0101": Eins replaces Vorgabe, Zwei does not match, and [32,2] = "01" appends " plus"; a Set
  // replaces the text so far, an Add appends to it.
  EXPECT_EQ(Apply(table, EntryLine("001").At(30, "0101")), "Eins plus");
  EXPECT_EQ(Apply(table, EntryLine("001").At(30, "0200")), "Zwei");
  // "03" matches neither Set, so the first row's Vorgabe stays and " plus" is still added.
  EXPECT_EQ(Apply(table, EntryLine("001").At(30, "0301")), "Vorgabe plus");
  // The empty Set comes after "Eins" and, matching "99", clears it.
  EXPECT_EQ(Apply(table, EntryLine("001").At(30, "0199")), "");
  // "0102": B is skipped because [30,2] is "01"; C needs both of its conditions, and both hold.
  EXPECT_EQ(Apply(table, EntryLine("002").At(30, "0102")), "AC");
  // "0202": B holds because [30,2] is not "01"; C fails on its first condition.
  EXPECT_EQ(Apply(table, EntryLine("002").At(30, "0202")), "AB");
  EXPECT_EQ(Apply(table, EntryLine("003").At(30, "010204")), "D");
  // Every condition of a row must hold; [34,2] = "03" breaks the Ne.
  EXPECT_EQ(Apply(table, EntryLine("003").At(30, "010203")), "");
  // A rule without rows gives an empty text; a code without a rule, or
  // outside the table's range, is not the table's.
  EXPECT_EQ(Apply(table, EntryLine("005").At(30, "01")), "");
  // Code 6 lies inside 1 to 9 but has no rule; codes 10 and 999 lie outside the range.
  EXPECT_EQ(Apply(table, EntryLine("006").At(30, "01")), "-");
  EXPECT_EQ(Apply(table, EntryLine("010").At(30, "01")), "-");
  EXPECT_EQ(Apply(table, EntryLine("999").At(30, "01")), "-");
}

TEST(RowRulesTest, AFieldCutShortMatchesNoValue) {
  const RuleTable table(1, 9, {{{1}, {Set("gleich", Eq(30, 2, "01")), Add(" ungleich", Ne(30, 2, "01"))}}});
  EXPECT_EQ(Apply(table, EntryLine("001").At(30, "01")), "gleich");
  // Only one character stands at 30, so the two-character field equals no value: Eq fails and Ne
  // holds.
  EXPECT_EQ(Apply(table, EntryLine("001").At(30, "0")), " ungleich");
  // The head ends at 29, so nothing stands at 30 at all.
  EXPECT_EQ(Apply(table, EntryLine("001")), " ungleich");
  EXPECT_EQ(Apply(table, EntryLine("001").At(30, "1")), " ungleich");
}

TEST(RowRulesTest, FieldsNumbersNamesAndCards) {
  const RuleTable table(1, 9,
                        {
                            {{1}, {Set("[{30,2}] [{#32,5}] {N37}|{N47: }|{K57}|{K59:/ Karte: }|{H59}|{H59:-}")}},
                            {{2}, {Set("{N30}|{N30: }|{32,40}|{#30,2}|{K40}")}},
                        });
  const std::string line =
      EntryLine("001").At(30, "07").At(32, "00042").At(37, "K1").At(47, "  ").At(57, "00").At(59, "03");
  // Read against the expectation: {#32,5} drops the leading zeros of "00042", a blank name or a
  // card of "00" gives nothing, and both H forms give text only while hideCard is 0.
  EXPECT_EQ(Apply(table, line), "[07] [42] (K1)|||/ Karte: 03| / Karte 03|-03");
  // With hideCard set, both H forms give nothing; the K forms are unchanged.
  EXPECT_EQ(Apply(table, line, 1), "[07] [42] (K1)|||/ Karte: 03||");
  // A name that the line's end cuts short keeps its blanks; a card field
  // past the end is not "00", so the separator stands alone.
  EXPECT_EQ(Apply(table, EntryLine("002").At(30, "Na e")), "(Na e)| (Na e)| e|0| / Karte ");
}

TEST(RowRulesTest, ListNamePayloadModelAndGroupForms) {
  const RuleTable table(500, 522,
                        {
                            {{500}, {Set("{L30}|{L60}")}},
                            {{508}, {Set("<{P34}>")}},
                            {{510}, {Set("{M32}|{M32,52}|{M42,52}")}},
                            {{511}, {Set("{S32,1}")}},
                            {{512}, {Set("{F32,1}")}},
                        });
  EXPECT_EQ(Apply(table, EntryLine("500").At(30, "Sommer 2024").At(54, "x").PadTo(83)), "(Sommer 2024)|");
  // Unlike the padded line above, this line ends inside the field at 60, so, like a cut-short
  // name, the field keeps its four blanks.
  EXPECT_EQ(Apply(table, EntryLine("500").At(30, " Liste").At(60, "    ")), "( Liste)|(    )");
  // "0001" fills 30 to 33; the payload runs from 34 and stops before the trailer.
  EXPECT_EQ(Apply(table, EntryLine("508").At(30, "0001Liste A").Trailer()), "<Liste A>");
  // The line ends before 34, so the payload is empty.
  EXPECT_EQ(Apply(table, EntryLine("508").At(30, "00")), "<>");
  // "ß" and "ä" take one position each in Windows-1252, so "Fußgänger" fills 32 to 40, "1" stands
  // at 41 and "Kreuzung" begins at 42.
  EXPECT_EQ(Apply(table, EntryLine("510").At(30, "05Fußgänger1Kreuzung").At(52, "03")),
            "(Fußgänger 1)|Ausgang 03   (Fußgänger 1)|Ausgang 03   Kreuzung  ");
  EXPECT_EQ(Apply(table, EntryLine("511").At(30, "0212A")), "RT GN ");
  EXPECT_EQ(Apply(table, EntryLine("512").At(30, "0310x")), "1   0       ");
}

TEST(RowRulesTest, SubTablesGiveTheTextOfTheFieldsValue) {
  const RuleTable table(1, 9,
                        {
                            {{1}, {Set("Test{state@30,2}."), Add("{colour@32,1}")}},
                            {{2}, {Set("{colour@30,1}{colour@31,1}{colour@32,1}")}},
                        },
                        {
                            {"state", {{"01", " gestartet"}, {"00", " beendet"}}},
                            {"colour", {{"1", "Grün"}, {"2", "Gelb"}}},
                        });
  EXPECT_EQ(Apply(table, EntryLine("001").At(30, "011")), "Test gestartet.Grün");
  EXPECT_EQ(Apply(table, EntryLine("001").At(30, "002")), "Test beendet.Gelb");
  // "02" and "3" have no entry in their sub-tables, so both placeholders give nothing and the
  // literal "." stays.
  EXPECT_EQ(Apply(table, EntryLine("001").At(30, "023")), "Test.");
  // A field cut short matches no entry.
  EXPECT_EQ(Apply(table, EntryLine("001").At(30, "0")), "Test.");
  // One sub-table may be used several times in one template.
  EXPECT_EQ(Apply(table, EntryLine("002").At(30, "212")), "GelbGrünGelb");
}

TEST(RowRulesTest, HandlersRunAfterTheRows) {
  const RuleTable table(1, 9, {{{1}, {Set("Blanks: "), Set("Keine: ", Eq(30, 4, "0000"))}, CountBlanks}});
  // "1 2 " is not "0000", so only the first Set applies and the handler appends the count 2.
  EXPECT_EQ(Apply(table, EntryLine("001").At(30, "1 2 ")), "Blanks: 2");
  // The later Set replaces the first, and "0000" holds no blanks.
  EXPECT_EQ(Apply(table, EntryLine("001").At(30, "0000")), "Keine: 0");
}

TEST(RowRulesTest, SharedRowsAndCodeRanges) {
  const std::vector<RowSrc> tail = {Add(" A", Eq(30, 1, "A")), Add(" B", Eq(30, 1, "B"))};
  // Join concatenates lists, so codes 1 to 3, 7, 10 and 11 share one rule whose rows are X
  // followed by the shared tail.
  const RuleTable table(1, 20,
                        {
                            {Join<int>({Range(1, 3), {7}, Range(10, 11)}), Join<RowSrc>({{Set("X")}, tail})},
                            {{4}, Join<RowSrc>({{Set("Y")}, tail, {Add("!")}})},
                        });
  for (const char* code : {"001", "002", "003", "007", "010", "011"})
    EXPECT_EQ(Apply(table, EntryLine(code).At(30, "B")), "X B") << code;
  EXPECT_EQ(Apply(table, EntryLine("004").At(30, "A")), "Y A!");
  // Code 5 lies in the range but has no rule.
  EXPECT_EQ(Apply(table, EntryLine("005").At(30, "A")), "-");
  // A range whose start lies above its end is empty.
  EXPECT_EQ(Range(3, 2), std::vector<int>{});
}

TEST(RowRulesTest, LiteralsAreWindows1252) {
  const auto texts = Literals({"Grün", "", "Fußgänger"});
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0], W("Grün"));
  // "ü" is one byte in Windows-1252, so "Grün" has 4 bytes where UTF-8 has 5.
  EXPECT_EQ(texts[0].size(), 4u);
  EXPECT_EQ(texts[1], "");
  EXPECT_EQ(texts[2], W("Fußgänger"));
}

TEST(RowRulesTest, MalformedRulesAreRejected) {
  // This template holds every accepted placeholder form, so each bad template below fails for its
  // own part alone.
  EXPECT_FALSE(
      Rejected("Wert {30,2} {#32,5} {N34} {N34: } {L38} {K44} {K44:/ Karte: } {H44: / Karte } {P34} "
               "{M40} {M40,34} {S32,1} {F44,13} {state@30,2}"));
  for (const char* bad :
       {"{", "Wert {30,2", "{}", "{30}", "{0,2}", "{30,0}", "{#30}", "{N}", "{X30}", "{K32,5}", "{L30:x}", "{P34:x}",
        "{S32}", "{F44}", "{state}", "{state@30}", "{other@30,2}", "{state@,2}"}) {
    EXPECT_TRUE(Rejected(bad)) << bad;
  }
  // Sub-table names start in lower case; codes stay in the table's range.
  EXPECT_THROW(RuleTable(1, 9, {}, {{"State", {}}}), std::logic_error);
  EXPECT_THROW(RuleTable(1, 9, {{{0}, {}}}), std::logic_error);
  EXPECT_THROW(RuleTable(1, 9, {{{10}, {}}}), std::logic_error);
  // Both ends of the range are valid codes.
  EXPECT_NO_THROW(RuleTable(1, 9, {{{1, 9}, {}}}));
}
