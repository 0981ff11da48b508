// Print runs: pages of 30 rows, page texts, the page limit question, the
// front page's file information and the file-information values.
#include "workbench/core/printplan.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTemporaryDir>

#include "tests/common/testutil.h"

namespace {

using printplan::Sheet;

TEST(PrintPlanTest, ListPagesHoldThirtyRowsEach) {
  const struct {
    int rows;
    int pages;
  } cases[] = {{0, 0}, {-3, 0}, {1, 1}, {29, 1}, {30, 1}, {31, 2}, {45, 2}, {60, 2}, {61, 3}, {200, 7}, {100000, 3334}};
  for (const auto& c : cases) EXPECT_EQ(printplan::ListPageCount(c.rows), c.pages) << c.rows;
}

Sheet Front(const char* text) { return Sheet{true, 0, -1, QString::fromUtf8(text)}; }
Sheet List(int first, int last, const char* text) { return Sheet{false, first, last, QString::fromUtf8(text)}; }

TEST(PrintPlanTest, RunsPrintTheirSheetsInOrder) {
  const struct {
    const char* what;
    int rows;
    int pages;
    bool front;
    std::vector<Sheet> sheets;
  } cases[] = {
      {"45 rows with the front page",
       45,
       2,
       true,
       {Front("Seite 1 von 3"), List(1, 30, "Seite 2 von 3"), List(31, 45, "Seite 3 von 3")}},
      {"exactly 30 rows", 30, 1, true, {Front("Seite 1 von 2"), List(1, 30, "Seite 2 von 2")}},
      {"31 rows without the front page", 31, 2, false, {List(1, 30, "Seite 1 von 2"), List(31, 31, "Seite 2 von 2")}},
      {"fewer rows than a page", 3, 1, false, {List(1, 3, "Seite 1 von 1")}},
      {"five pages without the front page",
       150,
       5,
       false,
       {List(1, 30, "Seite 1 von 5"), List(31, 60, "Seite 2 von 5"), List(61, 90, "Seite 3 von 5"),
        List(91, 120, "Seite 4 von 5"), List(121, 150, "Seite 5 von 5")}},
      {"200 rows cut to 5 pages",
       200,
       5,
       true,
       {Front("Seite 1 von 6"), List(1, 30, "Seite 2 von 6"), List(31, 60, "Seite 3 von 6"),
        List(61, 90, "Seite 4 von 6"), List(91, 120, "Seite 5 von 6"), List(121, 150, "Seite 6 von 6")}},
      {"page limit 0: the front page alone", 10, 0, true, {Front("Seite 1 von 1")}},
  };
  for (const auto& c : cases) {
    const auto sheets = printplan::PlanRun(c.rows, c.pages, c.front);
    ASSERT_EQ(sheets.size(), c.sheets.size()) << c.what;
    for (size_t i = 0; i < sheets.size(); ++i) {
      EXPECT_EQ(sheets[i].frontPage, c.sheets[i].frontPage) << c.what << " sheet " << i;
      EXPECT_EQ(sheets[i].pageText, c.sheets[i].pageText) << c.what << " sheet " << i;
      if (!sheets[i].frontPage) {
        EXPECT_EQ(sheets[i].first, c.sheets[i].first) << c.what << " sheet " << i;
        EXPECT_EQ(sheets[i].last, c.sheets[i].last) << c.what << " sheet " << i;
      }
    }
  }
}

// The copies of a run come out as whole sets or sheet by sheet, first or
// last sheet first; the marked rows print their front page once.
TEST(PrintPlanTest, CopiesComeOutInTheChosenOrder) {
  // F: the front page, 2 and 3: the list pages.
  const std::vector<Sheet> withFront = printplan::PlanRun(40, 2, true);
  const std::vector<Sheet> withoutFront = printplan::PlanRun(40, 2, false);
  const std::vector<Sheet> frontAlone = printplan::PlanRun(10, 0, true);
  const struct {
    const char* what;
    const std::vector<Sheet>& run;
    printplan::CopyOrder order;
    std::vector<size_t> sheets;
  } cases[] = {
      {"one copy", withFront, {1, true, false, false}, {0, 1, 2}},
      {"whole sets", withFront, {2, true, false, false}, {0, 1, 2, 0, 1, 2}},
      {"sheet by sheet", withFront, {2, false, false, false}, {0, 0, 1, 1, 2, 2}},
      {"whole sets, last sheet first", withFront, {2, true, true, false}, {2, 1, 0, 2, 1, 0}},
      {"sheet by sheet, last sheet first", withFront, {3, false, true, false}, {2, 2, 2, 1, 1, 1, 0, 0, 0}},
      {"one copy, last sheet first", withFront, {1, false, true, false}, {2, 1, 0}},
      {"marked rows: the front page once, each list page twice in a row",
       withFront,
       {2, false, false, true},
       {0, 1, 1, 2, 2}},
      {"marked rows in whole sets", withFront, {2, true, false, true}, {0, 1, 2, 1, 2}},
      {"marked rows, last sheet first", withFront, {2, false, true, true}, {2, 2, 1, 1, 0}},
      {"no front page to print once", withoutFront, {2, false, false, true}, {0, 0, 1, 1}},
      {"the front page alone", frontAlone, {3, true, false, true}, {0}},
      {"no copies counts as one", withoutFront, {0, true, false, false}, {0, 1}},
  };
  for (const auto& c : cases) {
    const printplan::PaperOrder order(c.run, c.order);
    std::vector<size_t> sheets;
    for (size_t n = 0; n < order.count(); ++n) sheets.push_back(order.SheetAt(n));
    EXPECT_EQ(sheets, c.sheets) << c.what;
  }
  // A thousand copies of 3334 pages: each sheet found at once.
  const std::vector<Sheet> huge = printplan::PlanRun(100000, 3334, true);
  const printplan::PaperOrder bySheet(huge, {1000, false, true, false});
  EXPECT_EQ(bySheet.count(), 3335000u);
  EXPECT_EQ(bySheet.SheetAt(0), 3334u);
  EXPECT_EQ(bySheet.SheetAt(999), 3334u);
  EXPECT_EQ(bySheet.SheetAt(1000), 3333u);
  EXPECT_EQ(bySheet.SheetAt(3334999), 0u);
}

TEST(PrintPlanTest, PageLimitQuestionsNameTheLimit) {
  EXPECT_EQ(printplan::PageLimitQuestion(5, false),
            QStringLiteral("Der Ausdruck ergibt mehr Druckseiten als die\reingestellte Begrenzung in den "
                           "Programmeinstellungen.\rEs werden nur 5 Seite(n) gedruckt!"));
  EXPECT_EQ(printplan::PageLimitQuestion(12, true),
            QStringLiteral("Der Ausdruck ergibt mehr Druckseiten als die   \reingestellte Begrenzung in den "
                           "Programmeinstellungen.\rEs werden nur 12 Seiten gedruckt!"));
}

TEST(PrintPlanTest, PrintDateLineUsesDateAndTime) {
  const QRegularExpression form(QStringLiteral("^Druckdatum: \\d\\d\\.\\d\\d\\.\\d{4} / \\d\\d:\\d\\d:\\d\\d$"));
  EXPECT_TRUE(form.match(printplan::PrintDateLine(QStringLiteral(" / "))).hasMatch());
  EXPECT_TRUE(printplan::PrintDateLine(QStringLiteral("/ ")).contains(QRegularExpression(QStringLiteral("\\d/ \\d"))));
}

// A log opened from "Test.kvm" (4711 bytes): user log, every header field
// set, seven entries.
LogDocument OpenedLog() {
  const std::string header = std::string("997KVM-File - Do not Edit!   0") + "4.00" + "1234" + "V2.1.7" + "12.03.2024" +
                             "10:20:30" + "FL00000042" + "0000131072" + "0000065536" + "0000032768" + "REF0000007" +
                             "1";
  std::string data = header + "\r\n";
  // Seven entries that fill the file up to 4711 bytes.
  for (int i = 0; i < 7; ++i) {
    const size_t left = 4711 - data.size() - 2 * static_cast<size_t>(7 - i);
    data += "001" + std::string(left / static_cast<size_t>(7 - i) - 3, ' ') + "\r\n";
  }
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("Test.kvm"));
  EXPECT_TRUE(testutil::WriteFile(path, data));
  LogDocument log;
  EXPECT_EQ(log.Open(path, ProgramSettings()).status, logfile::LoadStatus::Loaded);
  EXPECT_EQ(log.FileSize(), 4711);
  EXPECT_EQ(log.EntryLines().size(), 7u);
  return log;
}

