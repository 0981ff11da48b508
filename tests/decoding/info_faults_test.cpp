// "Information (1)" and "Information (2)" of codes 1 to 120 and 186: lamp and
// output faults, card and bus faults, group status, internal faults, tone
// faults, operating faults and lamp tests. Every case runs the three
// decoders in the grid fill's order and checks both information texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "decoding/decoder.h"
#include "tests/common/testutil.h"
#include "tests/decoding/line_builder.h"

using decoding::EntryDecoder;
using testutil::EntryLine;
using testutil::U;
using testutil::W;

namespace {

// Describes one row of a table: the whole entry line and both expected texts. hideCard is copied
// into HideCardNumber before decoding. groupCount stays -1 unless the row's GroupCount is to be
// checked.
struct Case {
  const char* what;
  std::string line;
  std::string info1;  // UTF-8
  std::string info2;  // UTF-8
  uint8_t hideCard = 0;
  int groupCount = -1;  // checked when not -1
};

// All rows share one decoder, so every row also checks that nothing is left over from the row
// before. GroupCount is the exception, which is why a row checks it only when it sets groupCount.
// Each row is decoded with the event code that EventCodeOf reads from the same line.
void RunRows(const std::vector<Case>& cases) {
  EntryDecoder d;
  for (const Case& c : cases) {
    // Assigned before every row, because HideCardNumber persists on the shared decoder and a row
    // that leaves hideCard at 0 would otherwise inherit an earlier 1 or 2.
    d.HideCardNumber = c.hideCard;
    d.DecodeRow(c.line, decoding::EventCodeOf(c.line));
    // Compares the texts as UTF-8 so failures show the German text legibly, and prints the line as
    // well.
    EXPECT_EQ(U(d.WholeInfoText1()), c.info1) << c.what << "\n  line: '" << U(c.line) << "'";
    EXPECT_EQ(U(d.WholeInfoText2()), c.info2) << c.what << "\n  line: '" << U(c.line) << "'";
    // Repeats the comparison through W against the raw texts, so a mismatch in the text's stored
    // bytes also fails.
    EXPECT_EQ(d.WholeInfoText1(), W(c.info1)) << c.what;  // byte-exact as well
    EXPECT_EQ(d.WholeInfoText2(), W(c.info2)) << c.what;
    if (c.groupCount >= 0) {
      EXPECT_EQ(d.GroupCount, c.groupCount) << c.what;
    }
  }
}

// The twelve cells of the state field "12340ABI9   ". This is expected wherever the count covers
// the whole first field, that is, whenever it is 12 or more, or -1.
const std::string kAll12 = "RT GN RG GE -- DU XX GP GB ?? ?? ?? ";

}  // namespace

