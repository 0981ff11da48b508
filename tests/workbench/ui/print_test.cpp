// Printing the whole list and the marked rows: dialogs, page limit, copies,
// page texts and cell texts, the front page, and the sheets on paper (PDF),
// through the tests' print target.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QItemSelectionModel>
#include <QMenu>
#include <QRegularExpression>
#include <QTableView>
#include <QToolButton>
#include <functional>

#include "tests/common/controls.h"
#include "tests/common/fileinfo_peer.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/ui/scriptedprint.h"
#include "tests/workbench/ui/log_fixture.h"
#include "tests/workbench/ui/print_fixture.h"
#include "workbench/core/entrylist.h"
#include "workbench/ui/fileinfo.h"
#include "workbench/ui/logprinter.h"
#include "workbench/ui/printlayouts.h"

namespace {

using testutil::Control;

using logtest::CrLf;
using logtest::Header;
using printtest::LogOf;
using printtest::PdfPageCount;
using printtest::PrintCommand;
using printtest::PrintCommands;
using testutil::EntryLineBuilder;

// The text every cancelled job ends with; the tests compare it against dialogs.texts(), whether
// the print dialog or the page-limit question was cancelled or the printer could not print.
const QString kCancelled = QStringLiteral("Druckauftrag abgebrochen!");
// The refusal when there is nothing to print; it comes as an Error dialog both without a log and
// when the grid holds no entry.
const QString kEmpty = QStringLiteral("Leere Liste kann nicht gedruckt werden!");
// The question shown when Settings.AskPrintLegend is 1; answering No leaves the front page out and
// the list pages then count from 1.
const QString kLegendQuestion = QStringLiteral("Legende mit ausdrucken?");

// Adds to the main-window fixture a scripted print target that keeps the printed sheets, the
// proposed copies, the job titles and the ended jobs, plus helpers that open a log of a given
// length, read page texts and cells from those sheets, and mark grid rows.
class PrintTest : public logtest::MainWindowFixture {
 protected:
  // Writes LogOf(entries) with CrLf line ends as Liste.kvm and opens it. A failed ASSERT_EQ only
  // leaves this helper, so the calling test carries on.
  void OpenLog(int entries) {
    Open(Write(QStringLiteral("Liste.kvm"), CrLf(LogOf(entries))));
    // Clearing the dialogs after opening means later checks see only what the print command itself
    // showed.
    ASSERT_EQ(Doc().EntryLines().size(), static_cast<size_t>(entries));
    dialogs.shown.clear();
  }
  // The page texts of the printed sheets, "F" marking the front page.
  QStringList PageTexts() const {
    QStringList out;
    // Sheets come in the order the target received them, so copies and page ranges show up as
    // repeats or gaps in this list. Only the front page has a LegendHeading field, which is why it
    // alone gets the "F " mark.
    for (const ReportSheet& s : printer.sheets)
      out << (s.field(QStringLiteral("LegendHeading")) ? QStringLiteral("F ") : QString()) +
                 s.field(QStringLiteral("RepLabel6"))->text;
    return out;
  }
  // r and c are 0-based; the tests treat rows 0 to 29 as one list page and columns 0 to 8 as the
  // grid's nine columns, with column 0 holding "Nr.".
  static QString CellOf(const ReportSheet& s, int r, int c) {
    return s.field(ListPageLayout::CellFieldName(r, c))->text;
  }
  // Grid rows (1-based) as the grid shows them, column 2 (the time).
  QString GridTime(int row) const { return Cell(row - 1, 2); }
  // top and bottom are 1-based and inclusive, so SelectGridRows(5, 7) selects model rows 4 to 6
  // over columns 0 to 8. ClearAndSelect with Rows replaces any earlier marking with whole rows.
  void SelectGridRows(int top, int bottom) {
    QAbstractItemModel* m = Grid()->model();
    Grid()->selectionModel()->select(QItemSelection(m->index(top - 1, 0), m->index(bottom - 1, 8)),
                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }

  // dialogs belongs to the base fixture and so exists before this member is built. Without a file
  // path the sheets are only kept; the paper test builds a second target with a PDF path, and the
  // sheets then go to that one.
  ScriptedPrintTarget printer{dialogs};
};

// 45 rows at 30 per list page give two list pages (rows 1 to 30 and 31 to 45) plus the front page,
// so 3 sheets, "von 3".
TEST_F(PrintTest, FortyFiveRowsPrintTheFrontPageAndTwoListPages) {
  OpenLog(45);
  Control<QToolButton>(*f, "SpeedButton6")->click();
  // No dialog at all: with the fixture's settings neither the legend question nor the page limit
  // comes up.
  EXPECT_TRUE(dialogs.shown.empty()) << dialogs.texts().join(QStringLiteral("|")).toStdString();
  EXPECT_EQ(PageTexts(), (QStringList{"F Seite 1 von 3", "Seite 2 von 3", "Seite 3 von 3"}));
  ASSERT_EQ(printer.sheets.size(), 3u);
  const ReportSheet& page2 = printer.sheets[1];
  const ReportSheet& page3 = printer.sheets[2];
  // Row 1 and row 30 on the first list page, rows 31 to 45 on the second,
  // every cell as the grid shows it.
  for (int c = 0; c < 9; ++c) {
    EXPECT_EQ(CellOf(page2, 0, c), Cell(0, c)) << c;
    EXPECT_EQ(CellOf(page2, 29, c), Cell(29, c)) << c;
    EXPECT_EQ(CellOf(page3, 0, c), Cell(30, c)) << c;
    EXPECT_EQ(CellOf(page3, 14, c), Cell(44, c)) << c;
  }
  // Column "Nr." numbers the rows across pages, so the first row of the second list page is 31.
  EXPECT_EQ(CellOf(page3, 0, 0), QStringLiteral("31"));
  EXPECT_FALSE(CellOf(page3, 0, 3).isEmpty());
  // Row index 15 on page 3 would be the 46th row; every cell there must stay blank rather than
  // keep text.
  for (int c = 0; c < 9; ++c) EXPECT_TRUE(CellOf(page3, 15, c).isEmpty()) << c;
  EXPECT_EQ(page2.field(QStringLiteral("RepLabel1"))->text,
            QStringLiteral("Auswertung Ablaufchronistik QVL 12 / 24 / 48 / TW 2 - Version 4.00"));
  // The print date depends on the clock, so only the shape of the label is checked.
  EXPECT_TRUE(page2.field(QStringLiteral("RepLabel5"))->text.startsWith(QStringLiteral("Druckdatum: ")));
  EXPECT_TRUE(page2.field(QStringLiteral("RepLabel5"))->text.contains(QStringLiteral(" / ")));
  EXPECT_EQ(page2.field(QStringLiteral("RepLabel7"))->text, QStringLiteral("Nr."));
  EXPECT_EQ(page2.field(QStringLiteral("RepLabel15"))->text, QStringLiteral("Information (2)"));
  // All three sheets belong to one job, ended once.
  EXPECT_EQ(printer.jobsEnded, 1);
}

// The page limit bounds list pages only: 61 rows need exactly 3 list pages under a limit of 3, so
// no question and 4 sheets. 200 rows need 7 list pages; under a limit of 5, Yes prints 5 × 30 =
// 150 rows plus the front page, and Abort prints nothing.
TEST_F(PrintTest, RowCountsAndPageLimit) {
  const struct {
    int rows;
    int maxPages;
    std::optional<MsgResult> limitAnswer;  // the limit question, when it comes
    QStringList pages;
    QString lastRowNumber;  // column "Nr." of the last printed row
  } cases[] = {
      {30, 5, {}, {"F Seite 1 von 2", "Seite 2 von 2"}, "30"},
      {31, 5, {}, {"F Seite 1 von 3", "Seite 2 von 3", "Seite 3 von 3"}, "31"},
      {200,
       5,
       MsgResult::Yes,
       {"F Seite 1 von 6", "Seite 2 von 6", "Seite 3 von 6", "Seite 4 von 6", "Seite 5 von 6", "Seite 6 von 6"},
       "150"},
      {200, 5, MsgResult::Abort, {}, ""},
      {61, 3, {}, {"F Seite 1 von 4", "Seite 2 von 4", "Seite 3 von 4", "Seite 4 von 4"}, "61"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rows);
    // The fixture lives through all cases, so sheets from the previous case are dropped first.
    printer.sheets.clear();
    OpenLog(c.rows);
    State().Settings.MaxPrintPages = c.maxPages;
    // The answer is queued before the click and taken when the limit question comes.
    if (c.limitAnswer) dialogs.answer(*c.limitAnswer);
    Control<QToolButton>(*f, "SpeedButton6")->click();
    EXPECT_EQ(PageTexts(), c.pages);
    if (c.limitAnswer) {
      ASSERT_FALSE(dialogs.shown.empty());
      // The message breaks its lines with \r and says "Seite(n)"; the marked-rows message checked
      // further down is worded differently.
      EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Der Ausdruck ergibt mehr Druckseiten als die\reingestellte "
                                                      "Begrenzung in den Programmeinstellungen.\rEs werden nur 5 "
                                                      "Seite(n) gedruckt!"));
      EXPECT_EQ(dialogs.shown[0].buttons, MsgButtons::YesAbort);
      EXPECT_EQ(dialogs.shown[0].kind, MsgKind::Information);
      if (*c.limitAnswer == MsgResult::Abort) {
        EXPECT_EQ(dialogs.texts().last(), kCancelled);
      }
    } else {
      EXPECT_TRUE(dialogs.shown.empty());
    }
    if (!c.pages.isEmpty()) {
      const ReportSheet& last = printer.sheets.back();
      // The 0-based row of the last printed entry on its sheet: "150" gives (150-1) % 30 = 29,
      // "31" and "61" give 0, "30" gives 29.
      const int lastRow = (c.lastRowNumber.toInt() - 1) % 30;
      EXPECT_EQ(CellOf(last, lastRow, 0), c.lastRowNumber);
      // When the last entry fills row 29 the sheet is full and there is no following row to check.
      if (lastRow < 29) {
        EXPECT_TRUE(CellOf(last, lastRow + 1, 0).isEmpty());
      }
    }
  }
}

