// The entry grid of the main window: reset, columns, texts, layout check,
// row limit, order and the selection rule.
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QToolButton>
#include <functional>

#include "tests/common/controls.h"
#include "tests/workbench/ui/log_fixture.h"
#include "workbench/core/entrygridmodel.h"

namespace {

using testutil::Control;

using logtest::CrLf;
using logtest::Entries;
using logtest::Header;
using testutil::EntryLine;

class GridTest : public logtest::MainWindowFixture {
 public:
  QModelIndex Current() const { return Grid()->currentIndex(); }
  // The user moves to a cell (grid row = model row + 1).
  void ClickCell(int row, int column) { Grid()->setCurrentIndex(Grid()->model()->index(row, column)); }
};

TEST_F(GridTest, ResetShowsFiftyEmptyNumberedRows) {
  QAbstractItemModel* m = Grid()->model();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m, GridModel());
  EXPECT_EQ(m->rowCount(), 50);
  EXPECT_EQ(m->columnCount(), 9);
  for (int r : {0, 1, 49}) {
    EXPECT_EQ(Cell(r, 0), QString::number(r + 1));
    for (int c = 1; c < 9; ++c) EXPECT_EQ(Cell(r, c), QString());
  }
  const QString blanks(26, QLatin1Char(' '));
  const QStringList headers = {"Nr.",
                               "  Datum",
                               "  Uhrzeit",
                               blanks + "Ereignis",
                               "Prg.",
                               " Tu",
                               "Sek.",
                               blanks + "Information (1)",
                               blanks + "Information (2)"};
  const int widths[] = {40, 60, 50, 200, 23, 23, 25, 286, 286};
  for (int c = 0; c < 9; ++c) {
    EXPECT_EQ(m->headerData(c, Qt::Horizontal).toString(), headers[c]);
    EXPECT_EQ(Grid()->columnWidth(c), widths[c]) << c;
  }
  EXPECT_EQ(Grid()->verticalHeader()->defaultSectionSize(), 15);
  EXPECT_EQ(m->data(m->index(0, 0), Qt::BackgroundRole).value<QColor>(), QColor(0xFF, 0xFB, 0xF0));
  EXPECT_EQ(Doc().EntryCount(), 0);
  EXPECT_EQ(Control<QLabel>(*f, "StatusPanel2")->text(), QStringLiteral("0 Einträge"));
  EXPECT_EQ(Current().row(), 0);
  EXPECT_EQ(Current().column(), 1);
  EXPECT_EQ(Grid()->selectionMode(), QAbstractItemView::SingleSelection);
}

TEST_F(GridTest, TextsOfASmallLog) {
  OpenSample();
  // Newest first: the last entry of the file is row 1.
  const struct {
    const char* date;
    const char* time;
    const char* event;
    const char* prg;
    const char* tu;
    const char* sec;
  } rows[] = {
      {"04.03.2024", "11:11:11", "Rot A defekt", " 01", "001", "002"},
      {"03.03.2024", "10:00:00", "Anlage über AZP abgeschaltet", " 03", "000", "042"},  // 191: second from 30
      {"02.03.2024", "09:10:11", "Störung quittiert", " 02", "045", "012"},
      {"01.03.2024", "08:05:00", "Neustart nach Netzausfall", " 01", "000", "000"},
      {"01.03.2024", "08:00:00", "Netzausfall", " 01", "000", "000"},
  };
  ASSERT_EQ(Grid()->model()->rowCount(), 5);
  for (int r = 0; r < 5; ++r) {
    SCOPED_TRACE(r);
    const auto& e = rows[r];
    EXPECT_EQ(Cell(r, 0), QString::number(r + 1));
    EXPECT_EQ(Cell(r, 1), QString::fromUtf8(e.date));
    EXPECT_EQ(Cell(r, 2), QString::fromUtf8(e.time));
    EXPECT_EQ(Cell(r, 3), QString::fromUtf8(e.event));
    EXPECT_EQ(Cell(r, 4), QString::fromUtf8(e.prg));
    EXPECT_EQ(Cell(r, 5), QString::fromUtf8(e.tu));
    EXPECT_EQ(Cell(r, 6), QString::fromUtf8(e.sec));
    // The information columns are the decoders' texts of the line.
    decoding::EntryDecoder d;
    const std::string_view line = Doc().EntryLines()[static_cast<size_t>(r)];
    d.DecodeRow(line, decoding::EventCodeOf(line));
    EXPECT_EQ(Cell(r, 7), cp1252::ToQString(d.WholeInfoText1()));
    EXPECT_EQ(Cell(r, 8), cp1252::ToQString(d.WholeInfoText2()));
  }
  EXPECT_EQ(Control<QLabel>(*f, "StatusPanel2")->text(), QStringLiteral("5 Einträge"));
  EXPECT_EQ(Current().row(), 0);
  EXPECT_EQ(Current().column(), 1);
}