// Shows how "TW" at 50 or 60 switches to the output form, with the output number taken from [30,2]
// and the name from [40,10]. Known names come out bracketed and respaced. Unknown names keep their
// blanks after "Ausgang NN   ". Output 05 or 06 drops the "Ausgang" prefix here. Without the
// marker, the group form adds " / Karte NN" unless the card reads "00".
TEST(Info1FaultsTest, LampAndOutputFaults) {
  RunRows({
      // TW model entries: marker at 50 or 60, M(40) with the output at [30,2]
      {"TW at 50, output 05, mapped name", EntryLine("001").At(30, "05").At(32, "00").At(40, "Fußgänger1").At(50, "TW"),
       "(Fußgänger 1)", ""},
      {"TW at 60, output 06", EntryLine("012").At(30, "06").At(40, "Fahrbahn 1").At(60, "TW"), "(Fahrbahn 1)", ""},
      {"TW, output 03, unmapped name keeps its blanks",
       EntryLine("002").At(30, "03").At(32, "01").At(40, "Lampe  X  ").At(60, "TW"), "Ausgang 03   Lampe  X  ", ""},
      {"TW, output 01, Fahrbahn 2", EntryLine("055").At(30, "01").At(40, "Fahrbahn 2").At(50, "TW"),
       "Ausgang 01   (Fahrbahn 2)", ""},
      {"TW, output 05, Fußgänger2", EntryLine("062").At(30, "05").At(40, "Fußgänger2").At(60, "TW"), "(Fußgänger 2)",
       ""},
      {"TW, an unmapped name keeps its trailing blanks", EntryLine("010").At(30, "04").At(40, "Fahr").At(50, "TW"),
       "Ausgang 04   Fahr      ", ""},  // [40,10] = "Fahr" + six blanks up to the marker
      {"lower-case tw is no marker", EntryLine("003").At(30, "07").At(32, "00").At(40, "K1").At(50, "tw").PadTo(61),
       "Gruppe 07   (K1)", ""},
      // Without the marker
      {"card 00 and a blank name: the three blanks stay", EntryLine("002").At(30, "07").At(32, "00").PadTo(61),
       "Gruppe 07   ", ""},
      {"card 02 and name K1", EntryLine("002").At(30, "07").At(32, "02").At(40, "K1        ").PadTo(61),
       "Gruppe 07 / Karte 02   (K1)", ""},
      {"leading blank of the name stays", EntryLine("020").At(30, "07").At(32, "02").At(40, " K1       "),
       "Gruppe 07 / Karte 02   ( K1)", ""},
      {"a ten-character Windows-1252 name is not trimmed",
       EntryLine("029").At(30, "12").At(32, "00").At(40, "Fußgänger1").PadTo(61), "Gruppe 12   (Fußgänger1)", ""},
      {"a name with a trailing blank", EntryLine("057").At(30, "12").At(32, "00").At(40, "Fußgänger "),
       "Gruppe 12   (Fußgänger)", ""},
      {"a name that the line's end cuts short is not trimmed",
       EntryLine("013").At(30, "07").At(32, "02").At(40, "Ab1  "), "Gruppe 07 / Karte 02   (Ab1  )", ""},
      {"name field past the end of the line", EntryLine("013").At(30, "07").At(32, "02"), "Gruppe 07 / Karte 02   ",
       ""},
      {"card field cut short to one character", EntryLine("013").At(30, "07").At(32, "0"), "Gruppe 07 / Karte 0   ",
       ""},
      {"card field past the end of the line", EntryLine("013").At(30, "07"), "Gruppe 07 / Karte    ", ""},
      {"group field cut short", EntryLine("013").At(30, "7"), "Gruppe 7 / Karte    ", ""},
      {"trailer: fields are cut from the whole line",
       EntryLine("001").At(30, "07").At(32, "00").At(40, "K1").Trailer("A1B2"), "Gruppe 07   (K1^A1B2^)", ""},
      {"trailer after a full name", EntryLine("001").At(30, "07").At(32, "00").At(40, "K1        ").Trailer(),
       "Gruppe 07   (K1)", ""},  // [50,2] is "^V", no marker
  });
}