// 150 rows fill exactly 5 list pages. Answering No prints those alone, numbered 1 to 5 of 5; Yes,
// or no question at all, adds the front page and makes it 6.
TEST_F(PrintTest, LegendQuestionLeavesTheFrontPageOut) {
  OpenLog(150);
  const struct {
    uint8_t ask;
    std::optional<MsgResult> answer;
    QStringList pages;
  } cases[] = {
      {1, MsgResult::No, {"Seite 1 von 5", "Seite 2 von 5", "Seite 3 von 5", "Seite 4 von 5", "Seite 5 von 5"}},
      {1,
       MsgResult::Yes,
       {"F Seite 1 von 6", "Seite 2 von 6", "Seite 3 von 6", "Seite 4 von 6", "Seite 5 von 6", "Seite 6 von 6"}},
      {0, {}, {"F Seite 1 von 6", "Seite 2 von 6", "Seite 3 von 6", "Seite 4 von 6", "Seite 5 von 6", "Seite 6 von 6"}},
  };
  for (const auto& c : cases) {
    printer.sheets.clear();
    // The dialogs are cleared per case as well, since the size check below counts them.
    dialogs.shown.clear();
    State().Settings.AskPrintLegend = c.ask;
    if (c.answer) dialogs.answer(*c.answer);
    Control<QToolButton>(*f, "SpeedButton6")->click();
    EXPECT_EQ(PageTexts(), c.pages);
    if (c.ask == 1) {
      ASSERT_EQ(dialogs.shown.size(), 1u);
      EXPECT_EQ(dialogs.shown[0].text, kLegendQuestion);
      EXPECT_EQ(dialogs.shown[0].buttons, MsgButtons::YesNo);
      EXPECT_EQ(dialogs.shown[0].kind, MsgKind::Information);
    } else {
      EXPECT_TRUE(dialogs.shown.empty());
    }
  }
}

