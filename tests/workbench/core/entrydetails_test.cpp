// Entry details: pop-up items, telegram header, entry messages and the texts
// of the detail windows.
#include "workbench/core/entrydetails.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <set>

#include "tests/common/testutil.h"
#include "tests/decoding/line_builder.h"
#include "workbench/core/entrygridmodel.h"
#include "workbench/core/entrylist.h"

namespace {

namespace ed = entrydetails;
using testutil::EntryLine;
using testutil::W;

// Turns the visibility array into the set of items that are shown, checking indices 0 to
// kPopupItemCount - 1. Failures then compare item sets instead of flag arrays.
std::set<ed::PopupItem> Shown(const ed::PopupVisibility& v) {
  std::set<ed::PopupItem> out;
  for (int i = 0; i < ed::kPopupItemCount; ++i)
    if (v[static_cast<size_t>(i)]) out.insert(static_cast<ed::PopupItem>(i));
  return out;
}

// Joins the captions of the items, each followed by "; ", for failure messages; an empty set gives
// an empty string.
std::string Names(const std::set<ed::PopupItem>& items) {
  std::string out;
  for (auto i : items) out += ed::PopupCaption(i).toStdString() + "; ";
  return out;
}

// The start state must show exactly these four items; every other item begins hidden.
TEST(EntryDetailsTest, CaptionsAndStartState) {
  EXPECT_EQ(ed::PopupCaption(ed::MonitorStatusItem), QStringLiteral("Überwachungsstatus"));
  EXPECT_EQ(ed::PopupCaption(ed::InternalFaultCodesItem), QStringLiteral("Fehlercodes Störung Intern"));
  EXPECT_EQ(ed::PopupCaption(ed::ActiveGroupsItem), QStringLiteral("Info Gruppenstatus"));
  EXPECT_EQ(Shown(ed::InitialVisibility()),
            (std::set<ed::PopupItem>{ed::PrintMarkedItem, ed::SaveMarkedItem, ed::CopyEntryItem, ed::AllRedInfoItem}));
}

// Each case starts with only the TTL status item shown. A count of zero or below must hide that
// item as well. A positive count must add the two marked-row items and leave TTL status as it was.
TEST(EntryDetailsTest, MousePressWithoutEntriesHidesEveryItem) {
  struct Case {
    int32_t entryCount;
    std::set<ed::PopupItem> expected;
  };
  // The case with -1 shows that any count that is not above zero counts as having no entries.
  const Case cases[] = {
      {0, {}},
      {-1, {}},
      // With entries: the marked-row items show, the others keep their state.
      {1, {ed::PrintMarkedItem, ed::SaveMarkedItem, ed::TtlStatusItem}},
      {5, {ed::PrintMarkedItem, ed::SaveMarkedItem, ed::TtlStatusItem}},
  };
  for (const Case& c : cases) {
    ed::PopupVisibility v{};
    v.fill(false);
    v[ed::TtlStatusItem] = true;
    ed::ApplyMousePress(v, c.entryCount);
    EXPECT_EQ(Shown(v), c.expected) << c.entryCount << ": " << Names(Shown(v));
  }
}

TEST(EntryDetailsTest, GridClickOffersTheItemsOfTheEvent) {
  struct Case {
    std::string code;
    std::string eventName;  // UTF-8
    std::string info1;
    uint8_t telegram;
    std::set<ed::PopupItem> expected;
  };
  const auto show = ed::ShowEntryItem;
  // A telegram value of 1 adds the copy item. Names that start with "Unbekanntes Ereignis" and the
  // "Fehlercode Ereignis fehlerhaft!" name offer the faulty-entry item in place of the show item.
  // The other event names add their own detail item next to the show item.
  const Case cases[] = {
      {"102", "Netzausfall", "", 0, {show}},
      {"102", "Netzausfall", "", 1, {show, ed::CopyEntryItem}},
      {"050", "Unbekanntes Ereignis (50)", "", 0, {ed::ShowFaultyEntryItem}},
      {"050", "Unbekanntes Ereignis (50)", "", 1, {ed::ShowFaultyEntryItem, ed::CopyEntryItem}},
      {"abc", "Fehlercode Ereignis fehlerhaft!", "", 0, {ed::ShowFaultyEntryItem}},
      // A shorter name is no unknown event; the comparisons are case-sensitive.
      {"102", "Unbekanntes Ereigni", "", 0, {show}},
      {"102", "unbekanntes Ereignis (7)", "", 0, {show}},
      {"102", "Defekter Datensatz!", "", 0, {show}},
      {"173", "TTL-Status", "", 0, {show, ed::TtlStatusItem}},
      {"179", "TTL-Status", "", 0, {show, ed::TtlStatusItem}},
      {"178", "Überwachungsstatus", "", 0, {show, ed::MonitorStatusItem}},
      {"234", "Allrotinformation", "", 0, {show, ed::AllRedInfoItem}},
      {"027", "Störung Intern", "Fehlercode: 027", 0, {show, ed::InternalFaultCodesItem}},
      {"176", "Gruppenstatus", "", 0, {show, ed::ActiveGroupsItem}},
      {"025", "Status bei Ausfall  (Gruppe 1 - 4)", "", 0, {show, ed::GroupStateLegendItem}},
      {"030", "Status letzter Umlauf, Gruppe 1 - 4", "", 0, {show, ed::GroupStateLegendItem}},
      {"186", "Gruppenstatus (Gruppe 1 - 4)", "", 1, {show, ed::CopyEntryItem, ed::GroupStateLegendItem}},
  };
  for (const Case& c : cases) {
    ed::PopupVisibility v{};
    v.fill(true);  // every click starts from the same items
    // With every item shown except PrintMarked, the expected sets prove two things: all items
    // other than the marked-row pair are computed again from the click, and PrintMarked stays
    // hidden while SaveMarked stays shown.
    v[ed::PrintMarkedItem] = false;
    ed::DetailValues values;
    // The digits go at column 30, just after the 29 characters of the fixed entry fields, as the
    // EntryMessages cases show.
    const std::string line = EntryLine(c.code).At(30, "1010101010").str();
    ed::ApplyGridClick(v, line, W(c.eventName), c.info1, c.telegram, values);
    std::set<ed::PopupItem> expected = c.expected;
    expected.insert(ed::SaveMarkedItem);  // the marked-row items stay as they were
    EXPECT_EQ(Shown(v), expected) << c.code << " " << c.eventName << ": " << Names(Shown(v));
  }
}

// The stored code is the text after "Fehlercode: " in the info column; each of the six known codes
// must come back unchanged.
TEST(EntryDetailsTest, InternalFaultCodeComesFromTheInformationColumn) {
  ed::DetailValues values;
  ed::PopupVisibility v{};
  const std::string name = W("Störung Intern");
  for (const char* code : {"026", "027", "028", "031", "032", "109"}) {
    ed::ApplyGridClick(v, EntryLine(code).str(), name, std::string("Fehlercode: ") + code, 0, values);
    EXPECT_EQ(values.InternalFaultCode, code);
  }
  // Other entries leave it.
  ed::ApplyGridClick(v, EntryLine("102").str(), "Netzausfall", "", 0, values);
  EXPECT_EQ(values.InternalFaultCode, "109");
  // An internal fault whose column names no known code leaves no other
  // entry's code behind.
  ed::ApplyGridClick(v, EntryLine(" 26").str(), name, "Fehlercode:  26", 0, values);
  EXPECT_EQ(values.InternalFaultCode, "");
  EXPECT_TRUE(v[ed::InternalFaultCodesItem]);
}

// "029" lies between known codes but, like the empty code, has no text; the group flag meaning
// uses "\r" as its line break.
TEST(EntryDetailsTest, InternalFaultTexts) {
  const std::pair<const char*, QString> cases[] = {
      {"026", QStringLiteral("Anlage Datenverlust")},
      {"027", QStringLiteral("Ausgelöst durch Speicherüberwachung")},
      {"028", QStringLiteral("Anlagenkennung ungültig")},
      {"031", QStringLiteral("Anlage Datenverlust - Grundwerte vorgesetzt")},
      {"032", QStringLiteral("Ausgelöst durch Speicherüberwachung")},
      {"109", QStringLiteral("Datenverlust wegen Softwarewechsel")},
      {"", QString()},
      {"029", QString()},
  };
  for (const auto& [code, text] : cases) EXPECT_EQ(ed::InternalFaultText(code), text) << code;
  EXPECT_EQ(ed::GroupFlagMeaning(), QStringLiteral("0 = Gruppe deaktiviert\r1 = Gruppe aktiv"));
}

// The standard header pads the event and both info captions with 26 blanks. Telegram values 0 and
// 2 both give it; only 1 switches to the telegram header.
TEST(EntryDetailsTest, TelegramHeader) {
  const QString blanks(26, QLatin1Char(' '));
  const QStringList standard = {"Nr.",
                                "  Datum",
                                "  Uhrzeit",
                                blanks + "Ereignis",
                                "Prg.",
                                " Tu",
                                "Sek.",
                                blanks + "Information (1)",
                                blanks + "Information (2)"};
  const std::string info(80, 'x');
  // Code 173 with an 80-character info text (40 'a' then 40 'b') at column 30 and a "V4.2"
  // trailer.
  const std::string line = EntryLine("173").At(30, std::string(40, 'a') + std::string(40, 'b')).Trailer("V4.2").str();
  struct Case {
    std::string line;
    std::string cpu;
    uint8_t telegram;
    QStringList expected;
  };
  const Case cases[] = {
      {line, "V4.2", 0, standard},
      {line, "V4.2", 2, standard},
      {line,
       "V4.2",
       1,
       {"Nr.", "12.03.2024", "10:20:30", "Ereignis [173 ] - CPU Verison: V4.2", "Prg.", " Tu", "Sek.",
        QString(40, QLatin1Char('a')), QString(40, QLatin1Char('b'))}},
      // Without a trailer the event column ends after the bracket; short
      // lines give short or empty fields.
      {EntryLine("173").At(30, "Ä1").str(),
       "",
       1,
       {"Nr.", "12.03.2024", "10:20:30", "Ereignis [173 ]", "Prg.", " Tu", "Sek.", QStringLiteral("Ä1"), ""}},
      {"17", "", 1, {"Nr.", "", "", "Ereignis [17 ]", "Prg.", " Tu", "Sek.", "", ""}},
  };
  for (const Case& c : cases) {
    const auto h = ed::GridHeaderTexts(c.line, c.cpu, c.telegram);
    // Only the nine grid columns are compared, indexed 0 to 8.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(h[static_cast<size_t>(i)], c.expected[i]) << c.line << " column " << i;
  }
}

// The header change signal must cover horizontal columns 0 to 8 and fire once per real change;
// setting identical texts again must not fire it.
TEST(EntryDetailsTest, GridModelShowsTheTelegramHeaderUntilItsRowsAreReset) {
  const LineList lines = {EntryLine("173").Trailer("V4.2").str()};
  EntryGridModel m(&lines);
  int changes = 0;
  QObject::connect(&m, &QAbstractItemModel::headerDataChanged, [&changes](Qt::Orientation o, int first, int last) {
    EXPECT_EQ(o, Qt::Horizontal);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 8);
    ++changes;
  });
  m.ShowLines(1, true, 0);
  const auto telegram = ed::GridHeaderTexts(lines[0], "V4.2", 1);
  m.SetHeaderTexts(telegram);
  EXPECT_EQ(changes, 1);
  m.SetHeaderTexts(telegram);  // no change, no signal
  EXPECT_EQ(changes, 1);
  for (int c = 0; c < 9; ++c)
    EXPECT_EQ(m.headerData(c, Qt::Horizontal).toString().toStdString(), telegram[size_t(c)].toStdString());
  // Emptied rows come with the standard header.
  m.ShowEmptyRows(EntryGridModel::kEmptyRows);
  for (int c = 0; c < 9; ++c)
    EXPECT_EQ(m.headerData(c, Qt::Horizontal).toString(), EntryGridModel::ColumnHeaders()[size_t(c)]);
}

