// The list builder, the layout check, the texts of a grid row and the
// entry-count text.
#include "workbench/core/entrylist.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/common/testutil.h"
#include "tests/decoding/line_builder.h"

namespace {

using testutil::EntryLine;
using testutil::U;

// Builds a well-formed line for the given code, using the builder's default fields.
std::string Entry(const char* code) { return EntryLine(code).str(); }

// Raw lines come out bottom to top, and "997" lines are dropped wherever they stand. The "stale"
// entry shows that out is replaced rather than appended to. With default settings nothing is
// hidden, so the result is 0.
TEST(EntryListTest, NewestFirstWithoutHeaderLines) {
  const LineList raw = {"997header", Entry("102"), Entry("997"), Entry("104"), Entry("251")};
  LineList out{"stale"};
  EXPECT_EQ(entrylist::BuildEntryList(raw, static_cast<int64_t>(raw.size()), ProgramSettings{}, out), 0);
  EXPECT_EQ(out, (LineList{Entry("251"), Entry("104"), Entry("102")}));
}

// The listed lines are views into raw's storage. The Adopt call and the pushed lines give the log
// storage that the list must leave alone.
TEST(EntryListTest, ListedLinesAreTheLogsBytesNotCopies) {
  LineList raw;
  raw.Adopt(std::unique_ptr<char[]>(new char[64]), 0, 64);
  for (const char* code : {"997", "102", "104", "251"}) raw.push_back(Entry(code));
  const size_t stored = raw.storageSize();
  LineList out{"stale"};
  entrylist::BuildEntryList(raw, static_cast<int64_t>(raw.size()), ProgramSettings{}, out);
  ASSERT_EQ(out.size(), 3u);
  // The list is reversed, so out[0] must share its address with raw[3] ("251") and out[2] with
  // raw[1] ("102").
  for (size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i].data(), raw[3 - i].data()) << i;
  EXPECT_EQ(raw.storageSize(), stored) << "listing adds no byte to the log's storage";
  // The log's lines stay as they were when the list is changed.
  out.push_back("new line");
  // Worked through: out {251,104,102,"new line"} reverses to {"new line",102,104,251}, and
  // pop_back drops 251. Raw must still read in its own order afterwards.
  out.Reverse();
  out.pop_back();
  EXPECT_EQ(raw, (LineList{Entry("997"), Entry("102"), Entry("104"), Entry("251")}));
  EXPECT_EQ(out, (LineList{"new line", Entry("102"), Entry("104")}));
}

// The count limits how many lines from the top are scanned. With 3, only the header, 102 and 104
// are seen. With 99 (more than the size), all four lines are read. With -1, the result is empty.
TEST(EntryListTest, ScansOnlyTheGivenNumberOfRawLines) {
  const LineList raw = {"997header", Entry("102"), Entry("104"), Entry("251")};
  LineList out;
  entrylist::BuildEntryList(raw, 3, ProgramSettings{}, out);
  EXPECT_EQ(out, (LineList{Entry("104"), Entry("102")}));
  entrylist::BuildEntryList(raw, 99, ProgramSettings{}, out);
  EXPECT_EQ(out.size(), 3u);
  entrylist::BuildEntryList(raw, -1, ProgramSettings{}, out);
  EXPECT_TRUE(out.empty());
}

// Each case names one uint8_t setting through a member pointer and the codes it hides. The counted
// field says whether those hidden lines add to the returned count.
TEST(EntryListTest, SettingsHideTheirCodes) {
  const struct {
    const char* name;
    uint8_t ProgramSettings::*setting;
    std::vector<const char*> codes;
    bool counted;
  } cases[] = {
      {"Syn", &ProgramSettings::HideGreenWaveInputs, {"163"}, true},
      {"Status", &ProgramSettings::HidePreFaultStatus, {"030"}, true},
      {"StAus", &ProgramSettings::HideFailureStatus, {"025"}, true},
      {"UeSwitch", &ProgramSettings::HideMonitorSwitching, {"159", "160", "177", "178"}, false},
      {"Sisi_1", &ProgramSettings::HideLampTestCardLogic, {"116"}, false},
      {"Sisi_2", &ProgramSettings::HideLampTestGroupLogic, {"117"}, false},
      {"Sisi_3", &ProgramSettings::HideLampTestSkippedChecks, {"118"}, false},
      {"Sisi_4", &ProgramSettings::HideLampTestUncheckedMonitors, {"119"}, false},
      {"Bedienterm",
       &ProgramSettings::HideTerminalEntries,
       {"244", "245", "246", "247", "248", "501", "502", "503", "504", "505", "506", "507"},
       true},
  };
  // Every hideable code, plus neighbours that stay.
  LineList raw = {"997header", Entry("102"), Entry("249"), Entry("508"), Entry("031"), Entry("026")};
  for (const auto& c : cases)
    for (const char* code : c.codes) raw.push_back(Entry(code));
  // A fresh default ProgramSettings hides nothing. Setting one field to 1 must remove exactly that
  // case's codes, while the neighbours 249, 508, 031 and 026 stay.
  for (const auto& c : cases) {
    ProgramSettings off;
    LineList all;
    EXPECT_EQ(entrylist::BuildEntryList(raw, static_cast<int64_t>(raw.size()), off, all), 0) << c.name;
    ProgramSettings on;
    on.*c.setting = 1;
    LineList shown;
    const int32_t hidden = entrylist::BuildEntryList(raw, static_cast<int64_t>(raw.size()), on, shown);
    EXPECT_EQ(shown.size(), all.size() - c.codes.size()) << c.name;
    // For UeSwitch and the four Sisi cases, the lines vanish but the returned count stays 0.
    EXPECT_EQ(hidden, c.counted ? static_cast<int32_t>(c.codes.size()) : 0) << c.name;
    for (const std::string_view line : shown)
      for (const char* code : c.codes) EXPECT_NE(line.substr(0, 3), code) << c.name;
    // A value other than 1 hides nothing.
    on.*c.setting = 2;
    EXPECT_EQ(entrylist::BuildEntryList(raw, static_cast<int64_t>(raw.size()), on, shown), 0) << c.name;
    EXPECT_EQ(shown.size(), all.size()) << c.name;
  }
}