// With two copies the whole list prints as a complete set twice (front page, 2, 3, then again),
// unlike the marked rows, where each list page repeats in a row.
TEST_F(PrintTest, CopiesOfTheWholeListRepeatTheWholeSet) {
  OpenLog(45);
  printer.answer(2);
  Control<QAction>(*f, "GesamtesAblaufchronistikDrucken1")->trigger();
  EXPECT_EQ(PageTexts(), (QStringList{"F Seite 1 von 3", "Seite 2 von 3", "Seite 3 von 3", "F Seite 1 von 3",
                                      "Seite 2 von 3", "Seite 3 von 3"}));
  // The next whole-list print proposes the copies chosen last.
  Control<QToolButton>(*f, "SpeedButton6")->click();
  // proposedCopies holds the number offered to the print dialog per job: 1 the first time, then
  // the 2 chosen before.
  EXPECT_EQ(printer.proposedCopies, (std::vector<int>{1, 2}));
}

// No log is open: even with the legend question switched on, the whole list only shows the
// refusal.
TEST_F(PrintTest, EmptyListAndCancelledDialogPrintNothing) {
  // No log: the whole list refuses before anything else.
  State().Settings.AskPrintLegend = 1;
  Control<QToolButton>(*f, "SpeedButton6")->click();
  EXPECT_EQ(dialogs.texts(), QStringList{kEmpty});
  EXPECT_EQ(dialogs.shown[0].kind, MsgKind::Error);
  // The marked rows ask about the legend first, also when the list is empty.
  dialogs.shown.clear();
  dialogs.answer(MsgResult::Yes);
  Control<QAction>(*f, "MarkierungDrucken1")->trigger();
  EXPECT_EQ(dialogs.texts(), (QStringList{kLegendQuestion, kEmpty}));
  // Neither command got as far as the print dialog.
  EXPECT_TRUE(printer.proposedCopies.empty());

  State().Settings.AskPrintLegend = 0;
  OpenLog(10);
  for (int command = 0; command < 2; ++command) {
    dialogs.shown.clear();
    // std::nullopt scripts the print dialog as cancelled; each command then reports kCancelled as
    // Information and prints nothing.
    printer.answer(std::nullopt);
    if (command == 0)
      Control<QToolButton>(*f, "SpeedButton6")->click();
    else
      Control<QAction>(*f, "MarkierungDrucken1")->trigger();
    EXPECT_EQ(dialogs.texts(), QStringList{kCancelled});
    EXPECT_EQ(dialogs.shown[0].kind, MsgKind::Information);
  }
  EXPECT_TRUE(printer.sheets.empty());
}