TEST(EntryDetailsTest, EntryMessages) {
  // 29 fixed characters plus "Zusatz ä" (8) plus the trailer shown as "^C123^" (6) gives 43. So
  // "ä" counts as one character, not as its two UTF-8 bytes.
  const std::string full = EntryLine("102").At(30, "Zusatz ä").Trailer("C123").str();  // 43 characters
  const QString fullText = QString::fromUtf8(
      "10212.03.202410:20:30"
      "01000000Zusatz ä^C123^");
  const std::string short29 = EntryLine("102").str();
  struct Case {
    std::string line;
    std::string cpu;
    uint8_t info;
    QString entry;
    QString faulty;
  };
  // With info 0, both messages give a title, a blank line, the whole line and the CPU version.
  // Info 1 adds the length and the payload (everything from column 30) to the entry message, but
  // only the length to the faulty message. An empty CPU shows "Unbekannt". An empty line reads
  // "Leerer Datensatz" only in the faulty message.
  const Case cases[] = {
      {full, "C123", 0, "Information Eintrag:\r\r" + fullText + "\rErzeugt von CPU-Version: C123",
       "Information Fehleintrag:\r\r" + fullText + "\rErzeugt von CPU-Version: C123"},
      {full, "C123", 1,
       "Information Eintrag:\r\r" + fullText +
           QString::fromUtf8("\r\rTelegrammlänge: 43\rNutzdaten: Zusatz ä^C123^\rErzeugt von CPU-Version: C123"),
       "Information Fehleintrag:\r\r" + fullText +
           QString::fromUtf8("\rTelegrammlänge: 43\rErzeugt von CPU-Version: C123")},
      {short29, "", 1,
       QString::fromUtf8("Information Eintrag:\r\r10212.03.202410:20:3001000000\r\rTelegrammlänge: 29\rNutzdaten: "
                         "\rErzeugt von CPU-Version: Unbekannt"),
       QString::fromUtf8("Information Fehleintrag:\r\r10212.03.202410:20:3001000000\rTelegrammlänge: 29\r"
                         "Erzeugt von CPU-Version: Unbekannt")},
      {"", "", 0, "Information Eintrag:\r\r\rErzeugt von CPU-Version: Unbekannt",
       "Information Fehleintrag:\r\rLeerer Datensatz\rErzeugt von CPU-Version: Unbekannt"},
      {"", "", 1,
       QString::fromUtf8("Information Eintrag:\r\r\r\rTelegrammlänge: 0\rNutzdaten: \rErzeugt von CPU-Version: "
                         "Unbekannt"),
       QString::fromUtf8("Information Fehleintrag:\r\rLeerer Datensatz\rTelegrammlänge: 0\rErzeugt von CPU-Version: "
                         "Unbekannt")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ed::EntryMessage(c.line, c.cpu, c.info).toStdString(), c.entry.toStdString());
    EXPECT_EQ(ed::FaultyEntryMessage(c.line, c.cpu, c.info).toStdString(), c.faulty.toStdString());
  }
}