using Info = std::array<QString, printplan::kFrontInfoCount>;

TEST(PrintPlanTest, FrontPageInformation) {
  const QString kNone = QStringLiteral("Keine gültige Information");
  const QString kUnknown = QStringLiteral("Unbekannt");
  const QString kNotSaved = QStringLiteral("Daten noch nicht gespeichert");
  const struct {
    const char* what;
    std::function<void(LogDocument&)> change;
    Info expected;
  } cases[] = {
      {"user log from a file",
       [](LogDocument&) {},
       {"Userlog", "Test.kvm", "4711 Bytes", "12.03.2024 - 10:20:30", "V4.00", "1234", "V2.1.7", "FL00000042",
        "0000131072 Bytes", "32768 Bytes", "98304 Bytes", "7"}},
      {"master log, never saved",
       [](LogDocument& st) {
         st.SetLogType("2");
         st.ForgetListing();  // no file title
       },
       {"Masterlog", kNotSaved, kNotSaved, "12.03.2024 - 10:20:30", "V4.00", "1234", "V2.1.7", "FL00000042",
        "0000131072 Bytes", "32768 Bytes", "98304 Bytes", "7"}},
      {"terminal data: unknown, and no valid sizes",
       [](LogDocument& st) {
         st.SetLogType("3");
         st.Device().MemorySizeText = st.Device().UserLogSizeText = st.Device().MasterLogSizeText = "0000000000";
       },
       {"Terminalprogramm", "Test.kvm", "4711 Bytes", kUnknown, kUnknown, kUnknown, kUnknown, kUnknown, kUnknown, kNone,
        kNone, "7"}},
      {"terminal data with sizes",
       [](LogDocument& st) { st.SetLogType("3"); },
       {"Terminalprogramm", "Test.kvm", "4711 Bytes", kUnknown, kUnknown, kUnknown, kUnknown, kUnknown, kUnknown,
        kUnknown, kUnknown, "7"}},
      {"sizes that are not numbers count as 0",
       [](LogDocument& st) {
         st.SetLogType("7");
         st.Device().UserLogSizeText = "abc";
         st.Device().MasterLogSizeText = "";
       },
       {"", "Test.kvm", "4711 Bytes", "12.03.2024 - 10:20:30", "V4.00", "1234", "V2.1.7", "FL00000042",
        "0000131072 Bytes", kNone, kNone, "7"}},
      {"memory all used: free is 0",
       [](LogDocument& st) { st.Device().MemorySizeText = "98304"; },
       {"Userlog", "Test.kvm", "4711 Bytes", "12.03.2024 - 10:20:30", "V4.00", "1234", "V2.1.7", "FL00000042",
        "98304 Bytes", kNone, kNone, "7"}},
      {"sizes past 32 bits",
       [](LogDocument& st) {
         st.Device().MemorySizeText = "9000000000";
         st.Device().UserLogSizeText = "4000000000";
         st.Device().MasterLogSizeText = "1000000000";
       },
       {"Userlog", "Test.kvm", "4711 Bytes", "12.03.2024 - 10:20:30", "V4.00", "1234", "V2.1.7", "FL00000042",
        "9000000000 Bytes", "4000000000 Bytes", "5000000000 Bytes", "7"}},
  };
  for (const auto& c : cases) {
    LogDocument st = OpenedLog();
    c.change(st);
    const Info got = printplan::FrontPageInfo(st);
    for (size_t i = 0; i < got.size(); ++i)
      EXPECT_EQ(got[i], c.expected[i]) << c.what << ": " << printplan::FrontPageInfoCaptions()[i].toStdString();
  }
}