TEST_F(GridTest, LayoutCheckAndDatErr) {
  const std::string bad = "10212.03.2024 10:20";  // no separators where the time should be
  const LineList log = {Header(), Entries()[0], bad, EntryLine("x01").str()};
  const QString path = Write(QStringLiteral("bad.kvm"), CrLf(log));
  const struct {
    uint8_t datErr;
    QStringList badRow;  // columns 1 to 6 of the bad line's row
  } cases[] = {
      {0, {" ", " ", "Defekter Datensatz!", " ", " ", " "}},
      {1, {"12.03.2024", " 10:20", "Netzausfall", " ", "", ""}},
  };
  decoding::EntryDecoder d;
  d.DecodeRow(bad, 102);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.datErr);
    State().Settings.ShowFaultyRecords = c.datErr;
    Open(path);
    ASSERT_EQ(Grid()->model()->rowCount(), 3);
    // Row 1: the code is no number, whatever "DatErr" says.
    EXPECT_EQ(Cell(0, 3), QStringLiteral("Fehlercode Ereignis fehlerhaft!"));
    for (int col : {1, 2, 4, 5, 6, 7, 8}) EXPECT_EQ(Cell(0, col), QStringLiteral(" ")) << col;
    // Row 2: the short line.
    for (int col = 1; col <= 6; ++col) EXPECT_EQ(Cell(1, col), c.badRow[col - 1]) << col;
    EXPECT_EQ(Cell(1, 7), c.datErr == 0 ? QStringLiteral(" ") : cp1252::ToQString(d.WholeInfoText1()));
    EXPECT_EQ(Cell(1, 8), c.datErr == 0 ? QStringLiteral(" ") : cp1252::ToQString(d.WholeInfoText2()));
    // Row 3: a good line.
    EXPECT_EQ(Cell(2, 3), QStringLiteral("Netzausfall"));
    EXPECT_EQ(Cell(2, 1), QStringLiteral("01.03.2024"));
  }
}