// 10,000,000 'V's after the 29 fixed characters are reported as length 10000029. The shown line is
// cut to kMaxShownChars characters (29 fixed plus kMaxShownChars - 29 'V's) followed by an
// ellipsis. The payload is cut to kMaxShownChars 'V's followed by an ellipsis.
TEST(EntryDetailsTest, BoxesOfAHugeLineShowABoundedPrefix) {
  const std::string line = EntryLine("504").At(30, std::string(10'000'000, 'V')).str();
  const auto vs = [](size_t n) { return std::string(n, 'V'); };
  const std::string cut = "50412.03.202410:20:3001000000" + vs(entrylist::kMaxShownChars - 29) + "\u2026";
  EXPECT_EQ(ed::EntryMessage(line, "", 1).toStdString(),
            "Information Eintrag:\r\r" + cut + "\r\rTelegramml\u00e4nge: 10000029\rNutzdaten: " +
                vs(entrylist::kMaxShownChars) + "\u2026\rErzeugt von CPU-Version: Unbekannt");
  EXPECT_EQ(
      ed::FaultyEntryMessage(line, "", 1).toStdString(),
      "Information Fehleintrag:\r\r" + cut + "\rTelegramml\u00e4nge: 10000029\rErzeugt von CPU-Version: Unbekannt");
}