// The log is only its header line.
TEST_F(PrintTest, AllEntriesHiddenCountsAsAnEmptyList) {
  // A log whose entries are all hidden leaves the list builder's count at 1
  // with an empty grid: there is nothing to print.
  Open(Write(QStringLiteral("leer.kvm"), CrLf({Header()})));
  dialogs.shown.clear();
  Control<QToolButton>(*f, "SpeedButton6")->click();
  EXPECT_EQ(dialogs.texts(), QStringList{kEmpty});
  EXPECT_TRUE(printer.sheets.empty());
}

// Rows 5 to 7 of 20 are marked; Makierungdruckem1 is a second action that prints the marked rows
// as well.
TEST_F(PrintTest, MarkedRowsPrintExactlyThoseRows) {
  OpenLog(20);
  SelectGridRows(5, 7);
  printer.answer(1);
  Control<QAction>(*f, "Makierungdruckem1")->trigger();
  EXPECT_EQ(printer.proposedCopies, std::vector<int>{1});
  ASSERT_EQ(PageTexts(), (QStringList{"F Seite 1 von 2", "Seite 2 von 2"}));
  const ReportSheet& page = printer.sheets[1];
  // Printed rows 0 to 2 match grid rows 4 to 6 cell by cell, the first one being number 5.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 9; ++c) EXPECT_EQ(CellOf(page, r, c), Cell(4 + r, c)) << r << "," << c;
  EXPECT_EQ(CellOf(page, 0, 0), QStringLiteral("5"));
  EXPECT_TRUE(CellOf(page, 3, 0).isEmpty());
  // The marked-rows date label has a digit right before "/ ", a stricter shape than the whole-list
  // check for " / ".
  EXPECT_TRUE(page.field(QStringLiteral("RepLabel5"))->text.contains(QRegularExpression(QStringLiteral("\\d/ \\d"))));
  auto* stage = Windows().markedRowsStaging;
  ASSERT_NE(stage, nullptr);
  // The staging table holds one row more than the 3 marked rows the printer counts.
  EXPECT_EQ(stage->RowCount(), 4);
  EXPECT_EQ(Printer().MarkedRowCount(), 3);
  // The marking ends on the first row.
  EXPECT_EQ(Grid()->currentIndex().row(), 0);
  EXPECT_EQ(Grid()->currentIndex().column(), 1);
  const QModelIndexList rows = Grid()->selectionModel()->selectedRows(1);
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows[0].row(), 0);
}