TEST_F(GridTest, AtMostOneHundredThousandRows) {
  const struct {
    size_t lines;
    int rows;
    bool warns;
  } cases[] = {{100000, 100000, false}, {100001, 100000, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    dialogs.shown.clear();
    DocState().EntryLines.assign(c.lines - 1, Entries()[0]);
    DocState().EntryLines.push_back(Entries()[2]);
    DocState().EntryCount = static_cast<int32_t>(c.lines);
    MainWindowTestPeer(*f).FillEntryGrid();
    EXPECT_EQ(Grid()->model()->rowCount(), c.rows);
    if (c.warns) {
      ASSERT_EQ(dialogs.shown.size(), 1u);
      EXPECT_EQ(dialogs.shown[0].kind, MsgKind::Warning);
      EXPECT_EQ(dialogs.shown[0].buttons, MsgButtons::Ok);
      EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Zu viele Daten, es werden maximal 100000 Einträge angezeigt!"));
    } else {
      EXPECT_TRUE(dialogs.shown.empty());
    }
    // The first lines are shown.
    EXPECT_EQ(Cell(c.rows - 1, 0), QString::number(c.rows));
    EXPECT_EQ(Cell(c.rows - 1, 3),
              c.lines == 100000 ? QStringLiteral("Störung quittiert") : QStringLiteral("Netzausfall"));
    MainWindowTestPeer(*f).ShowEntryCount();
    EXPECT_EQ(Control<QLabel>(*f, "StatusPanel2")->text(), QStringLiteral("%1 Einträge").arg(c.lines));
  }
}

// Numbers and headers are drawn whole: every text of the fixed columns, with
// the grid's own text margins and grid line, fits its column in the grid's
// font, up to row number 100000.
TEST_F(GridTest, NumbersAndHeadersFitTheirColumns) {
  QTableView* grid = Grid();
  // The program's type, the Arial-metric face that the setup installs; a
  // substitute would make the measures below meaningless.
  EXPECT_EQ(QFontInfo(grid->font()).family(), QStringLiteral("Liberation Sans"));
  EXPECT_EQ(QFontInfo(grid->horizontalHeader()->font()).family(), QStringLiteral("Liberation Sans"));
  f->show();
  testutil::Pump();
  const std::string widest = testutil::EntryLineBuilder("102", "28.08.2088", "08:48:58", "88", "888", "888").str();
  DocState().EntryLines.assign(99999, Entries()[0]);
  DocState().EntryLines.push_back(widest);
  DocState().EntryCount = 100000;
  MainWindowTestPeer(*f).FillEntryGrid();
  grid->scrollToBottom();
  testutil::Pump();
  ASSERT_EQ(Cell(99999, 0), QStringLiteral("100000"));
  ASSERT_EQ(Cell(99999, 1), QStringLiteral("28.08.2088"));
  // The widest cell of the visible rows, margins and grid line included.
  QAbstractItemView& view = *grid;
  for (int c : {0, 1, 2, 4, 5, 6})
    EXPECT_LE(view.sizeHintForColumn(c), grid->columnWidth(c))
        << "column " << c << " \"" << Cell(99999, c).toStdString() << "\"";

  // The header texts, the standard ones and the date and time of the
  // telegram header, in the label area that the header's style leaves.
  QHeaderView* header = grid->horizontalHeader();
  const QFontMetricsF metrics(header->font());
  struct HeaderCase {
    int column;
    QString text;
  };
  std::vector<HeaderCase> cases;
  for (int c = 0; c < 9; ++c) cases.push_back({c, GridModel()->headerData(c, Qt::Horizontal).toString()});
  cases.push_back({1, QStringLiteral("28.08.2088")});
  cases.push_back({2, QStringLiteral("08:48:58")});
  for (const HeaderCase& h : cases) {
    QStyleOptionHeader opt;
    opt.initFrom(header);
    opt.rect = QRect(0, 0, header->sectionSize(h.column), header->height());
    opt.text = h.text;
    opt.section = h.column;
    const QRect label = header->style()->subElementRect(QStyle::SE_HeaderLabel, &opt, header);
    EXPECT_LE(metrics.horizontalAdvance(h.text), label.width()) << "header \"" << h.text.toStdString() << "\"";
  }
}

TEST_F(GridTest, ReverseButtonTurnsTheList) {
  OpenSample();
  const QString panel5 = Control<QLabel>(*f, "StatusPanel5")->text();
  EXPECT_EQ(Cell(0, 1), QStringLiteral("04.03.2024"));
  Control<QToolButton>(*f, "SpeedButton9")->click();
  EXPECT_EQ(Cell(0, 1), QStringLiteral("01.03.2024")) << "the last row is now the first";
  EXPECT_EQ(Cell(4, 1), QStringLiteral("04.03.2024"));
  EXPECT_EQ(Doc().EntryLines().front(), Entries().front());
  EXPECT_EQ(Control<QLabel>(*f, "StatusPanel5")->text(), panel5);
  EXPECT_TRUE(dialogs.shown.empty());
  Control<QToolButton>(*f, "SpeedButton9")->click();
  EXPECT_EQ(Cell(0, 1), QStringLiteral("04.03.2024"));
}

TEST_F(GridTest, OldestFirstSettingOrdersTheList) {
  const struct {
    uint8_t dsort;
    const char* firstDate;
  } cases[] = {{0, "04.03.2024"}, {1, "01.03.2024"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dsort);
    State().Settings.OldestFirst = c.dsort;
    OpenSample();
    EXPECT_EQ(Cell(0, 1), QString::fromLatin1(c.firstDate));
    // The import follows the same setting.
    LineList capture;
    for (const auto& e : Entries()) capture.push_back("|" + e + "|");
    Import(Write(QStringLiteral("c.txt"), CrLf(capture)));
    EXPECT_EQ(Cell(0, 1), QString::fromLatin1(c.firstDate));
    Doc().SetUnsaved(false);
  }
}

TEST_F(GridTest, WithoutEntriesTheSelectionStaysAtTheTop) {
  ClickCell(5, 3);
  EXPECT_EQ(Current().row(), 0);
  EXPECT_EQ(Current().column(), 1);
  EXPECT_EQ(Grid()->selectionBehavior(), QAbstractItemView::SelectItems);
  EXPECT_EQ(Grid()->selectionMode(), QAbstractItemView::SingleSelection);
  bool canSelect = true;
  MainWindowTestPeer(*f).onGridSelectCell(4, 7, canSelect);
  EXPECT_FALSE(canSelect);
}

TEST_F(GridTest, WithEntriesWholeRowsAndRangesCanBeMarked) {
  OpenSample();
  EXPECT_EQ(Grid()->selectionBehavior(), QAbstractItemView::SelectRows);
  EXPECT_EQ(Grid()->selectionMode(), QAbstractItemView::ExtendedSelection);
  ClickCell(3, 4);
  EXPECT_EQ(Current().row(), 3);
  bool canSelect = false;
  MainWindowTestPeer(*f).onGridSelectCell(4, 2, canSelect);
  EXPECT_TRUE(canSelect);
  // After "Neu" the rule is back to one cell.
  Control<QToolButton>(*f, "SpeedButton1")->click();
  ClickCell(2, 2);
  EXPECT_EQ(Current().row(), 0);
  EXPECT_EQ(Current().column(), 1);
}

// Whenever the grid is filled with entries, its first row is marked whole,
// as a click on it marks it, not only its current cell.
TEST_F(GridTest, AfterFillingTheFirstRowIsMarkedWhole) {
  const struct {
    const char* how;
    std::function<void()> fill;
  } cases[] = {
      {"Öffnen", [this] { OpenSample(); }},
      {"Liste umkehren", [this] { Control<QToolButton>(*f, "SpeedButton9")->click(); }},
      {"Filter: Hinweismeldungen", [this] { Control<QComboBox>(*f, "ComboBox1")->setCurrentIndex(2); }},
      {"Filter: Gesamtliste", [this] { Control<QComboBox>(*f, "ComboBox1")->setCurrentIndex(0); }},
      {"Terminaldaten Import",
       [this] {
         LineList capture;
         for (const auto& e : Entries()) capture.push_back("|" + e + "|");
         Doc().SetUnsaved(false);
         Import(Write(QStringLiteral("c.txt"), CrLf(capture)));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    c.fill();
    QItemSelectionModel* marking = Grid()->selectionModel();
    EXPECT_EQ(Current().row(), 0);
    EXPECT_EQ(Current().column(), 1);
    EXPECT_TRUE(marking->isRowSelected(0, QModelIndex()));
    ASSERT_EQ(marking->selectedRows().size(), 1);
    EXPECT_EQ(marking->selectedRows().front().row(), 0);
  }
}

// A log of a header alone lists nothing, but the list builder counts the
// header: the count is 1, so the grid takes clicks and the list can be
// turned, which lists nothing either. With no log the count is 0 and both
// are refused.
TEST_F(GridTest, HeaderOnlyLogListsNothing) {
  ClickCell(4, 4);
  EXPECT_EQ(Current().row(), 0);
  Control<QToolButton>(*f, "SpeedButton9")->click();
  EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Leere Liste kann nicht sortiert werden!")});

  Open(Write(QStringLiteral("h.kvm"), Header() + "\r\n"));
  EXPECT_EQ(dialogs.texts(), (QStringList{QStringLiteral("Leere Liste kann nicht sortiert werden!"),
                                          QStringLiteral("Keine Tagebuchdaten gefunden!")}));
  EXPECT_EQ(Doc().EntryCount(), 1);
  EXPECT_FALSE(GridModel()->showsLines());
  ClickCell(4, 4);
  EXPECT_EQ(Current().row(), 4);
  dialogs.shown.clear();
  Control<QToolButton>(*f, "SpeedButton9")->click();
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_TRUE(Doc().EntryLines().empty());
  EXPECT_EQ(GridModel()->rowCount(), 0);
}

TEST_F(GridTest, FillDecodesOnlyWhatIsShown) {
  DocState().EntryLines.assign(50000, Entries()[0]);
  DocState().EntryCount = 50000;
  const int64_t before = GridModel()->decodedRowCount();
  MainWindowTestPeer(*f).FillEntryGrid();
  EXPECT_LT(GridModel()->decodedRowCount() - before, 1000);
}

}  // namespace