TEST(EntryDetailsTest, CommandsCopyTheirFields) {
  ed::DetailValues d;
  // From info "10100000TW1122334455", the TTL bits and the monitor digits take the first 8
  // characters, "TW" right after them sets the model flag, and the all-red flags take the first 16
  // characters.
  const std::string line = EntryLine("173").At(30, "10100000TW1122334455").str();
  ed::TakeTtlValues(d, line);
  EXPECT_TRUE(d.TtlModelFlag);
  EXPECT_EQ(d.TtlInputBits, (std::array<std::string, 8>{"1", "0", "1", "0", "0", "0", "0", "0"}));
  ed::TakeMonitorStatus(d, line);
  EXPECT_EQ(d.MonitorStatusDigits, "10100000");
  ed::TakeAllRedFlags(d, line);
  EXPECT_EQ(d.AllRedFlags, "10100000TW112233");
  // Short lines give short copies; "tw" or a lone "T" is no TW 2.
  const std::string shortLine = EntryLine("173").At(30, "101").str();
  ed::TakeTtlValues(d, shortLine);
  EXPECT_FALSE(d.TtlModelFlag);
  EXPECT_EQ(d.TtlInputBits, (std::array<std::string, 8>{"1", "0", "1", "", "", "", "", ""}));
  // The "TW" check is case-sensitive and needs both letters, so "tw" and a lone "T" both leave the
  // flag false.
  ed::TakeTtlValues(d, EntryLine("173").At(30, "00000000tw").str());
  EXPECT_FALSE(d.TtlModelFlag);
  ed::TakeTtlValues(d, EntryLine("173").At(30, "00000000T").str());
  EXPECT_FALSE(d.TtlModelFlag);
  ed::TakeMonitorStatus(d, shortLine);
  EXPECT_EQ(d.MonitorStatusDigits, "101");
  ed::TakeAllRedFlags(d, shortLine);
  EXPECT_EQ(d.AllRedFlags, "101");
}