// Code 51 reads two outputs at [30,2] and [34,2], names at 38 and 48 and the marker at 58. Codes
// 52 and 53 move the names to 40 and 50 and the marker to 60, and "TW" at 50 alone affects only
// "Information (1)". Codes 15, 19 and 63 turn exact two-digit values into fixed texts. Any other
// value, a blank or a short field gives empty texts.
TEST(Info1FaultsTest, ConflictCardBusAndToneFaults) {
  RunRows({
      // Code 51: marker at 58, M(38) / M(48,34)
      {"51 TW", EntryLine("051").At(30, "02").At(34, "05").At(38, "Fahrbahn 1").At(48, "Fußgänger1").At(58, "TW"),
       "Ausgang 02   (Fahrbahn 1)", "(Fußgänger 1)"},
      {"51 TW, second output 02",
       EntryLine("051").At(30, "06").At(34, "02").At(38, "Fahrbahn 2").At(48, "Fußgänger1").At(58, "TW"),
       "(Fahrbahn 2)", "Ausgang 02   (Fußgänger 1)"},
      {"51 without marker, no card",
       EntryLine("051").At(30, "03").At(32, "09").At(34, "04").At(38, "K1        ").At(48, "K2        ").PadTo(59),
       "Gruppe 03   (K1)", "Gruppe 04   (K2)"},
      // Codes 52, 53: marker at 60 (or 50 for "Information (1)")
      {"52 TW at 60",
       EntryLine("052").At(30, "01").At(32, "00").At(34, "06").At(40, "Fahrbahn 2").At(50, "Fußgänger2").At(60, "TW"),
       "Ausgang 01   (Fahrbahn 2)", "(Fußgänger 2)"},
      {"53 without marker",
       EntryLine("053").At(30, "01").At(32, "03").At(34, "02").At(40, "K1        ").At(50, "K2        ").PadTo(61),
       "Gruppe 01 / Karte 03   (K1)", "Gruppe 02   (K2)"},
      {"52 with TW at 50 only: a TW entry for (1), a name for (2)",
       EntryLine("052").At(30, "05").At(34, "02").At(40, "Fahrbahn 1").At(50, "TW        ").PadTo(61), "(Fahrbahn 1)",
       "Gruppe 02   (TW)"},
      // Codes 14 to 19
      {"14 card and Windows-1252 name", EntryLine("014").At(30, "05").At(32, "01").At(38, "Fußgänger1"),
       "Gruppe 05 / Karte 01   (Fußgänger1)", ""},
      {"16 card 00, blank name", EntryLine("016").At(30, "05").At(32, "00").PadTo(50), "Gruppe 05   ", ""},
      {"15 00", EntryLine("015").At(30, "00"), "Datenbus gestört", ""},
      {"15 01", EntryLine("015").At(30, "01"), "Datenbus 1 gestört", ""},
      {"15 02", EntryLine("015").At(30, "02"), "Datenbus 2 gestört", ""},
      {"15 03", EntryLine("015").At(30, "03"), "", ""},
      {"15 cut short", EntryLine("015").At(30, "0"), "", ""},
      {"15 leading blank is not 01", EntryLine("015").At(30, " 1"), "", ""},
      {"17", EntryLine("017").At(30, "09").At(32, "Name      ").At(42, "xx"), "Gruppe 09   (Name)", ""},
      {"18", EntryLine("018"), "Fehlermeldung von mehreren Leistungsk.", "Verursacher nicht feststellbar"},
      {"19 02/01", EntryLine("019").At(30, "02").At(32, "01"), "Freigabeton", "Statusfehler"},
      {"19 01/02", EntryLine("019").At(30, "01").At(32, "02"), "Pilotton", "Kein Ausgangston"},
      {"19 other values", EntryLine("019").At(30, "1 ").At(32, "03"), "", ""},
      // Code 63
      {"63 01 (trailing blank)", EntryLine("063").At(30, "01"), "Piltoton ", ""},
      {"63 02", EntryLine("063").At(30, "02"), "Freigabeton", ""},
      {"63 03", EntryLine("063").At(30, "03"), "Wartesignal", ""},
      {"63 04", EntryLine("063").At(30, "04"), "", ""},
  });
}

// For codes 25, 30 and 186, "Information (1)" holds groups 1 to 12 from the field at 32 and
// "Information (2)" holds groups 13 onward from 44. For example, count 16 gives all twelve cells
// of the first field and four cells "XX XX XX XX " of the second, and count 8 leaves the second
// text empty. Codes 26 to 28, 31, 32 and 109 ignore the line and show their three-digit code.
TEST(Info1FaultsTest, GroupStatusAndInternalFaults) {
  const std::string states = "12340ABI9   ";
  RunRows({
      {"25 four groups", EntryLine("025").At(30, "04").At(32, states).At(44, "222222222222"), "RT GN RG GE ", "", 0, 4},
      {"30 sixteen groups", EntryLine("030").At(30, "16").At(32, states).At(44, "BBBB11111111"), kAll12, "XX XX XX XX ",
       0, 16},
      {"30 eight groups: nothing of 13 to 24", EntryLine("030").At(30, "08").At(32, states).At(44, "BBBB"),
       "RT GN RG GE -- DU XX GP ", "", 0, 8},
      {"186 24 groups", EntryLine("186").At(30, "24").At(32, "FFFFFFFFFFFF").At(44, "GGGGGGGGGGGG"),
       "WB WB WB WB WB WB WB WB WB WB WB WB ", "PT PT PT PT PT PT PT PT PT PT PT PT ", 0, 24},
      {"186 -1 is 255 in the byte: all cells", EntryLine("186").At(30, "-1").At(32, states).At(44, "1"), kAll12,
       "RT ?? ?? ?? ?? ?? ?? ?? ?? ?? ?? ?? ", 0, 255},
      {"25 zero groups", EntryLine("025").At(30, "00").At(32, states), "", "", 0, 0},
      {"25 not a number: one group", EntryLine("025").At(30, "xx").At(32, states), "RT ", "", 0, 1},
      {"25 count cut short to one digit", EntryLine("025").At(30, "3"), "?? ?? ?? ", "", 0, 3},
      {"30 states cut short by the line's end", EntryLine("030").At(30, "05").At(32, "12"), "RT GN ?? ?? ?? ", "", 0,
       5},
      {"30 trailer inside the second field", EntryLine("030").At(30, "15").At(32, states).At(44, "12").Trailer("CPU1"),
       kAll12, "RT GN ?? ", 0, 15},
      {"30 lower case is unknown", EntryLine("030").At(30, "02").At(32, "ba"), "?? ?? ", "", 0, 2},
      {"26", EntryLine("026"), "Fehlercode: 026", ""},
      {"27", EntryLine("027").At(30, "99"), "Fehlercode: 027", ""},
      {"28", EntryLine("028"), "Fehlercode: 028", ""},
      {"31", EntryLine("031"), "Fehlercode: 031", ""},
      {"32", EntryLine("032"), "Fehlercode: 032", ""},
      {"109", EntryLine("109"), "Fehlercode: 109", ""},
  });
}