// A terminal entry of ten million characters prints a bounded prefix of its
// text, on the list pages and from the marked rows.
TEST_F(PrintTest, HugeCellsPrintABoundedPrefix) {
  // Two ordinary entries, then a later one whose text from position 30 on is ten million 'V'
  // characters.
  std::vector<std::string> log = LogOf(2);
  log.push_back(
      EntryLineBuilder("504", "02.03.2024", "10:00:00", "01", "000", "000").At(30, std::string(10'000'000, 'V')).str());
  Open(Write(QStringLiteral("Huge.kvm"), CrLf(log)));
  ASSERT_EQ(Doc().EntryLines().size(), 3u);
  dialogs.shown.clear();
  // "Verbunden mit Terminalversion: " is 31 characters, so prefix plus 'V's make exactly
  // kMaxShownChars characters, followed by one ellipsis.
  const QString shown = QStringLiteral("Verbunden mit Terminalversion: ") +
                        QString(static_cast<qsizetype>(entrylist::kMaxShownChars) - 31, QLatin1Char('V')) +
                        QChar(0x2026);
  Control<QToolButton>(*f, "SpeedButton6")->click();
  ASSERT_EQ(PageTexts(), (QStringList{"F Seite 1 von 2", "Seite 2 von 2"}));
  // The huge entry shows as grid row 1, so it is row 0 of the list page and SelectGridRows(1, 1)
  // below marks it.
  EXPECT_EQ(CellOf(printer.sheets[1], 0, 7), shown);
  printer.sheets.clear();
  SelectGridRows(1, 1);
  printer.answer(1);
  Control<QAction>(*f, "Makierungdruckem1")->trigger();
  ASSERT_EQ(PageTexts(), (QStringList{"F Seite 1 von 2", "Seite 2 von 2"}));
  EXPECT_EQ(CellOf(printer.sheets[1], 0, 7), shown);
}

// 70 marked rows need 3 list pages (30, 30, 10); a limit of 2 keeps rows 1 to 60. With two copies
// the front page prints once and each list page twice in a row, so sheets[4] is the second copy of
// page 3, whose row 29 is number 60.
TEST_F(PrintTest, MarkedRowsCopiesAndLimit) {
  OpenLog(100);
  State().Settings.MaxPrintPages = 2;
  SelectGridRows(1, 70);
  printer.answer(2);
  dialogs.answer(MsgResult::Yes);
  Control<QAction>(*f, "MarkierungDrucken1")->trigger();
  ASSERT_FALSE(dialogs.shown.empty());
  // The text is pinned exactly, including the spaces before \r and "Seiten" instead of "Seite(n)".
  EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Der Ausdruck ergibt mehr Druckseiten als die   \reingestellte "
                                                  "Begrenzung in den Programmeinstellungen.\rEs werden nur 2 "
                                                  "Seiten gedruckt!"));
  // The front page once, each list page twice in a row.
  EXPECT_EQ(PageTexts(),
            (QStringList{"F Seite 1 von 3", "Seite 2 von 3", "Seite 2 von 3", "Seite 3 von 3", "Seite 3 von 3"}));
  EXPECT_EQ(CellOf(printer.sheets[4], 29, 0), QStringLiteral("60"));
}

// No selection, only a current cell at model row 8: the marked-rows print takes that one row,
// number 9.
TEST_F(PrintTest, SingleCellCountsAsOneRow) {
  OpenLog(12);
  Grid()->selectionModel()->clearSelection();
  // NoUpdate moves the current cell without selecting it.
  Grid()->selectionModel()->setCurrentIndex(Grid()->model()->index(8, 3), QItemSelectionModel::NoUpdate);
  Control<QAction>(*f, "MarkierungDrucken1")->trigger();
  ASSERT_EQ(printer.sheets.size(), 2u);
  EXPECT_EQ(CellOf(printer.sheets[1], 0, 0), QStringLiteral("9"));
  EXPECT_TRUE(CellOf(printer.sheets[1], 1, 0).isEmpty());
}

// Three rows fit one list page, so the first sheet is the front page.
TEST_F(PrintTest, FrontPageCarriesLegendAndFileInformation) {
  OpenLog(3);
  Control<QToolButton>(*f, "SpeedButton6")->click();
  ASSERT_FALSE(printer.sheets.empty());
  const ReportSheet& front = printer.sheets[0];
  const auto text = [&front](const char* name) { return front.field(QString::fromLatin1(name))->text; };
  EXPECT_EQ(text("LegendHeading"), QStringLiteral("Legende Gruppenstatus:"));
  EXPECT_EQ(text("Legend1"), QStringLiteral("- -  = Signalgruppe Aus"));
  EXPECT_EQ(text("Legend20"), QStringLiteral("??  = Signalgruppe Farbbild Unbekannt"));
  EXPECT_EQ(text("InfoHeading"), QStringLiteral("Informationen:"));
  EXPECT_EQ(text("RepLabel133"), QStringLiteral("Userlog"));
  EXPECT_EQ(text("RepLabel134"), QStringLiteral("Liste.kvm"));
  // The file size depends on the bytes written, so it is compared with what the document reports.
  EXPECT_EQ(text("RepLabel135"), QString::number(Doc().FileSize()) + QStringLiteral(" Bytes"));
  EXPECT_EQ(text("RepLabel136"), QStringLiteral("12.03.2024 - 10:20:30"));
  EXPECT_EQ(text("RepLabel142"), QStringLiteral("32768 Bytes"));
  EXPECT_EQ(text("RepLabel144"), QStringLiteral("3"));
  EXPECT_EQ(text("RepLabel1"), QStringLiteral("Auswertung Ablaufchronistik QVL 12 / 24 / 48 / TW 2 - Version 4.00"));
  ASSERT_EQ(front.pictures.size(), 1u);
  EXPECT_FALSE(front.pictures[0].image.isNull());

  // Filling the front page prints nothing.
  Doc().SetLogType("3");
  printer.sheets.clear();
  Printer().FillFrontPage(f);
  EXPECT_TRUE(printer.sheets.empty());
  auto* layout = Windows().frontPageLayout;
  ASSERT_NE(layout, nullptr);
  EXPECT_EQ(layout->Text(QStringLiteral("RepLabel133")), QStringLiteral("Terminalprogramm"));
  EXPECT_EQ(layout->Text(QStringLiteral("replabel138")), QStringLiteral("Unbekannt"));
}