// Splits up to eight characters into one-character strings; missing positions stay empty, matching
// what TakeTtlValues gives for a short line.
std::array<std::string, 8> Bits(std::string_view s) {
  std::array<std::string, 8> b;
  for (size_t i = 0; i < 8 && i < s.size(); ++i) b[i] = std::string(1, s[i]);
  return b;
}

// '1' reads Close; '0', a blank and a missing bit read Open. Bits 1 and 2 share one meaning: 0/1
// puts "QVL 24" on bit 2, 1/0 puts "QVL 12" on bit 1, and 0/0 puts "QVL 48" on bit 1, while the
// other bit of the pair shows "--".
TEST(EntryDetailsTest, TtlRows) {
  struct Case {
    std::string bits;
    bool model;
    std::array<const char*, 8> states;
    std::array<const char*, 8> meanings;
  };
  const Case cases[] = {
      {"10100000",
       false,
       {"Close", "Open", "Close", "Open", "Open", "Open", "Open", "Open"},
       {"(Funkuhr gesteckt)", "--", "(Anlagentyp QVL 24)", "(Programmierung. Sisi Intern)",
        "(Überlast / Kurzschluss Aktiviert)", "(Unterlast Aktiviert)", "(Epromtyp Standard)", "(Überwachung < 100mS)"}},
      {"01011111",
       false,
       {"Open", "Close", "Open", "Close", "Close", "Close", "Close", "Close"},
       {"(Funkuhr nicht gesteckt)", "(Anlagentyp QVL 12)", "--", "(Programmierung Sisi Extern)",
        "(Überlast / Kurzschluss Deaktiviert)", "(Unterlast Deaktiviert)", "(Epromtyp S-Type)",
        "(Überwachung Standard)"}},
      // Blanks and missing bits count as not set.
      {"0 ",
       false,
       {"Open", "Open", "Open", "Open", "Open", "Open", "Open", "Open"},
       {"(Funkuhr nicht gesteckt)", "(Anlagentyp QVL 48)", "--", "(Programmierung. Sisi Intern)",
        "(Überlast / Kurzschluss Aktiviert)", "(Unterlast Aktiviert)", "(Epromtyp Standard)", "(Überwachung < 100mS)"}},
      // A TW 2: only inputs 0 and 7 have a meaning.
      {"11111111",
       true,
       {"Close", "Close", "Close", "Close", "Close", "Close", "Close", "Close"},
       {"(Zählrellais löschen bei Fussgänger Grün)", "", "", "", "", "", "", "(Überwachung Standard)"}},
      {"00000000",
       true,
       {"Open", "Open", "Open", "Open", "Open", "Open", "Open", "Open"},
       {"(Zählrellais Impuls für 2 Sekunden)", "", "", "", "", "", "", "(Überwachung < 100mS)"}},
  };
  for (const Case& c : cases) {
    const auto rows = ed::TtlRows(Bits(c.bits), c.model);
    for (size_t i = 0; i < 8; ++i) {
      EXPECT_EQ(rows[i].state, QString::fromUtf8(c.states[i])) << c.bits << " B" << i;
      EXPECT_EQ(rows[i].meaning, QString::fromUtf8(c.meanings[i])) << c.bits << " B" << i;
    }
  }
}