// Code 102 splits a date at [30,10] and a time at [40,8] over the two texts, and code 120 joins
// them in one. A cut-short line leaves the fixed words with empty values. Code 108 puts its fixed
// text in (1). It takes group and card from [30,4] and shows card 00, but four zeros, non-digits
// or nothing there leave (2) empty.
TEST(Info1FaultsTest, OperatingFaultsAndCodesWithoutRule) {
  RunRows({
      {"101", EntryLine("101").At(30, "0101"), "", ""},
      {"103", EntryLine("103"), "", ""},
      {"104", EntryLine("104"), "", ""},
      {"105", EntryLine("105"), "", ""},
      {"102", EntryLine("102").At(30, "01.02.2023").At(40, "11:22:33"), "Vermutl. Ausfall am: 01.02.2023",
       "um: 11:22:33"},
      {"102 cut short", EntryLine("102").At(30, "01.02"), "Vermutl. Ausfall am: 01.02", "um: "},
      {"106", EntryLine("106"), "1. Warnstufe", ""},
      {"107", EntryLine("107"), "Anlage abgschaltet", ""},
      {"108 with a group", EntryLine("108").At(30, "0305").At(34, "Lampe 1   "),
       "Fehler in Außenanl. / Leistungsk. defekt", "Gruppe 03 / Karte 05   (Lampe 1)"},
      {"108 card 00 is shown", EntryLine("108").At(30, "0300").At(34, "Lampe 1"),
       "Fehler in Außenanl. / Leistungsk. defekt", "Gruppe 03 / Karte 00   (Lampe 1)"},
      {"108 group 00, card 01", EntryLine("108").At(30, "0001"), "Fehler in Außenanl. / Leistungsk. defekt",
       "Gruppe 00 / Karte 01   "},
      {"108 four zeros", EntryLine("108").At(30, "0000").At(34, "Lampe 1"), "Fehler in Außenanl. / Leistungsk. defekt",
       ""},
      {"108 four letters", EntryLine("108").At(30, "abcd").At(34, "Lampe 1"),
       "Fehler in Außenanl. / Leistungsk. defekt", ""},
      {"108 nothing at 30", EntryLine("108"), "Fehler in Außenanl. / Leistungsk. defekt", ""},
      {"114", EntryLine("114"), "Akkuspannung zu niedrig", ""},
      {"120", EntryLine("120").At(30, "01.02.2023").At(40, "11:22:33"), "Am: 01.02.2023 um 11:22:33", ""},
      {"120 cut short", EntryLine("120").At(30, "01.02.2023"), "Am: 01.02.2023 um ", ""},
      {"113", EntryLine("113").At(30, "01").At(32, "02").At(34, "K1"), "", ""},
      {"21", EntryLine("021").At(30, "01"), "", ""},
      {"54", EntryLine("054").At(30, "01"), "", ""},
      {"100", EntryLine("100"), "", ""},
      {"112", EntryLine("112"), "", ""},
  });
}