TEST(PrintPlanTest, LegendListsTheGroupStatesInOrder) {
  const auto& lines = printplan::LegendLines();
  ASSERT_EQ(lines.size(), 20u);
  EXPECT_EQ(lines.front(), QStringLiteral("- -  = Signalgruppe Aus"));
  EXPECT_EQ(lines[9], QStringLiteral("GB = Signalgruppe Grün &Gelbblinken"));
  EXPECT_EQ(lines[18], QStringLiteral("GP = Grün + Piltotton"));
  EXPECT_EQ(lines.back(), QStringLiteral("??  = Signalgruppe Farbbild Unbekannt"));
}

TEST(PrintPlanTest, SoftwareVersionText) {
  const struct {
    const char* stored;
    const char* shown;
  } cases[] = {{"T210", "Panel-PC Version 2.1.0"},
               {"T123", "Panel-PC Version 1.2.3"},
               {"0400", "V0400"},
               {"4.00", "V4.00"},
               {"t123", "Vt123"},
               {"T1", "Panel-PC Version 1.."},
               {"", "V"}};
  for (const auto& c : cases)
    EXPECT_EQ(printplan::SoftwareVersionText(c.stored), QString::fromUtf8(c.shown)) << c.stored;
}

QStringList Values(const LogDocument& st) {
  QStringList out;
  for (const auto& v : printplan::FileInfoValues(st)) out << v.value;
  return out;
}