// The printer set-up item is hidden yet can be triggered: it opens the print dialog offering 1
// copy and keeps the 3 chosen without printing or showing a dialog.
TEST_F(PrintTest, PrinterSetUpChoosesWithoutPrinting) {
  EXPECT_FALSE(testutil::MenuItem(*f, "Drucken", "Drucker einrichten")->isVisible());
  printer.answer(3);
  testutil::MenuItem(*f, "Drucken", "Drucker einrichten")->trigger();
  EXPECT_EQ(printer.proposedCopies, std::vector<int>{1});
  EXPECT_TRUE(printer.sheets.empty());
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(Printer().Copies(), 3);
}

// The first item of the print popup is the same action as the marked-rows command.
TEST_F(PrintTest, PopupMenuOffersMarkedRowsPrintFirst) {
  const QList<QAction*> items = Control<QMenu>(*f, "Print_Popup")->actions();
  ASSERT_FALSE(items.isEmpty());
  EXPECT_EQ(items.first(), Control<QAction>(*f, "MarkierungDrucken1"));
  EXPECT_EQ(items.first()->text(), QStringLiteral("Markierte Zeilen drucken"));
}

// With a PDF path the sheets are written to paper: 45 rows give 3 pages.
TEST_F(PrintTest, SheetsGoToPaperOnePageEach) {
  const QString pdf = PathOf(QStringLiteral("druck.pdf"));
  ScriptedPrintTarget paper(dialogs, pdf);
  OpenLog(45);
  Control<QToolButton>(*f, "SpeedButton6")->click();
  EXPECT_EQ(paper.sheets.size(), 3u);
  EXPECT_EQ(PdfPageCount(pdf), 3);

  SelectGridRows(1, 31);
  paper.answer(2);
  Control<QAction>(*f, "MarkierungDrucken1")->trigger();
  // 31 marked rows need 2 list pages; two copies of each plus one front page make 5. The file
  // holds 5 pages, not 8, so the second job replaces the first.
  EXPECT_EQ(PdfPageCount(pdf), 5);  // front page, then two list pages twice each
}

// The print service as the tests stand it in.
constexpr PrinterStatus kReady{true, true, false};
// By the cases below, a first flag false reads as unreachable, a second false as refusing jobs and
// a third true as stopped; kReady lets the job go ahead.
constexpr PrinterStatus kRefusing{true, false, false};
constexpr PrinterStatus kStopped{true, true, true};
constexpr PrinterStatus kGone{false, false, false};

// For each command and each bad status, the print service is asked once about the queue before
// anything prints; an Error naming the printer comes first, then kCancelled, and no sheet is
// printed.
TEST_F(PrintTest, APrinterThatCannotPrintIsNamedBeforeTheJob) {
  OpenLog(45);
  printer.queue = QStringLiteral("PDF");
  const struct {
    PrinterStatus status;
    QString text;
  } cases[] = {
      {kRefusing, QStringLiteral("Der Drucker \"PDF\" nimmt keine Druckaufträge an,\r"
                                 "der Ausdruck kann nicht gedruckt werden!")},
      {kStopped, QStringLiteral("Der Drucker \"PDF\" ist angehalten,\rder Ausdruck kann nicht gedruckt werden!")},
      {kGone, QStringLiteral("Der Drucker \"PDF\" ist nicht erreichbar,\rder Ausdruck kann nicht gedruckt werden!")},
  };
  for (const auto& c : cases) {
    for (const PrintCommand& command : PrintCommands()) {
      SCOPED_TRACE(command.name);
      // A new probe per run keeps its queued answers and its list of asked queues to that run.
      ScriptedPrinterProbe service;
      service.answer(c.status);
      dialogs.shown.clear();
      command.run(f);
      EXPECT_EQ(service.asked, std::vector<QString>{QStringLiteral("PDF")});
      EXPECT_EQ(dialogs.texts(), (QStringList{c.text, kCancelled}));
      ASSERT_FALSE(dialogs.shown.empty());
      EXPECT_EQ(dialogs.shown[0].kind, MsgKind::Error);
      EXPECT_TRUE(printer.sheets.empty());
    }
  }
}