TEST(Info1FaultsTest, LampTests) {
  // group 04, card 02, name K1 at 34; colour at 44; results at 46 and 48
  auto test = [](const char* code, const char* colour, const char* r46 = "00", const char* r48 = "00") {
    return EntryLine(code).At(30, "04").At(32, "02").At(34, "K1        ").At(44, colour).At(46, r46).At(48, r48).str();
  };
  // Colour codes 01 to 04 prefix "Information (1)" with a colour word, and other values drop the
  // prefix. The spacing differs by code, as with "Gelb  - " for 111 and "Rot A- " for 119. Code
  // 116 never shows a colour, 118 leaves out the card, and 119 shows card 00. The result fields
  // choose the text of (2).
  RunRows({
      {"110 01", test("110", "01", "01", "01"), "Rot A - Gruppe: 04 / Karte: 02 (K1)", "Ausgelöst (überwacht)"},
      {"110 02", test("110", "02", "00", "00"), "Rot B - Gruppe: 04 / Karte: 02 (K1)",
       "Keine Auslösung (nicht überwacht)"},
      {"110 03", test("110", "03", "02", "01"), "Gelb - Gruppe: 04 / Karte: 02 (K1)",
       "Test nicht möglich, Leuchtmittel defekt"},
      {"110 04", test("110", "04", "01", "02"), "Grün - Gruppe: 04 / Karte: 02 (K1)", "Ausgelöst"},
      {"110 05: no colour", test("110", "05", "03", "01"), "Gruppe: 04 / Karte: 02 (K1)", ""},
      {"110 result cut short", EntryLine("110").At(30, "04").At(32, "02").At(34, "K1        ").At(44, "01").At(46, "0"),
       "Rot A - Gruppe: 04 / Karte: 02 (K1)", ""},
      {"110 suffix cut short",
       EntryLine("110").At(30, "04").At(32, "02").At(34, "K1        ").At(44, "01").At(46, "00").At(48, "1"),
       "Rot A - Gruppe: 04 / Karte: 02 (K1)", "Keine Auslösung"},
      {"110 card 00, blank name", EntryLine("110").At(30, "04").At(32, "00").At(44, "03").At(46, "00").At(48, "01"),
       "Gelb - Gruppe: 04 ", "Keine Auslösung (überwacht)"},
      {"111 01", test("111", "01", "00"), "Rot A - Gruppe: 04 / Karte: 02 (K1)", "Keine Auslösung"},
      {"111 03", test("111", "03", "01"), "Gelb  - Gruppe: 04 / Karte: 02 (K1)", "Ausgelöst"},
      {"111 04", test("111", "04", "02"), "Grün  - Gruppe: 04 / Karte: 02 (K1)", ""},
      {"116 never a colour", test("116", "01", "01"), "Gruppe: 04 / Karte: 02 (K1)",
       "Rot A oder Rot B muss defekt sein"},
      {"116 02", test("116", "04", "02"), "Gruppe: 04 / Karte: 02 (K1)", "Rot A und Rot B müssen defekt sein"},
      {"116 00", test("116", "04", "00"), "Gruppe: 04 / Karte: 02 (K1)", ""},
      {"117 01", test("117", "01", "01"), "Rotlampenfehler - Gruppe: 04 / Karte: 02 (K1)", "Eine Karte muss melden"},
      {"117 02", test("117", "02", "02"), "Rotlampenfehler - Gruppe: 04 / Karte: 02 (K1)", "alle Karten müssen melden"},
      {"117 03", test("117", "03", "00"), "Gelblampenfehler - Gruppe: 04 / Karte: 02 (K1)", ""},
      {"117 04", test("117", "04", "03"), "Grünlampenfehler - Gruppe: 04 / Karte: 02 (K1)", ""},
      {"118 no card", test("118", "01"), "Rot - Gruppe: 04 (K1)", "Test nicht möglich wegen defekter Leuchtmittel!"},
      {"118 02", test("118", "02"), "Rot - Gruppe: 04 (K1)", "Test nicht möglich wegen defekter Leuchtmittel!"},
      {"118 03", test("118", "03"), "Gelb - Gruppe: 04 (K1)", "Test nicht möglich wegen defekter Leuchtmittel!"},
      {"118 04", test("118", "04"), "Grün - Gruppe: 04 (K1)", "Test nicht möglich wegen defekter Leuchtmittel!"},
      {"119 01", test("119", "01"), "Rot A- Gruppe: 04 / Karte: 02 (K1)", "Überwachung nicht geprüft!:"},
      {"119 card 00 is shown", EntryLine("119").At(30, "04").At(32, "00").At(34, "K1        ").At(44, "02"),
       "Rot B- Gruppe: 04 / Karte: 00 (K1)", "Überwachung nicht geprüft!:"},
      {"119 03", test("119", "03"), "Gelb - Gruppe: 04 / Karte: 02 (K1)", "Überwachung nicht geprüft!:"},
      {"119 04", test("119", "04"), "Grün - Gruppe: 04 / Karte: 02 (K1)", "Überwachung nicht geprüft!:"},
  });
}