TEST(PrintPlanTest, FileInformationValues) {
  LogDocument st = OpenedLog();
  QStringList captions;
  for (const auto& v : printplan::FileInfoValues(st)) captions << v.caption;
  EXPECT_EQ(
      captions,
      (QStringList{"Akt. Dateiname:", "Akt. Dateigröße:", "Ausgelesen am:", "Software:", "Serien Nr.:", "Firmware:",
                   "Speichergröße:", "Flash-Serial:", "Mem 1:", "Mem 2:", "Flash Referenz:", "Logtype:"}));
  EXPECT_EQ(Values(st),
            (QStringList{"Test", "4711 Bytes", "12.03.2024 - 10:20:30", "V4.00", "1234", "V2.1.7", "0000131072 Bytes",
                         "FL00000042", "0000065536 Bytes", "0000032768 Bytes", "REF0000007", "Userlog"}));

  st.SetLogType("3");
  const QString u = QStringLiteral("Unbekannt");
  EXPECT_EQ(Values(st), (QStringList{"Test", "4711 Bytes", u, u, u, u, u, u, u, u, u, "Terminalprogramm"}));

  const struct {
    const char* type;
    const char* shown;
  } types[] = {{"2", "Masterlog"}, {"1", "Userlog"}, {"", "Userlog"}, {"9", "Userlog"}};
  for (const auto& t : types) {
    st.SetLogType(t.type);
    EXPECT_EQ(Values(st).back(), QString::fromUtf8(t.shown)) << t.type;
  }

  LogDocument empty;
  EXPECT_EQ(Values(empty)[1], QStringLiteral("0 Bytes"));
  EXPECT_EQ(Values(empty)[6], QStringLiteral(" Bytes"));
  EXPECT_EQ(Values(empty)[2], QStringLiteral(" - "));
}

TEST(PrintPlanTest, HeaderTextsShowAsWindows1252) {
  LogDocument st = OpenedLog();
  st.Device().DeviceSerial = testutil::W("Ä12");
  EXPECT_EQ(printplan::FileInfoValues(st)[4].value, QStringLiteral("Ä12"));
  EXPECT_EQ(printplan::FrontPageInfo(st)[5], QStringLiteral("Ä12"));
}

}  // namespace
