// The grid model: headers, empty rows, rows decoded when shown.
#include "workbench/core/entrygridmodel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/core/cp1252.h"
#include "tests/common/testutil.h"
#include "tests/decoding/line_builder.h"
#include "workbench/core/gridsearch.h"

// The largest block the program asks for while a LargestAllocation lives
// (every allocation of this test program goes through here).
namespace {
std::atomic<bool> g_watching{false};
std::atomic<size_t> g_largest{0};
}  // namespace

void* operator new(size_t n) {
  if (g_watching.load(std::memory_order_relaxed) && n > g_largest.load(std::memory_order_relaxed)) g_largest = n;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace {

using testutil::EntryLine;
using testutil::U;

// While it lives, the largest single allocation is recorded.
class LargestAllocation {
 public:
  LargestAllocation() {
    g_largest = 0;
    g_watching = true;
  }
  ~LargestAllocation() { g_watching = false; }
  size_t bytes() const { return g_largest; }
};

TEST(EntryGridModelTest, HeadersAndWidths) {
  EntryGridModel m(nullptr);
  const QString blanks(26, QLatin1Char(' '));
  const QStringList expected = {"Nr.",
                                "  Datum",
                                "  Uhrzeit",
                                blanks + "Ereignis",
                                "Prg.",
                                " Tu",
                                "Sek.",
                                blanks + "Information (1)",
                                blanks + "Information (2)"};
  ASSERT_EQ(m.columnCount(), 9);
  for (int c = 0; c < 9; ++c) EXPECT_EQ(m.headerData(c, Qt::Horizontal).toString(), expected[c]) << c;
  EXPECT_EQ(std::vector<int>(EntryGridModel::ColumnWidths().begin(), EntryGridModel::ColumnWidths().end()),
            (std::vector<int>{40, 60, 50, 200, 23, 23, 25, 286, 286}));
}

TEST(EntryGridModelTest, EmptyRowsShowOnlyTheirNumbers) {
  const LineList lines = {EntryLine("102").str()};
  EntryGridModel m(&lines);
  m.ShowEmptyRows(EntryGridModel::kEmptyRows);
  ASSERT_EQ(m.rowCount(), 50);
  EXPECT_FALSE(m.showsLines());
  for (int r : {0, 49}) {
    EXPECT_EQ(m.data(m.index(r, 0)).toString(), QString::number(r + 1));
    for (int c = 1; c < 9; ++c) EXPECT_EQ(m.data(m.index(r, c)).toString(), QString()) << r << "," << c;
  }
  EXPECT_EQ(m.decodedRowCount(), 0);
}

// Lines whose texts depend on the decoders' state within a row (group
// counts, payload lengths, trailers) in a mixed order.
LineList MixedLines() {
  return {
      EntryLine("025").At(30, "04").At(32, "123456789ABC").str(),
      EntryLine("186").At(30, "16").At(32, "0123456789AB").str(),
      EntryLine("176").At(30, "08").At(32, "111122223333").str(),
      EntryLine("030").At(30, "xx").str(),
      EntryLine("191").At(30, "017").str(),
      EntryLine("508").At(30, "0001Parameterliste").Trailer("V4.2").str(),
      EntryLine("247").At(30, "000Servicename").PadTo(80).str(),
      EntryLine("102").str(),
      EntryLine("abc").str(),
      "102 defect",
      std::string(EntryLine("115").At(30, "Kreuzung  ").str()) + testutil::W("äöü"),
  };
}

TEST(EntryGridModelTest, ShownRowsEqualAFullFillInAnyOrder) {
  const LineList lines = MixedLines();
  // The texts of a full fill: every row once, top to bottom.
  std::vector<entrylist::RowTexts> full(lines.size());
  decoding::EntryDecoder fill;
  for (size_t r = 0; r < lines.size(); ++r)
    entrylist::DecodeRow(fill, lines[r], static_cast<int>(r) + 1, true, full[r]);

  EntryGridModel m(&lines);
  m.ShowLines(static_cast<int>(lines.size()), true, 0);
  EXPECT_EQ(m.decodedRowCount(), 0) << "a fill decodes nothing";
  ASSERT_EQ(m.rowCount(), static_cast<int>(lines.size()));
  // Bottom to top, then every other row: the order of painting must not matter.
  std::vector<int> order;
  for (int r = static_cast<int>(lines.size()) - 1; r >= 0; --r) order.push_back(r);
  for (int r = 0; r < static_cast<int>(lines.size()); r += 2) order.push_back(r);
  for (int r : order)
    for (int c = 0; c < 9; ++c) {
      EXPECT_EQ(m.data(m.index(r, c)).toString(),
                cp1252::ToQString(full[static_cast<size_t>(r)][static_cast<size_t>(c)]))
          << "row " << r << " column " << c << " line " << U(lines[static_cast<size_t>(r)]);
      EXPECT_EQ(m.CellBytes(r, c), full[static_cast<size_t>(r)][static_cast<size_t>(c)]);
    }
}

TEST(EntryGridModelTest, NineCellsOfARowDecodeOnce) {
  const LineList lines = MixedLines();
  EntryGridModel m(&lines);
  m.ShowLines(3, true, 0);
  for (int c = 0; c < 9; ++c) m.data(m.index(1, c));
  EXPECT_EQ(m.decodedRowCount(), 1);
  for (int c = 0; c < 9; ++c) m.data(m.index(2, c));
  for (int c = 0; c < 9; ++c) m.data(m.index(2, c));
  EXPECT_EQ(m.decodedRowCount(), 2);
  m.data(m.index(1, 3));
  EXPECT_EQ(m.decodedRowCount(), 3);
}

TEST(EntryGridModelTest, LayoutCheckFollowsTheFill) {
  const LineList lines = {"10212.03.2024"};
  EntryGridModel m(&lines);
  m.ShowLines(1, true, 0);
  EXPECT_EQ(m.data(m.index(0, 3)).toString(), QStringLiteral("Defekter Datensatz!"));
  EXPECT_EQ(m.data(m.index(0, 1)).toString(), QStringLiteral(" "));
  m.ShowLines(1, false, 0);
  EXPECT_EQ(m.data(m.index(0, 3)).toString(), QStringLiteral("Netzausfall"));
  EXPECT_EQ(m.data(m.index(0, 1)).toString(), QStringLiteral("12.03.2024"));
}

TEST(EntryGridModelTest, RowsPastTheListAreEmpty) {
  LineList lines = {EntryLine("102").str(), EntryLine("104").str()};
  EntryGridModel m(&lines);
  m.ShowLines(2, true, 0);
  lines.pop_back();  // the list shrank after the fill
  EXPECT_EQ(m.data(m.index(1, 0)).toString(), QStringLiteral("2"));
  EXPECT_EQ(m.data(m.index(1, 3)).toString(), QString());
  EXPECT_EQ(m.CellBytes(1, 3), "");
  EXPECT_EQ(m.data(m.index(0, 3)).toString(), QStringLiteral("Netzausfall"));
  EXPECT_FALSE(m.data(m.index(5, 3)).isValid());
  EXPECT_EQ(m.CellBytes(-1, 3), "");
}

TEST(EntryGridModelTest, NumberColumnIsNotSelectable) {
  const LineList lines = {EntryLine("102").str()};
  EntryGridModel m(&lines);
  m.ShowLines(1, true, 0);
  EXPECT_FALSE(m.flags(m.index(0, 0)).testFlag(Qt::ItemIsSelectable));
  EXPECT_TRUE(m.flags(m.index(0, 3)).testFlag(Qt::ItemIsSelectable));
  EXPECT_FALSE(m.flags(m.index(0, 3)).testFlag(Qt::ItemIsEditable));
}

}  // namespace

namespace {

// A terminal entry whose version text runs over ten million characters:
// the view gets a bounded prefix of every cell, the line stays whole.
TEST(EntryGridModelTest, HugeCellsReachTheViewCut) {
  const std::string version(10'000'000, 'V');
  const LineList lines = {EntryLine("504").At(30, version).str(), EntryLine("102").str()};
  EntryGridModel m(&lines);
  m.ShowLines(2, true, 0);
  const QString shown = m.data(m.index(0, 7)).toString();
  EXPECT_EQ(shown.size(), static_cast<qsizetype>(entrylist::kMaxShownChars) + 1);
  EXPECT_TRUE(shown.startsWith(QStringLiteral("Verbunden mit Terminalversion: VVV")));
  EXPECT_EQ(shown.back(), QChar(0x2026));
  for (int c = 0; c < EntryGridModel::kColumns; ++c)
    EXPECT_LE(m.data(m.index(0, c)).toString().size(), static_cast<qsizetype>(entrylist::kMaxShownChars) + 1) << c;
  // The search and the details still see the whole text.
  EXPECT_EQ(m.CellBytes(0, 7).size(), std::string("Verbunden mit Terminalversion: ").size() + version.size());
  EXPECT_EQ(lines[0].size(), 29 + version.size());
  // Short cells are not touched.
  EXPECT_EQ(m.data(m.index(1, 1)).toString(), QStringLiteral("12.03.2024"));
}

// Entries whose information text runs to the line's end (the terminal
// version of 504, the list name of 508 and 522) over 8 MB: decoding the
// row, showing every cell and searching the row copy nothing of the text,
// the search still finds what stands at its very end, and the cell's whole
// text is there for who asks for it.
TEST(EntryGridModelTest, AHugeTextIsDecodedShownAndSearchedWithoutACopy) {
  const std::string text(8 << 20, 'T');
  const struct {
    const char* code;
    const char* fields;  // [30,2] and [32,2] that pick the rule
    int column;
    std::string prefix;  // of the whole text
  } cases[] = {
      {"504", "", 7, "Verbunden mit Terminalversion: "},
      {"508", "01FF", 8, ""},
      {"522", "0501", 7, "Parameterliste 05 Aktiv - "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    const LineList lines = {EntryLine(c.code).At(30, std::string(c.fields) + text + "Ende").Trailer("C123").str()};
    EntryGridModel m(&lines);
    m.ShowLines(1, true, 0);
    const std::string wanted = gridsearch::FoldAZ("TTEnde");
    size_t largest = 0;
    gridsearch::Hit hit;
    qsizetype shown = 0;
    {
      LargestAllocation watch;
      for (int column = 0; column < EntryGridModel::kColumns; ++column)
        shown = std::max(shown, m.data(m.index(0, column)).toString().size());
      hit = gridsearch::ScanRows(m, 0, 1, false, wanted);
      largest = watch.bytes();
    }
    EXPECT_LT(largest, size_t{1} << 20) << "a block of " << largest << " bytes";
    EXPECT_EQ(shown, static_cast<qsizetype>(entrylist::kMaxShownChars) + 1);
    EXPECT_EQ(hit.row, 0);
    EXPECT_EQ(hit.column, c.column);
    const std::string whole = m.CellBytes(0, c.column);
    EXPECT_EQ(whole.size(), c.prefix.size() + text.size() + 4);
    EXPECT_EQ(whole.substr(0, c.prefix.size()), c.prefix);
    EXPECT_EQ(whole.substr(whole.size() - 6), "TTEnde");
  }
}

}  // namespace