// For code 115, HideCardNumber 1 hides the card even when it is not 00. Card 00 and a hidden card
// give different spacing: "Gruppe 07 - zu" without a blank after it, and "Gruppe 07 - zu " with
// one. Result 00 or 01 adds a word to (2), and 02 adds nothing.
TEST(Info1FaultsTest, GreenInterlockCheck) {
  // (1): group [30,2], card [32,2], name [34,10]; (2): group [44,2], card [46,2], name [48,10], result [58,2]
  RunRows({
      {"blank names, cards 00", EntryLine("115").At(30, "07").At(32, "00").At(44, "08").At(46, "00").At(58, "00"),
       "Gruppe 07 - zu", "Gruppe 08 - Keine Auslösung"},
      {"cards hidden", EntryLine("115").At(30, "07").At(32, "03").At(44, "08").At(46, "02").At(58, "01"),
       "Gruppe 07 - zu ", "Gruppe 08 - Ausgelöst", 1},
      {"cards shown, names",
       EntryLine("115")
           .At(30, "07")
           .At(32, "03")
           .At(34, "K1        ")
           .At(44, "08")
           .At(46, "02")
           .At(48, "K2        ")
           .At(58, "01"),
       "Gruppe 07 / Karte 03 (K1) - zu ", "Gruppe 08 / Karte 02 (K2) - Ausgelöst"},
      {"cards hidden, names",
       EntryLine("115")
           .At(30, "07")
           .At(32, "03")
           .At(34, " K1       ")
           .At(44, "08")
           .At(46, "02")
           .At(48, "Fußgänger1")
           .At(58, "01"),
       "Gruppe 07 ( K1) - zu ", "Gruppe 08 (Fußgänger1) - Ausgelöst", 1},
      {"card 00, name, other result",
       EntryLine("115")
           .At(30, "07")
           .At(32, "00")
           .At(34, "K1        ")
           .At(44, "08")
           .At(46, "00")
           .At(48, "K2        ")
           .At(58, "02"),
       "Gruppe 07 (K1) - zu", "Gruppe 08 (K2)"},
      {"hide setting other than 1 shows the card", EntryLine("115").At(30, "07").At(32, "03").At(44, "08").At(46, "02"),
       "Gruppe 07 / Karte 03 - zu ", "Gruppe 08 / Karte 02", 2},
      // an empty card field is not "00": the separator shows
      {"line ends after the first group", EntryLine("115").At(30, "07").At(32, "00"), "Gruppe 07 - zu",
       "Gruppe  / Karte "},
  });
}

TEST(Info2FaultsTest, LampFaultSteps) {
  // group 01, card 00, name K1 at 40; [38,2] and [50,2] drive the steps
  auto fault = [](const char* code, const char* f38, const char* f50) {
    return EntryLine(code).At(30, "01").At(32, "00").At(38, f38).At(40, "K1        ").At(50, f50).PadTo(61).str();
  };
  // The steps for "Information (2)" are checked in order, and a later matching step replaces an
  // earlier text. For example, code 003 with 01 at 38 and 0B at 50 ends with the 0B text and not
  // "Messung kritisch". "TW" at 50 also turns (1) into the output form for every code here.
  RunRows({
      {"3: later row wins", fault("003", "01", "0B"), "Gruppe 01   (K1)", "Informative Meldung - Leuchtmittel erkannt"},
      {"6: rows 3 and 4 are for 1 to 5", fault("006", "01", "0B"), "Gruppe 01   (K1)", "Messung kritisch"},
      {"1: 0A", fault("001", "00", "0A"), "Gruppe 01   (K1)", "Informative Meldung - Keine Auslösung"},
      {"5: 0B", fault("005", "02", "0B"), "Gruppe 01   (K1)", "Informative Meldung - Leuchtmittel erkannt"},
      {"5: TW", fault("005", "01", "TW"), "Ausgang 01   K1        ", "Keine Auslösung - Informative Meldung"},
      {"4: TW", fault("004", "00", "TW"), "Ausgang 01   K1        ", "Keine Auslösung - Informative Meldung"},
      {"3: TW is for 4 and 5 only", fault("003", "01", "TW"), "Ausgang 01   K1        ", "Messung kritisch"},
      {"6: TW", fault("006", "00", "TW"), "Ausgang 01   K1        ", ""},
      {"13: 01", fault("013", "01", "  "), "Gruppe 01   (K1)", "Messung kritisch"},
      {"55: 01", fault("055", "01", "0A"), "Gruppe 01   (K1)", "Messung kritisch"},
      {"62: 01", fault("062", "01", "0A"), "Gruppe 01   (K1)", "Messung kritisch"},
      {"7: 02", fault("007", "02", "0A"), "Gruppe 01   (K1)", ""},
      {"2: lower-case 0b", fault("002", "00", "0b"), "Gruppe 01   (K1)", ""},
      {"12: [38,2] cut short", EntryLine("012").At(30, "01").At(32, "00").At(38, "0"), "Gruppe 01   ", ""},
      {"29 has no rule of its own in (2)", fault("029", "01", "0A"), "Gruppe 01   (K1)", ""},
  });
}