// Worked through: two 163 lines are hidden and counted, giving 2. Three 159 lines are hidden but
// not counted. Only 102 is left.
TEST(EntryListTest, HiddenCountsOnlyTheCountedSettings) {
  const LineList raw = {"997header",  Entry("163"), Entry("159"), Entry("102"),
                        Entry("163"), Entry("159"), Entry("159")};
  ProgramSettings s;
  s.HideGreenWaveInputs = 1;
  s.HideMonitorSwitching = 1;
  LineList out;
  EXPECT_EQ(entrylist::BuildEntryList(raw, static_cast<int64_t>(raw.size()), s, out), 2);
  EXPECT_EQ(out, LineList{Entry("102")});
}

TEST(EntryListTest, ReverseTurnsTheOrder) {
  LineList lines = {"a", "b", "c"};
  entrylist::ReverseLines(lines);
  EXPECT_EQ(lines, (LineList{"c", "b", "a"}));
}

// The good line is 29 characters: code 3, date 10, time 8, program 2, Tu 3, second 3. Each failing
// case breaks one separator, digit or width rule.
TEST(EntryListTest, LayoutCheck) {
  const std::string good = EntryLine("102").str();  // "10212.03.202410:20:3001000000"
  const struct {
    std::string line;
    bool passes;
  } cases[] = {
      {good, true},
      {good + "extra info", true},
      {good.substr(0, 22), true},   // program, "Tu" and second cut to "0"
      {good.substr(0, 21), false},  // ... and to nothing, which is no number
      {good.substr(0, 18), false},  // separators cut
      {"", false},
      {testutil::EntryLineBuilder("102", "12-03.2024").str(), false},
      {testutil::EntryLineBuilder("102", "12.03-2024").str(), false},
      {testutil::EntryLineBuilder("102", "12.03.2024", "10.20:30").str(), false},
      {testutil::EntryLineBuilder("102", "12.03.2024", "10:20.30").str(), false},
      {testutil::EntryLineBuilder("102", "1x.03.2024").str(), false},
      {testutil::EntryLineBuilder("102", "12.03.2024", "10:2x:30").str(), false},
      {testutil::EntryLineBuilder("102", "12.03.2024", "10:20:30", "0x").str(), false},
      {testutil::EntryLineBuilder("102", "12.03.2024", "10:20:30", "01", "0 0").str(), false},
      {EntryLine("abc").str(), true},  // the code is not part of the check
  };
  // U() makes the failing line readable in the message, since some lines are empty or cut.
  for (const auto& c : cases) EXPECT_EQ(entrylist::PassesLayoutCheck(c.line), c.passes) << U(c.line);
}

// 9999 marks a code that is not a number. 9998 marks a line that fails the layout check while the
// check is on. Without the check, "102short" still yields 102, and "ab" falls to 9999 because it
// has no three-digit code.
TEST(EntryListTest, GridEventCodeMarksBadLinesAndCodes) {
  const struct {
    std::string line;
    bool check;
    int32_t code;
  } cases[] = {
      {Entry("102"), true, 102}, {Entry("102"), false, 102}, {Entry("abc"), true, 9999}, {Entry("abc"), false, 9999},
      {"102short", true, 9998},  {"102short", false, 102},   {"ab", true, 9998},         {"ab", false, 9999},
  };
  for (const auto& c : cases) EXPECT_EQ(entrylist::GridEventCode(c.line, c.check), c.code) << c.line << c.check;
}

