// Group states (three-character cells) and group flags (four-character
// cells), and the group-status and group-flag forms that cut them to the
// entry's number of groups.
#include <gtest/gtest.h>

#include <string>

#include "decoding/decoder.h"
#include "tests/common/testutil.h"
#include "tests/decoding/line_builder.h"

using decoding::EntryDecoder;
using testutil::EntryLine;

namespace {

std::string Repeat(std::string_view cell, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += cell;
  return s;
}

// Uses a fresh decoder on each call so no text from an earlier case carries over, puts the field
// into GroupStateField, runs the state decoding and returns what it wrote into GroupStateText.
std::string States(std::string_view field) {
  EntryDecoder d;
  d.GroupStateField.assign(field);
  d.DecodeGroupStates();
  return d.GroupStateText;
}

// Works like States but runs the flag decoding, which writes its four-character cells into the
// same GroupStateText member.
std::string Flags(std::string_view field) {
  EntryDecoder d;
  d.GroupStateField.assign(field);
  d.DecodeGroupFlags();
  return d.GroupStateText;
}

}  // namespace

// Fills all twelve positions with one character, so each case checks that the character maps to
// its cell at every position and not only at the first.
TEST(GroupStatesTest, EveryStateCharacterHasItsCell) {
  struct Case {
    char c;
    const char* cell;
  } cases[] = {
      {'0', "-- "},
      {'1', "RT "},
      {'2', "GN "},
      {'3', "RG "},
      {'4', "GE "},
      {'5', "GB "},
      {'6', "RD "},
      {'7', "RB "},
      {'8', "GD "},
      {'9', "GB "},
      {'A', "DU "},
      {'B', "XX "},
      {'C', "XB "},
      {'D', "XD "},
      {'E', "QS "},
      {'F', "WB "},
      {'G', "PT "},
      {'H', "RP "},
      {'I', "GP "},
      // outside the table: later letters, lower case, blank, punctuation, high bytes, NUL
      {'J', "?? "},
      {'Z', "?? "},
      {'a', "?? "},
      {'b', "?? "},
      {'i', "?? "},
      {' ', "?? "},
      {'-', "?? "},
      {'\xFC', "?? "},
      {'\0', "?? "},
  };
  for (const auto& c : cases) {
    const std::string text = States(std::string(12, c.c));
    // The failure message prints the character as an unsigned number, so NUL, blank and the high
    // byte 0xFC stay readable and the byte does not turn negative.
    EXPECT_EQ(text, Repeat(c.cell, 12)) << "character " << int(static_cast<unsigned char>(c.c));
  }
}

// The field length does not change the output length: a short or empty field is padded with
// unknown cells and a longer field is cut after twelve.
TEST(GroupStatesTest, FieldsGiveTwelveCells) {
  struct Case {
    std::string field;
    std::string want;
  } cases[] = {
      {"1234"
       "0ABI9   ",
       "RT GN RG GE -- DU XX GP GB ?? ?? ?? "},
      {"BBBBBBBBBBBB", Repeat("XX ", 12)},
      {"12345", "RT GN RG GE GB " + Repeat("?? ", 7)},  // a short field: missing groups are unknown
      {"", Repeat("?? ", 12)},
      {"b", Repeat("?? ", 12)},
      {"1234567890ABCD", "RT GN RG GE GB RD RB GD GB -- DU XX "},  // only twelve positions count
  };
  for (const auto& c : cases) {
    const std::string text = States(c.field);
    EXPECT_EQ(text, c.want) << "field '" << c.field << "'";
    // 36 is twelve cells of three characters each, for every field here, including the empty one
    // and the fourteen-character one.
    EXPECT_EQ(text.size(), 36u);
  }
}

// Flags keep any digit and give four blanks for anything else. For example, "A1b0-" gives a blank,
// "1", a blank, "0" and a blank, and the missing seven positions are also blank.
TEST(GroupStatesTest, FlagsGiveTwelveFourCharacterCells) {
  struct Case {
    std::string field;
    std::string want;
  } cases[] = {
      {"0101        ", "0   1   0   1   " + Repeat("    ", 8)},
      {"111111111111", Repeat("1   ", 12)},
      {"01", "0   1   " + Repeat("    ", 10)},  // short field
      {"", Repeat("    ", 12)},
      {"A1b0-", "    1       0   " + Repeat("    ", 8)},                               // letters and signs give blanks
      {"0123456789", "0   1   2   3   4   5   6   7   8   9   " + Repeat("    ", 2)},  // 2..9 stay digits
  };
  for (const auto& c : cases) {
    const std::string text = Flags(c.field);
    EXPECT_EQ(text, c.want) << "field '" << c.field << "'";
    // 48 is twelve cells of four characters each.
    EXPECT_EQ(text.size(), 48u);
  }
}

// Both decoders read GroupStateField and write GroupStateText. After twelve "1" flags, the states
// of "2" show no trace of them, and the flags decoded again from the same "2" field replace the
// state cells.
TEST(GroupStatesTest, EachCallReplacesTheText) {
  EntryDecoder d;
  d.GroupStateField = "111111111111";
  d.DecodeGroupFlags();
  d.GroupStateField = "2";
  d.DecodeGroupStates();
  EXPECT_EQ(d.GroupStateText, "GN " + Repeat("?? ", 11));
  d.DecodeGroupFlags();
  EXPECT_EQ(d.GroupStateText, "2   " + Repeat("    ", 11));
}

