// The list choices: which codes each of the 18 choices lists, how the view
// settings change the sets, and the filter over the raw lines.
#include "workbench/core/categories.h"

#include <gtest/gtest.h>

#include <QString>
#include <functional>
#include <string>
#include <vector>

namespace {

// The codes of the fixture log: every first and last code of a set and its
// neighbours on both sides, the codes the settings take out, and codes that
// no set names.
const std::vector<int> kFixtureCodes = {
    -1,  0,   1,   5,   6,   9,   10,  14,  15,  16,  17,  18,  24,  25,  26,  29,  30,  31,  32,  33,  50,  51,  54,
    55,  62,  63,  64,  100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117, 118,
    119, 120, 121, 150, 151, 158, 159, 160, 161, 162, 163, 164, 176, 177, 178, 179, 180, 181, 183, 184, 185, 193, 194,
    196, 197, 213, 214, 215, 219, 220, 224, 225, 230, 231, 233, 234, 236, 237, 238, 243, 244, 248, 249, 250, 251, 260,
    261, 262, 268, 269, 270, 274, 275, 276, 277, 278, 279, 280, 282, 283, 284, 285, 291, 292, 293, 298, 299, 300, 301,
    302, 304, 305, 306, 307, 309, 310, 311, 312, 313, 324, 325, 326, 448, 449, 450, 451, 461, 462, 499, 500, 501, 502,
    503, 504, 505, 507, 508, 509, 512, 513, 514, 516, 517, 518, 519, 520, 522, 523, 650, 651, 997, 999};

// Inclusive ranges written as the program's documentation writes them:
// "1-5, 10, 12-14".
struct Ranges {
  std::vector<std::pair<int, int>> parts;
  bool complement = false;  // every code NOT in the ranges
  bool contains(int code) const {
    bool in = false;
    for (const auto& [lo, hi] : parts) in = in || (code >= lo && code <= hi);
    return in != complement;
  }
};

Ranges Parse(const std::string& text, bool complement = false) {
  Ranges r;
  r.complement = complement;
  size_t i = 0;
  while (i < text.size()) {
    size_t end = text.find(',', i);
    if (end == std::string::npos) end = text.size();
    const std::string part = text.substr(i, end - i);
    const size_t dash = part.find('-', 1);
    if (dash == std::string::npos) {
      const int v = std::stoi(part);
      r.parts.emplace_back(v, v);
    } else {
      r.parts.emplace_back(std::stoi(part.substr(0, dash)), std::stoi(part.substr(dash + 1)));
    }
    i = end + 1;
  }
  return r;
}

std::string ThreeChars(int code) {
  if (code < 0) return "-" + std::string(code > -10 ? "0" : "") + std::to_string(-code);
  std::string s = std::to_string(code);
  return std::string(3 - s.size(), '0') + s;
}

// One entry line of code `code`; the tail tells the lines apart.
std::string EntryLine(const std::string& code, int n) {
  return code + "12.03.202410:20:3001000000 entry " + std::to_string(n);
}

struct Fixture {
  LineList raw;
  std::vector<int> codes;  // the code of raw line i + 1
};

Fixture MakeFixture() {
  Fixture f;
  f.raw.push_back("997KVM-File - Do not Edit!   04.00123401.02.03.04.202412:00:00");
  int n = 0;
  for (int code : kFixtureCodes) {
    f.raw.push_back(EntryLine(ThreeChars(code), ++n));
    f.codes.push_back(code);
  }
  return f;
}

std::vector<std::string> Expected(const Fixture& f, const Ranges& set) {
  std::vector<std::string> out;
  for (size_t i = 0; i < f.codes.size(); ++i)
    if (set.contains(f.codes[i])) out.emplace_back(f.raw[i + 1]);
  return out;
}

const char* const kNotUsable = "1-32, 51-63, 101-111, 113-120, 151-304, 307-309, 312, 325, 449-461, 500-517";

TEST(ListChoices, EveryChoiceListsItsCodesInFileOrder) {
  const struct {
    int choice;
    const char* codes;
    bool complement;
  } cases[] = {
      {0, "0-650", false},
      {1, "1-102, 106-109, 114, 120, 249, 283", false},
      {2, "103-105, 151-250, 276, 284, 449, 450, 500-504, 509-522", false},
      {3, "251-275, 277-283, 285-312, 325", false},
      {4, "1-5", false},
      {5, "6-9", false},
      {6, "10-14, 55-62", false},
      {7, "17, 51-54", false},
      {8, "102, 104-107", false},
      {9, "159, 160, 177, 178", false},
      {10, "15, 451-461", false},
      {11, "184, 261, 275, 279, 312, 508, 513", false},
      {12, "181-183, 194-196, 231-233, 237, 509-513, 517-519", false},
      {13, "110, 111, 113, 115-119, 220-224, 269, 299, 302-304, 307-312", false},
      {14, "244-248, 501-507", false},
      {15, "503", false},
      {16, "214, 292", false},
      {17, kNotUsable, true},
  };
  const Fixture f = MakeFixture();
  const ProgramSettings s;
  for (const auto& c : cases) {
    LineList entries;
    const int n = FilterEntries(f.raw, c.choice, s, entries);
    const auto expected = Expected(f, Parse(c.codes, c.complement));
    EXPECT_EQ(entries, expected) << "choice " << c.choice;
    EXPECT_EQ(n, static_cast<int>(expected.size())) << "choice " << c.choice;
    EXPECT_FALSE(expected.empty()) << "choice " << c.choice;
  }
}

TEST(ListChoices, ViewSettingsChangeOnlyTheSetsTheyName) {
  using Set = std::function<void(ProgramSettings&)>;
  const Set syn = [](ProgramSettings& s) { s.HideGreenWaveInputs = 1; };
  const Set status = [](ProgramSettings& s) { s.HidePreFaultStatus = 1; };
  const Set stAus = [](ProgramSettings& s) { s.HideFailureStatus = 1; };
  const Set ueSwitch = [](ProgramSettings& s) { s.HideMonitorSwitching = 1; };
  const Set sisi1 = [](ProgramSettings& s) { s.HideLampTestCardLogic = 1; };
  const Set sisi2 = [](ProgramSettings& s) { s.HideLampTestGroupLogic = 1; };
  const Set sisi3 = [](ProgramSettings& s) { s.HideLampTestSkippedChecks = 1; };
  const Set sisi4 = [](ProgramSettings& s) { s.HideLampTestUncheckedMonitors = 1; };
  const Set terminal = [](ProgramSettings& s) { s.HideTerminalEntries = 1; };
  const Set statusAndStAus = [=](ProgramSettings& s) { status(s), stAus(s); };
  const Set all = [=](ProgramSettings& s) {
    for (const Set& one : {syn, status, stAus, ueSwitch, sisi1, sisi2, sisi3, sisi4, terminal}) one(s);
  };
  const struct {
    const char* name;
    Set set;
    int choice;
    const char* codes;  // empty: the choice lists nothing
  } cases[] = {
      {"Syn", syn, 0, "0-162, 164-650"},
      {"Status", status, 0, "0-29, 31-650"},
      {"StAus", stAus, 0, "0-24, 26-650"},
      {"UeSwitch", ueSwitch, 0, "0-158, 161-176, 179-650"},
      {"Sisi_1", sisi1, 0, "0-115, 117-650"},
      {"Sisi_2", sisi2, 0, "0-116, 118-650"},
      {"Sisi_3", sisi3, 0, "0-117, 119-650"},
      {"Sisi_4", sisi4, 0, "0-118, 120-650"},
      {"Bedienterm", terminal, 0, "0-243, 249-500, 508-650"},
      {"Status", status, 1, "1-29, 31-102, 106-109, 114"},
      {"StAus", stAus, 1, "1-24, 26-102, 106-109, 114"},
      {"Status+StAus", statusAndStAus, 1, "1-24, 26-29, 31-102, 106-109, 114"},
      {"UeSwitch", ueSwitch, 9, ""},
      {"Sisi_1", sisi1, 13, "110, 111, 113, 115, 117-119, 220-224, 269, 299, 302-304, 307-312"},
      {"Sisi_2", sisi2, 13, "110, 111, 113, 115, 116, 118, 119, 220-224, 269, 299, 302-304, 307-312"},
      {"Sisi_3", sisi3, 13, "110, 111, 113, 115-117, 119, 220-224, 269, 299, 302-304, 307-312"},
      {"Sisi_4", sisi4, 13, "110, 111, 113, 115-118, 220-224, 269, 299, 302-304, 307-312"},
      // The other sets stay as they are.
      {"all", all, 2, "103-105, 151-250, 276, 284, 449, 450, 500-504, 509-522"},
      {"all", all, 4, "1-5"},
      {"all", all, 12, "181-183, 194-196, 231-233, 237, 509-513, 517-519"},
      {"all", all, 14, "244-248, 501-507"},
      {"all", all, 15, "503"},
      {"all", all, 17, kNotUsable},
  };
  const Fixture f = MakeFixture();
  for (const auto& c : cases) {
    ProgramSettings s;
    c.set(s);
    LineList entries;
    FilterEntries(f.raw, c.choice, s, entries);
    const std::string codes = c.codes;
    const auto expected = codes.empty() ? std::vector<std::string>{} : Expected(f, Parse(codes, c.choice == 17));
    EXPECT_EQ(entries, expected) << c.name << ", choice " << c.choice;
  }
}

TEST(ListChoices, ASettingCountsAsOnOnlyWithTheValueOne) {
  const Fixture f = MakeFixture();
  ProgramSettings s;
  s.HideMonitorSwitching = 2;
  LineList entries;
  EXPECT_EQ(FilterEntries(f.raw, 9, s, entries), 4);
}

TEST(ListChoices, TheHeaderIsNeverListedButAFurther997LineIs) {
  LineList raw = {"997KVM-File - Do not Edit!   0", EntryLine("997", 1), EntryLine("001", 2)};
  LineList entries;
  FilterEntries(raw, 17, ProgramSettings{}, entries);
  EXPECT_EQ(entries, LineList{raw[1]});
  FilterEntries(raw, 0, ProgramSettings{}, entries);
  EXPECT_EQ(entries, LineList{raw[2]});
}

TEST(ListChoices, CodesThatAreNoNumberCountAsZero) {
  const struct {
    const char* line;
    int code;
  } cases[] = {
      {"0071", 7}, {"12", 12}, {"+05x", 5}, {" 42", 42}, {"-01", -1}, {"-9", -9},   {"abc", 0},
      {"1a2", 0},  {"42 ", 0}, {"", 0},     {"  ", 0},   {"--1", 0},  {"999", 999}, {"650", 650},
  };
  for (const auto& c : cases) EXPECT_EQ(ChoiceCodeOf(c.line), c.code) << '"' << c.line << '"';

  // So a line without a number lists under the whole list and as not usable.
  const LineList raw = {"997", "abc12.03.2024", "-0112.03.2024"};
  LineList entries;
  FilterEntries(raw, 0, ProgramSettings{}, entries);
  EXPECT_EQ(entries, LineList{raw[1]});
  FilterEntries(raw, 17, ProgramSettings{}, entries);
  EXPECT_EQ(entries, (LineList{raw[1], raw[2]}));
}

TEST(ListChoices, NoChoiceListsNothingAndReplacesTheOldList) {
  const Fixture f = MakeFixture();
  for (int choice : {-1, 18, 255}) {
    LineList entries = {"old", "lines"};
    EXPECT_EQ(FilterEntries(f.raw, choice, ProgramSettings{}, entries), 0) << choice;
    EXPECT_TRUE(entries.empty()) << choice;
  }
  // A longer old list is cut to the new one.
  LineList entries(500, std::string(80, 'x'));
  EXPECT_EQ(FilterEntries(f.raw, 4, ProgramSettings{}, entries), 2);
  EXPECT_EQ(entries, Expected(f, Parse("1-5")));
}

TEST(ListChoices, AnEmptyLogListsNothing) {
  LineList entries = {"old"};
  EXPECT_EQ(FilterEntries(LineList{}, 0, ProgramSettings{}, entries), 0);
  EXPECT_TRUE(entries.empty());
  EXPECT_EQ(FilterEntries(LineList{"997 header only"}, 17, ProgramSettings{}, entries), 0);
  EXPECT_TRUE(entries.empty());
}

TEST(ListChoices, CaptionsAreTheEighteenChoicesInOrder) {
  const QStringList& c = ListChoiceCaptions();
  ASSERT_EQ(c.size(), kListChoiceCount);
  EXPECT_EQ(c[1], QStringLiteral("Störungen während des Betriebs"));
  EXPECT_EQ(c[9], QStringLiteral("Überwachungen schalten"));
  EXPECT_EQ(c[16], QStringLiteral("Zählerstände FG Anforderungen (nur TW 2)"));
}

}  // namespace