// Only the monitor caption at index 5 and the display order are checked; the order is compared as
// a whole against the array given.
TEST(EntryDetailsTest, MonitorStatus) {
  EXPECT_EQ(ed::MonitorCaptions()[5], QStringLiteral("Gelb Satus"));
  EXPECT_EQ(ed::MonitorDisplayOrder(), (std::array<int, 8>{1, 5, 2, 6, 3, 7, 4, 8}));
  // Every position gets its text; one without a decimal digit (a letter, a
  // blank, a sign, a character past the end of the line) reads "Unbekannt".
  struct Case {
    std::string digits;
    QStringList texts;
  };
  const QString u = QStringLiteral("Unbekannt");
  // Digit 0 reads "Ein", 1 "Aus", 2 "Permanent Aus", and any other character "Unbekannt" (3 and 9
  // included). Decoding works on bytes: in "0ä1" the two UTF-8 bytes of "ä" fill positions 1 and
  // 2, so the "1" lands at position 3.
  const Case cases[] = {
      {"01239012", {"Ein", "Aus", "Permanent Aus", "Unbekannt", "Unbekannt", "Ein", "Aus", "Permanent Aus"}},
      {"01A00000", {"Ein", "Aus", u, "Ein", "Ein", "Ein", "Ein", "Ein"}},
      {" 0000002", {u, "Ein", "Ein", "Ein", "Ein", "Ein", "Ein", "Permanent Aus"}},
      {"0+-1Z2a1", {"Ein", u, u, "Aus", u, "Permanent Aus", u, "Aus"}},
      {W("0ä1"), {"Ein", u, "Aus", u, u, u, u, u}},
      // A line that ends before position 37.
      {"0000", {"Ein", "Ein", "Ein", "Ein", u, u, u, u}},
      {"", {u, u, u, u, u, u, u, u}},
  };
  for (const Case& c : cases) {
    const std::array<QString, 8> s = ed::DecodeMonitorStatus(c.digits);
    EXPECT_EQ(QStringList(s.begin(), s.end()), c.texts) << c.digits;
  }
}