TEST(Info2FaultsTest, InformativeLampFault) {
  // Code 020 takes its group from [30,2] and its card from [32,2]. The text of (2) comes from the
  // lamp value at [34,2] and a suffix chosen by [36,2].
  auto fault = [](const char* f34, const char* f36) {
    return EntryLine("020").At(30, "11").At(32, "00").At(34, f34).At(36, f36).str();
  };
  // Lamp 05 gives "Grün" with no suffix, even for suffix 09 or one past the line's end. Lamp 07
  // and a one-character lamp field give nothing.
  RunRows({
      {"02/00", fault("02", "00"), "Gruppe 11   ", "Rot B defetkt - keine Abschaltung"},
      {"01/01", fault("01", "01"), "Gruppe 11   ", "Rot A - neues Leuchtmittel erkannt"},
      {"03/01", fault("03", "01"), "Gruppe 11   ", "Rot A + B - neues Leuchtmittel erkannt"},
      {"04/00", fault("04", "00"), "Gruppe 11   ", "Gelb defetkt - keine Abschaltung"},
      {"05/09", fault("05", "09"), "Gruppe 11   ", "Grün"},
      {"07/00", fault("07", "00"), "Gruppe 11   ", ""},
      {"05, suffix past the end", EntryLine("020").At(30, "11").At(32, "00").At(34, "05"), "Gruppe 11   ", "Grün"},
      {"lamp cut short", EntryLine("020").At(30, "11").At(32, "00").At(34, "0"), "Gruppe 11   ", ""},
  });
}

// The decoders keep nothing between rows but GroupCount: a row without a
// rule after one with texts gives empty texts.
TEST(Info2FaultsTest, TextsAreClearedForEveryRow) {
  // The one decoder is reused on purpose, so each DecodeRow call has to clear both texts itself.
  EntryDecoder d;
  const std::string first = EntryLine("110").At(30, "04").At(32, "02").At(44, "01").At(46, "01").At(48, "01");
  d.DecodeRow(first, decoding::EventCodeOf(first));
  ASSERT_FALSE(d.WholeInfoText1().empty());
  ASSERT_FALSE(d.WholeInfoText2().empty());
  // Code 113 has no rule for either text, so both must come back empty right after the filled
  // code-110 row.
  const std::string second = EntryLine("113").At(30, "04");
  d.DecodeRow(second, decoding::EventCodeOf(second));
  EXPECT_EQ(d.WholeInfoText1(), "");
  EXPECT_EQ(d.WholeInfoText2(), "");
  // Code 186 with count 20 sets GroupCount to 20, and its event text carries the range "1 - 20".
  const std::string status = EntryLine("186").At(30, "20").At(32, "1");
  d.DecodeRow(status, decoding::EventCodeOf(status));
  EXPECT_EQ(d.GroupCount, 20);
  EXPECT_EQ(d.EventText, "Gruppenstatus (Gruppe 1 - 20)");
  d.DecodeRow(second, decoding::EventCodeOf(second));
  EXPECT_EQ(d.GroupCount, 20);  // left alone by codes without a group rule
}