// DecodeRow fills nine texts, with the row number given as 7. The information columns are compared
// against a separate decoder fed the same line with code 102, so row[7] and row[8] must equal its
// whole texts.
TEST(EntryListTest, RowTextsFromTheLineAndTheDecoders) {
  decoding::EntryDecoder d;
  entrylist::RowTexts row;
  const std::string line = EntryLine("102").At(30, "123 info").str();
  entrylist::DecodeRow(d, line, 7, true, row);
  decoding::EntryDecoder ref;
  ref.DecodeRow(line, 102);
  EXPECT_EQ(row[0], "7");
  EXPECT_EQ(row[1], "12.03.2024");
  EXPECT_EQ(row[2], "10:20:30");
  EXPECT_EQ(row[3], "Netzausfall");
  EXPECT_EQ(row[4], " 01");
  EXPECT_EQ(row[5], "000");
  EXPECT_EQ(row[6], "000");
  EXPECT_EQ(row[7], ref.WholeInfoText1());
  EXPECT_EQ(row[8], ref.WholeInfoText2());
}

// Only code 191 takes column 6 from positions 30 to 32 instead of the second field. If the line
// ends before position 30, the text is empty. Code 192 keeps the line's own "000".
TEST(EntryListTest, CycleSecondOfCode191ComesFromPosition30) {
  decoding::EntryDecoder d;
  entrylist::RowTexts row;
  entrylist::DecodeRow(d, EntryLine("191").At(30, "042").str(), 1, true, row);
  EXPECT_EQ(row[6], "042");
  entrylist::DecodeRow(d, EntryLine("191").str(), 1, true, row);
  EXPECT_EQ(row[6], "") << "positions 30-32 past the end";
  entrylist::DecodeRow(d, EntryLine("192").At(30, "042").str(), 1, true, row);
  EXPECT_EQ(row[6], "000");
}

// A layout failure gives "Defekter Datensatz!". A non-numeric code gives the code error whether or
// not the check is on. Every column but the number and the event holds a single space.
TEST(EntryListTest, MarkerRowsShowOnlyNumberAndEventName) {
  const struct {
    std::string line;
    bool check;
    const char* event;
  } cases[] = {
      {"102 too short", true, "Defekter Datensatz!"},
      {Entry("x02"), true, "Fehlercode Ereignis fehlerhaft!"},
      {Entry("x02"), false, "Fehlercode Ereignis fehlerhaft!"},
  };
  for (const auto& c : cases) {
    decoding::EntryDecoder d;
    entrylist::RowTexts row;
    entrylist::DecodeRow(d, c.line, 3, c.check, row);
    EXPECT_EQ(row[0], "3");
    EXPECT_EQ(row[3], c.event) << c.line;
    for (size_t col : {1, 2, 4, 5, 6, 7, 8}) EXPECT_EQ(row[col], " ") << c.line << " column " << col;
  }
}

// With the check off, "10212.03.2024" is only 13 bytes long. The date is whole, fields past the
// end come out empty, and the program column shows its leading space with nothing after it.
TEST(EntryListTest, WithoutTheCheckAShortLineShowsItsCutFields) {
  decoding::EntryDecoder d;
  entrylist::RowTexts row;
  entrylist::DecodeRow(d, "10212.03.2024", 1, false, row);
  EXPECT_EQ(row[1], "12.03.2024");
  EXPECT_EQ(row[2], "");
  EXPECT_EQ(row[3], "Netzausfall");
  EXPECT_EQ(row[4], " ");
  EXPECT_EQ(row[5], "");
  EXPECT_EQ(row[6], "");
}

// The hidden part appears only when the second count is above zero.
TEST(EntryListTest, EntryCountText) {
  EXPECT_EQ(entrylist::EntryCountText(0, 0), QStringLiteral("0 Einträge"));
  EXPECT_EQ(entrylist::EntryCountText(1234, 0), QStringLiteral("1234 Einträge"));
  EXPECT_EQ(entrylist::EntryCountText(5, 2), QStringLiteral("5 Einträge + 2 ausgebl."));
}

}  // namespace

namespace {

// Bytes are read as cp1252, so \xdf becomes ß and \xe4 becomes ä. Exactly kMaxShownChars
// characters stay as they are. One more byte cuts the text to kMaxShownChars and appends U+2026,
// which gives kMaxShownChars+1 characters.
TEST(EntryListTest, ShownTextIsABoundedPrefix) {
  const std::string exact(entrylist::kMaxShownChars, '\xe4');
  const struct {
    std::string bytes;
    QString shown;
  } cases[] = {
      {"", QString()},
      {"Fu\xdfg\xe4nger", QString::fromUtf8("Fußgänger")},
      {exact, QString(static_cast<qsizetype>(entrylist::kMaxShownChars), QChar(0xe4))},
      {exact + "x", QString(static_cast<qsizetype>(entrylist::kMaxShownChars), QChar(0xe4)) + QChar(0x2026)},
      {std::string(10'000'000, 'a'),
       QString(static_cast<qsizetype>(entrylist::kMaxShownChars), QLatin1Char('a')) + QChar(0x2026)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(entrylist::ShownText(c.bytes), c.shown) << c.bytes.size();
    // The target starts longer than most texts, to show that AssignShownText replaces its content.
    // An empty input must leave it empty.
    QString reused = QStringLiteral("something longer than the text");
    entrylist::AssignShownText(reused, c.bytes);
    EXPECT_EQ(reused, c.shown) << c.bytes.size();
  }
}

}  // namespace