TEST(EntryDetailsTest, AllRedValues) {
  EXPECT_EQ(ed::AllRedCaptions()[0], QStringLiteral("Allrot an Tastatur möglich:"));
  EXPECT_EQ(ed::AllRedCaptions()[1], QStringLiteral("Kleinstes freigegebenes Programm mir Allrot"));
  EXPECT_EQ(ed::AllRedCaptions()[7], QStringLiteral("Allrot in Programm 6:"));
  EXPECT_EQ(ed::AllRedCaptions()[8], QStringLiteral("Allrot im Programm möglich:"));
  EXPECT_EQ(ed::AllRedCaptions()[9], QStringLiteral("Kleinstes freigegebenes Programm ohne Dauergrün"));
  EXPECT_EQ(ed::AllRedCaptions()[10], QStringLiteral("Dauergrün in Programm 1:"));
  EXPECT_EQ(ed::AllRedCaptions()[15], QStringLiteral("Dauergrün in Programm 6:"));
  struct Case {
    std::string flags;
    QStringList values;
  };
  // Positions 0 and 2 to 8 read '1' as "Ja". Positions 1 and 9 show the character itself as a
  // program number. Positions 10 to 15 are inverted: '0' reads "Ja" and '1' reads "Nein". A
  // missing flag reads "Nein" at every yes/no position, even the inverted ones, and gives an empty
  // program number.
  const Case cases[] = {
      {"1310101014000000",
       {"Ja", "3", "Ja", "Nein", "Ja", "Nein", "Ja", "Nein", "Ja", "4", "Ja", "Ja", "Ja", "Ja", "Ja", "Ja"}},
      {"0201010102111111",
       {"Nein", "2", "Nein", "Ja", "Nein", "Ja", "Nein", "Ja", "Nein", "2", "Nein", "Nein", "Nein", "Nein", "Nein",
        "Nein"}},
      // Missing flags show "Nein" and an empty program number.
      {"1",
       {"Ja", "", "Nein", "Nein", "Nein", "Nein", "Nein", "Nein", "Nein", "", "Nein", "Nein", "Nein", "Nein", "Nein",
        "Nein"}},
  };
  for (const Case& c : cases) {
    const auto v = ed::AllRedValues(c.flags);
    EXPECT_EQ(QStringList(v.begin(), v.end()), c.values) << c.flags;
  }
}

// Entries 6 and 10 share the abbreviation "GB" but have different meanings. Entry 19 is the
// fallback for an unknown colour pattern.
TEST(EntryDetailsTest, LegendEntries) {
  const auto& e = ed::LegendEntries();
  EXPECT_EQ(e[0].first, QStringLiteral("- - "));
  EXPECT_EQ(e[0].second, QStringLiteral("= Signalgruppe Aus"));
  EXPECT_EQ(e[6], std::make_pair(QStringLiteral("GB"), QStringLiteral("= Gelbblinken")));
  EXPECT_EQ(e[10], std::make_pair(QStringLiteral("GB"), QStringLiteral("= Grün + Gelbblinken")));
  EXPECT_EQ(e[18], std::make_pair(QStringLiteral("GP"), QStringLiteral("= Grün + Piltotton")));
  EXPECT_EQ(e[19], std::make_pair(QStringLiteral("??"), QStringLiteral("= Unbekanntes Farbbild")));
}

}  // namespace