// The queue is asked twice: once before the job and once after it. The first answer is kReady, so
// the sheets always print; only the second decides whether a message about the printer follows.
TEST_F(PrintTest, APrinterThatStopsDuringTheJobIsNamedAfterIt) {
  OpenLog(45);
  printer.queue = QStringLiteral("Buero");
  const struct {
    PrinterStatus after;
    QString text;  // empty: the printout goes out
  } cases[] = {
      {kReady, QString()},
      {kStopped, QStringLiteral("Der Drucker \"Buero\" ist angehalten,\rder Ausdruck kann nicht gedruckt werden!")},
      {kRefusing, QStringLiteral("Der Drucker \"Buero\" nimmt keine Druckaufträge an,\r"
                                 "der Ausdruck kann nicht gedruckt werden!")},
      {kGone, QStringLiteral("Der Drucker \"Buero\" ist nicht erreichbar,\rder Ausdruck kann nicht gedruckt werden!")},
  };
  for (const auto& c : cases) {
    for (const PrintCommand& command : PrintCommands()) {
      SCOPED_TRACE(command.name);
      ScriptedPrinterProbe service;
      service.answer(kReady);
      service.answer(c.after);
      printer.sheets.clear();
      dialogs.shown.clear();
      command.run(f);
      EXPECT_EQ(service.asked, (std::vector<QString>{QStringLiteral("Buero"), QStringLiteral("Buero")}));
      EXPECT_FALSE(printer.sheets.empty());
      EXPECT_EQ(dialogs.texts(), c.text.isEmpty() ? QStringList() : QStringList{c.text});
    }
  }
  // Into a file: no print service to ask.
  printer.queue.clear();
  ScriptedPrinterProbe service;
  service.answer(kGone);
  dialogs.shown.clear();
  Control<QToolButton>(*f, "SpeedButton6")->click();
  EXPECT_TRUE(service.asked.empty());
  EXPECT_TRUE(dialogs.shown.empty());
}

// The three print commands and the printer set-up each start a job titled with the log's file
// name, four titles in all; without a file title the job is named "Ablaufchronistik".
TEST_F(PrintTest, EveryJobCarriesTheLogsFileName) {
  OpenLog(45);
  for (const PrintCommand& command : PrintCommands()) command.run(f);
  testutil::MenuItem(*f, "Drucken", "Drucker einrichten")->trigger();
  const QString name = QStringLiteral("Liste.kvm");
  EXPECT_EQ(printer.jobTitles, (std::vector<QString>{name, name, name, name}));
  // Data not yet in a file.
  DocState().FileTitle.clear();
  Control<QToolButton>(*f, "SpeedButton6")->click();
  EXPECT_EQ(printer.jobTitles.back(), QStringLiteral("Ablaufchronistik"));
}