// GroupStatusForm / GroupFlagForm on whole lines: the count [30,2], the
// field at 32 (groups 1 to 12) or 44 (groups 13 to 24).
TEST(GroupFormsTest, CutsToTheNumberOfGroups) {
  struct Case {
    const char* what;
    std::string count;  // [30,2]
    int fieldPos;
    int firstGroup;
    bool flags;
    std::string want;
    // A uint8_t, so a count written as "-1" is expected as 255 here.
    uint8_t wantCount;
  } cases[] = {
      {"states 4", "04", 32, 1, false, "RT GN RG GE ", 4},
      {"states 0", "00", 32, 1, false, "", 0},
      {"states not a number: 1", "xx", 32, 1, false, "RT ", 1},
      {"states 12", "12", 32, 1, false, "RT GN RG GE -- DU XX GP GB ?? ?? ?? ", 12},
      {"states 16 first field all", "16", 32, 1, false, "RT GN RG GE -- DU XX GP GB ?? ?? ?? ", 16},
      {"states -1 is 255: all", "-1", 32, 1, false, "RT GN RG GE -- DU XX GP GB ?? ?? ?? ", 255},
      {"states 13-24, 16", "16", 44, 13, false, "GN GN RT RT ", 16},
      {"states 13-24, 12", "12", 44, 13, false, "", 12},
      {"states 13-24, 08", "08", 44, 13, false, "", 8},
      {"states 13-24, 99", "99", 44, 13, false, "GN GN RT RT -- -- ?? ?? ?? ?? ?? ?? ", 99},
      {"states 13-24, -1 is 255", "-1", 44, 13, false, "GN GN RT RT -- -- ?? ?? ?? ?? ?? ?? ", 255},
      {"states 13-24, not a number is 1", "x1", 44, 13, false, "", 1},
      {"flags 4", "04", 32, 1, true, "1   2   3   4   ", 4},
      {"flags not a number: 0", "zz", 32, 1, true, "", 0},
      {"flags 13-24, 14", "14", 44, 13, true, "2   2   ", 14},
      {"flags 13-24, -1", "-1", 44, 13, true, "2   2   1   1   0   0   " + Repeat("    ", 6), 255},
  };
  // The second field at 44 holds only six characters, so on this line groups 19 to 24 lie past the
  // end. With count 99 or -1 at 44, that gives "GN GN RT RT -- --" followed by six unknown cells.
  for (const auto& c : cases) {
    // groups 1..12 at 32, groups 13..18 at 44
    const std::string line = EntryLine("025").At(30, c.count).At(32, "12340ABI9   ").At(44, "221100");
    // Uses a new decoder for each case, so GroupCount from the case before cannot leak into
    // wantCount.
    EntryDecoder d;
    d.CurrentEntryLine = line;
    const std::string got =
        c.flags ? d.GroupFlagForm(c.fieldPos, c.firstGroup) : d.GroupStatusForm(c.fieldPos, c.firstGroup);
    EXPECT_EQ(got, c.want) << c.what;
    EXPECT_EQ(d.GroupCount, c.wantCount) << c.what;
  }
}

TEST(GroupFormsTest, ShortLinesGiveUnknownOrBlankCells) {
  EntryDecoder d;
  const std::string twoGroups = EntryLine("030").At(30, "06").At(32, "12");  // line ends after two groups
  const std::string shortCount = EntryLine("030").At(30, "1");               // the count itself cut short
  const std::string noCount = EntryLine("030");
  d.CurrentEntryLine = twoGroups;
  // The count reads 6, but only "12" lies at 32. The two present groups decode, and groups 3 to 6
  // fall past the line's end as unknown cells, or as blanks in the flag form.
  EXPECT_EQ(d.GroupStatusForm(32, 1), "RT GN ?? ?? ?? ?? ");
  EXPECT_EQ(d.GroupFlagForm(32, 1), "1   2   " + Repeat("    ", 4));
  EXPECT_EQ(d.GroupStatusForm(44, 13), "");  // N = 6: nothing of groups 13 to 24
  d.CurrentEntryLine = shortCount;           // "1" reads 1
  EXPECT_EQ(d.GroupStatusForm(32, 1), "?? ");
  EXPECT_EQ(d.GroupCount, 1);
  d.CurrentEntryLine = noCount;  // no count at all: defaults
  // With no count at all, the two forms take different defaults. The status form shows one unknown
  // cell and sets GroupCount to 1. The flag form shows nothing and sets GroupCount to 0. Each call
  // overwrites GroupCount.
  EXPECT_EQ(d.GroupStatusForm(32, 1), "?? ");
  EXPECT_EQ(d.GroupCount, 1);
  EXPECT_EQ(d.GroupFlagForm(32, 1), "");
  EXPECT_EQ(d.GroupCount, 0);
}
