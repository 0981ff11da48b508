// The log's printer on its own: it prints the rows and cells it is handed,
// into the layouts it is given, with no main window in the program.
#include "workbench/ui/logprinter.h"

#include <gtest/gtest.h>

#include "platform/core/dialogs.h"
#include "platform/ui/printtarget.h"
#include "tests/common/logdocument_peer.h"
#include "tests/common/testprogram.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/scriptedfiledialogs.h"
#include "tests/support/ui/scriptedprint.h"
#include "workbench/core/programinfo.h"
#include "workbench/core/programstate.h"
#include "workbench/ui/printlayouts.h"

namespace {

QString CellOf(const ReportSheet& s, int r, int c) { return s.field(ListPageLayout::CellFieldName(r, c))->text; }

QStringList PageTexts(const std::vector<ReportSheet>& sheets) {
  QStringList out;
  for (const ReportSheet& s : sheets)
    out << (s.field(QStringLiteral("LegendHeading")) ? QStringLiteral("F ") : QString()) +
               s.field(QStringLiteral("RepLabel6"))->text;
  return out;
}

TEST(LogPrinterTest, PrintsTheRowsItIsHandedWithoutAMainWindow) {
  ASSERT_EQ(MainWin(), nullptr);
  ScriptedDialogs dialogs;
  ScriptedPrintTarget target(dialogs);
  ScriptedFileDialogs files;
  ProgramState st;
  programinfo::ProgramTexts texts;
  texts.printTitle = QStringLiteral("Titel");
  texts.version = QStringLiteral("9.99");
  st.Settings.MaxPrintPages = 10;
  LogDocument log;
  LogDocumentTestPeer(log).EntryCount = 40;
  log.SetLogType("2");
  FrontPageLayout front;
  ListPageLayout list;
  MarkedRowsStaging staging;
  LogPrinter printer(UiServices{dialogs, files}, target, st, texts, log, front, list, staging);
  // Every cell names its source row and column.
  const LogPrinter::CellText cell = [](int row, int column) { return QStringLiteral("%1/%2").arg(row).arg(column); };

  // Marked rows that are not next to each other, two copies.
  target.answer(2);
  printer.PrintMarkedRows(40, {3, 17, 31}, cell, nullptr);
  EXPECT_TRUE(dialogs.shown.empty()) << dialogs.texts().join(QStringLiteral("|")).toStdString();
  EXPECT_EQ(PageTexts(target.sheets), (QStringList{"F Seite 1 von 2", "Seite 2 von 2", "Seite 2 von 2"}));
  ASSERT_EQ(target.sheets.size(), 3u);
  const int rows[] = {3, 17, 31};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < ListPageLayout::kColumns; ++c) {
      const QString expected = QStringLiteral("%1/%2").arg(rows[r]).arg(c);
      EXPECT_EQ(CellOf(target.sheets[1], r, c), expected) << r << "," << c;
      EXPECT_EQ(staging.Cell(r + 1, c), expected) << r << "," << c;
    }
  EXPECT_TRUE(CellOf(target.sheets[1], 3, 0).isEmpty());
  EXPECT_EQ(target.sheets[1].field(QStringLiteral("RepLabel1"))->text, QStringLiteral("Titel - Version 9.99"));
  EXPECT_EQ(front.Text(QStringLiteral("RepLabel133")), QStringLiteral("Masterlog"))
      << "the log type of the state given";
  EXPECT_EQ(staging.RowCount(), 4);
  EXPECT_EQ(printer.MarkedRowCount(), 3);
  EXPECT_EQ(printer.PageCount(), 1);
  EXPECT_EQ(printer.Copies(), 2);

  // The whole list of 31 rows proposes the copies chosen last.
  target.sheets.clear();
  target.answer(1);
  printer.PrintAll(31, cell, nullptr);
  EXPECT_EQ(target.proposedCopies, (std::vector<int>{1, 2}));
  EXPECT_EQ(PageTexts(target.sheets), (QStringList{"F Seite 1 von 3", "Seite 2 von 3", "Seite 3 von 3"}));
  ASSERT_EQ(target.sheets.size(), 3u);
  EXPECT_EQ(CellOf(target.sheets[1], 29, 8), QStringLiteral("30/8"));
  EXPECT_EQ(CellOf(target.sheets[2], 0, 0), QStringLiteral("31/0"));
  EXPECT_TRUE(CellOf(target.sheets[2], 1, 0).isEmpty());
  EXPECT_EQ(printer.PageCount(), 2);
  EXPECT_EQ(printer.Copies(), 1);

  // A copy count set from outside (the file-information sheet) is proposed
  // to the printer set-up, which prints nothing.
  target.sheets.clear();
  printer.SetCopies(4);
  target.answer(3);
  printer.SetUpPrinter(nullptr);
  EXPECT_EQ(target.proposedCopies.back(), 4);
  EXPECT_EQ(printer.Copies(), 3);
  EXPECT_TRUE(target.sheets.empty());

  // No listed rows: nothing but the box.
  printer.PrintAll(0, cell, nullptr);
  EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Leere Liste kann nicht gedruckt werden!")});
  EXPECT_TRUE(target.sheets.empty());
}

}  // namespace