// 95 rows give 4 list pages plus the front page. {0, 0} prints all pages; a range past the end,
// like {4, 9}, is cut to pages 4 and 5. Copies repeat the chosen pages as a set for the whole list
// and page by page for the marked rows, the front page only once.
TEST_F(PrintTest, OnlyThePagesChosenInTheDialogArePrinted) {
  OpenLog(95);  // front page and four list pages
  const struct {
    PageRange pages;
    int copies;
    bool marked;  // the marked rows 1 to 95 instead of the whole list
    QStringList printed;
  } cases[] = {
      {{0, 0}, 1, false, {"F Seite 1 von 5", "Seite 2 von 5", "Seite 3 von 5", "Seite 4 von 5", "Seite 5 von 5"}},
      {{2, 3}, 1, false, {"Seite 2 von 5", "Seite 3 von 5"}},
      {{1, 1}, 1, false, {"F Seite 1 von 5"}},
      {{4, 9}, 2, false, {"Seite 4 von 5", "Seite 5 von 5", "Seite 4 von 5", "Seite 5 von 5"}},
      {{3, 3}, 2, true, {"Seite 3 von 5", "Seite 3 von 5"}},
      {{1, 2}, 2, true, {"F Seite 1 von 5", "Seite 2 von 5", "Seite 2 von 5"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.printed.join(QStringLiteral("|")).toStdString());
    printer.sheets.clear();
    printer.pages = c.pages;
    printer.answer(c.copies);
    if (c.marked) {
      SelectGridRows(1, 95);
      Control<QAction>(*f, "MarkierungDrucken1")->trigger();
    } else {
      Control<QToolButton>(*f, "SpeedButton6")->click();
    }
    EXPECT_EQ(PageTexts(), c.printed);
    // dialogs.shown is not cleared in this loop, so this checks that none of the cases showed a
    // dialog.
    EXPECT_TRUE(dialogs.shown.empty());
  }
  // Without the front page the list pages count from 1.
  State().Settings.AskPrintLegend = 1;
  dialogs.answer(MsgResult::No);
  printer.sheets.clear();
  printer.pages = {2, 2};
  Control<QToolButton>(*f, "SpeedButton6")->click();
  EXPECT_EQ(PageTexts(), QStringList{"Seite 2 von 4"});
  // The file-information sheet is page 1.
  printer.sheets.clear();
  dialogs.shown.clear();
  printer.pages = {1, 1};
  // The file-information sheet is a one-page job, so range {1, 1} prints it.
  FileInfoWindowTestPeer(*Windows().fileInfoWindow).printButton.click();
  EXPECT_EQ(printer.sheets.size(), 1u);
  EXPECT_TRUE(dialogs.shown.empty());
}

// Pages chosen in the dialog that hold none of the job's sheets print
// nothing, and the user is told so.
TEST_F(PrintTest, ChosenPagesWithoutAnySheetOfTheJobAreReported) {
  // The whole list and the marked rows span pages 1 to 5 and the file information only page 1;
  // each range below misses them all, and the Error quotes the range ("6" alone, "7-9" with a
  // dash) and the job's pages.
  OpenLog(95);  // front page and four list pages
  const struct {
    PrintCommand command;
    PageRange pages;
    QString text;
  } cases[] = {
      {PrintCommands()[0],
       {7, 9},
       QStringLiteral("Im gewählten Seitenbereich \"7-9\"\rliegt keine Seite des Ausdrucks (Seiten 1 bis 5),\r"
                      "es wurde nichts gedruckt!")},
      {PrintCommands()[1],
       {6, 6},
       QStringLiteral("Im gewählten Seitenbereich \"6\"\rliegt keine Seite des Ausdrucks (Seiten 1 bis 5),\r"
                      "es wurde nichts gedruckt!")},
      {PrintCommands()[2],
       {2, 5},
       QStringLiteral("Im gewählten Seitenbereich \"2-5\"\rliegt keine Seite des Ausdrucks (Seite 1),\r"
                      "es wurde nichts gedruckt!")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command.name);
    printer.sheets.clear();
    dialogs.shown.clear();
    printer.pages = c.pages;
    // All 95 rows are marked on every run so the marked-rows command has the same five pages; the
    // other commands do not use the marking.
    SelectGridRows(1, 95);
    c.command.run(f);
    EXPECT_TRUE(printer.sheets.empty());
    EXPECT_EQ(dialogs.texts(), QStringList{c.text});
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, MsgKind::Error);
  }
}

// A real print target aimed at a folder that does not exist: choosing the printer still succeeds,
// both sheets are handed over, EndJob returns false, and the failure is shown only once for the
// job.
TEST(PrintTargetTest, AFileThatCannotBeWrittenIsReportedOnce) {
  ScriptedDialogs dialogs;
  QtPrintTarget target(dialogs, QStringLiteral("/nonexistent-folder/blatt.pdf"));
  PrintCopies copies;
  ASSERT_TRUE(target.ChoosePrinter(copies, QStringLiteral("blatt"), nullptr));
  ReportSheet sheet;
  target.PrintSheet(sheet, 1);
  target.PrintSheet(sheet, 2);
  EXPECT_FALSE(target.EndJob());
  EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Der Ausdruck konnte nicht geschrieben werden!")});
  // Writing the job does not create the folder.
  EXPECT_FALSE(QFile::exists(QStringLiteral("/nonexistent-folder")));
}

}  // namespace
