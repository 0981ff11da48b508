// The grid search: letter folding, cell matching and the scan's row and
// column rules.
#include "workbench/core/gridsearch.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/common/testutil.h"
#include "workbench/core/entrygridmodel.h"

namespace {

using gridsearch::CellMatches;
using gridsearch::Hit;
using gridsearch::PrepareSearchText;
using gridsearch::ScanRows;
using testutil::W;

// A-Z and a-z count as equal on both sides, cell and search, while every other byte must match
// exactly. So "sTöR" finds "Störung", because S and T fold and ö is the same byte on both sides,
// but "STÖR" fails, because Ö and ö are different bytes.
TEST(GridSearch, OnlyTheLettersAToZAreFolded) {
  const struct {
    const char* cell;    // UTF-8
    const char* search;  // UTF-8, as typed
    bool matches;
  } cases[] = {
      {"Störung Intern", "stör", true},
      {"Störung Intern", "STÖR", false},  // Ö is not folded to ö
      {"Störung Intern", "sTöR", true},
      {"STÖRUNG", "störung", false},
      {"STÖRUNG", "stÖrung", true},
      {"Netzstörung", "NETZ", true},
      {"Grün", "GRÜN", false},
      {"Grün", "grün", true},
      {"[Gruppe 12]", "PE 1", true},
      {"Ende", "ende ", false},  // longer than what is left of the cell
      {"abc", "abcd", false},
      {"x@[`{", "X@[`{", true},  // the characters next to A-Z stay apart
      {"@", "`", false},
      {"", "ab", false},
  };
  for (const auto& c : cases) {
    const auto text = PrepareSearchText(QString::fromUtf8(c.search));
    ASSERT_TRUE(text.has_value()) << c.search;
    EXPECT_EQ(CellMatches(W(c.cell), *text), c.matches) << c.cell << " / " << c.search;
  }
}

// A cell in two pieces (a text and the tail that runs to the line's end)
// matches as the joined text does: in either piece or across the seam.
TEST(GridSearch, ACellInTwoPiecesMatchesAsItsWholeText) {
  // Worked case: "n: v2" takes "n: " from the end of the text and "V2" from the start of the tail,
  // with the V folded. It must match even though neither piece holds it alone.
  const struct {
    const char* text;
    const char* tail;
    const char* search;  // as typed
  } cases[] = {
      {"Verbunden mit Terminalversion: ", "V2.31", "terminal"},
      {"Verbunden mit Terminalversion: ", "V2.31", "v2.3"},
      {"Verbunden mit Terminalversion: ", "V2.31", "n: v2"},
      {"Verbunden mit Terminalversion: ", "V2.31", ": "},
      {"Verbunden mit Terminalversion: ", "V2.31", "1 "},
      {"Verbunden mit Terminalversion: ", "V2.31", "x"},
      {"ab", "cd", "abcd"},
      {"ab", "cd", "abcde"},
      {"ab", "cd", "bc"},
      {"", "cd", "c"},
      {"ab", "", "b"},
      {"ab", "", "bc"},
  };
  for (const auto& c : cases) {
    const auto text = PrepareSearchText(QString::fromUtf8(c.search));
    ASSERT_TRUE(text.has_value()) << c.search;
    const std::string whole = std::string(c.text) + c.tail;
    // The expected value comes from the one-piece overload on the joined string, so misses such as
    // "abcde" and "x" are checked as well as hits.
    EXPECT_EQ(CellMatches(c.text, c.tail, *text), CellMatches(whole, *text))
        << c.text << " + " << c.tail << " / " << c.search;
  }
}

TEST(GridSearch, TextsThatCanMatchNothing) {
  EXPECT_FALSE(PrepareSearchText(QString()).has_value());
  // No cell can hold a character that Windows-1252 lacks; it must not turn
  // into a "?" that matches one.
  EXPECT_FALSE(PrepareSearchText(QStringLiteral("a\u0394")).has_value());
  // A typed "?" stays a literal question mark, and only the "A" is lowered.
  EXPECT_EQ(PrepareSearchText(QStringLiteral("A?")).value_or(""), "a?");
  EXPECT_EQ(PrepareSearchText(QStringLiteral("€UR")).value_or(""), W("€ur"));
  // An empty prepared text matches no cell, although it would be a substring of every cell.
  EXPECT_FALSE(CellMatches("abc", ""));
}

// A grid of texts: rows of columns 0 to 8.
struct FakeGrid {
  // Each row maps a column to its text, and a column missing from the map reads as an empty
  // string.
  std::vector<std::map<int, std::string>> rows;
  mutable int reads = 0;
  gridsearch::CellReader Reader() const {
    return [this](int r, int c) {
      ++reads;
      // at() makes a read past the last row throw instead of reading outside the vector.
      const auto& row = rows.at(static_cast<size_t>(r));
      const auto it = row.find(c);
      return it == row.end() ? std::string() : it->second;
    };
  }
  // The prepared text is dereferenced without a check, so every text passed here must be one that
  // PrepareSearchText accepts.
  Hit Scan(int firstRow, int firstColumn, bool eventOnly, const char* text) const {
    return ScanRows(static_cast<int>(rows.size()), Reader(), firstRow, firstColumn, eventOnly,
                    *PrepareSearchText(QString::fromUtf8(text)));
  }
};

// firstColumn limits the tested columns on every row scanned, not just the first. Starting at row
// 1, column 8, the "xyz" in row 2, column 5 is passed over, and row 2, column 8 ("XYZ", folded) is
// the hit. With eventOnly set, only column 3 is tested.
TEST(GridSearch, ScanRules) {
  FakeGrid g;
  g.rows = {
      {{0, "1"}, {1, "01.01.2024"}, {3, "Start"}, {8, "xyz"}},  // row 0
      {{0, "2"}, {1, "xyz"}, {3, "Netz aus"}, {7, "Netz"}},     // row 1
      {{0, "3"}, {3, "Netz ein"}, {5, "xyz"}, {8, "XYZ"}},      // row 2
      {{0, "4"}, {2, "xyz"}, {3, "xyz"}},                       // row 3
  };
  const struct {
    const char* what;
    int firstRow;
    int firstColumn;
    bool eventOnly;
    const char* text;
    int row;  // -1: not found
    int column;
  } cases[] = {
      {"whole list from the top, first column first", 0, 1, false, "xyz", 0, 8},
      {"after a hit in column 8 only column 8 is tested", 1, 8, false, "xyz", 2, 8},
      {"...up to the last row", 3, 8, false, "xyz", -1, -1},
      {"after a hit in column 5 columns 5 to 8", 3, 5, false, "xyz", -1, -1},
      {"from column 2", 3, 2, false, "xyz", 3, 2},
      {"event only tests column 3 whatever the column", 0, 8, true, "xyz", 3, 3},
      {"event only skips information", 0, 1, true, "netz", 1, 3},
      {"the row before the scan start is not tested", 2, 1, true, "netz aus", -1, -1},
      {"column 0 (the number) is never tested", 0, 0, false, "3", -1, -1},
      {"a scan start past the end finds nothing", 4, 1, false, "xyz", -1, -1},
      {"first match in a row is the leftmost tested column", 1, 1, false, "NETZ", 1, 3},
  };
  for (const auto& c : cases) {
    const Hit h = g.Scan(c.firstRow, c.firstColumn, c.eventOnly, c.text);
    EXPECT_EQ(h.row, c.row) << c.what;
    EXPECT_EQ(h.column, c.column) << c.what;
    // found() must agree with the row, so a row of -1 means no hit.
    EXPECT_EQ(h.found(), c.row >= 0) << c.what;
  }
}

TEST(GridSearch, AModelRowIsDecodedOncePerScan) {
  LineList lines;
  // Forty lines alternate between the codes "101" and "026" and share one date, time and payload.
  for (int i = 0; i < 40; ++i)
    lines.push_back(std::string(i % 2 ? "026" : "101") + "12.03.202410:20:3001000000" + std::string(20, ' '));
  EntryGridModel model(&lines);
  model.ShowLines(static_cast<int>(lines.size()), true, 0);

  const auto none = *PrepareSearchText(QStringLiteral("nirgends"));
  const int64_t before = model.decodedRowCount();
  EXPECT_FALSE(ScanRows(model, 0, 1, false, none).found());
  // A search that fails everywhere tests every cell of all 40 rows, yet the count rises by exactly
  // 40: one decode per row, not one per cell.
  EXPECT_EQ(model.decodedRowCount() - before, 40);

  const auto intern = *PrepareSearchText(QStringLiteral("stÖrung intern"));
  const auto stoer = *PrepareSearchText(QStringLiteral("störung intern"));
  // The cell holds a lower-case ö, so the search written with Ö finds no row at all.
  EXPECT_FALSE(ScanRows(model, 0, 1, true, intern).found());
  // Starting at row 2, row 3 is the first row whose column 3 matches, and the cell's bytes confirm
  // which text was found.
  const Hit h = ScanRows(model, 2, 1, true, stoer);
  EXPECT_EQ(h.row, 3);
  EXPECT_EQ(h.column, 3);
  EXPECT_EQ(model.CellBytes(3, 3), W("Störung Intern"));
}

}  // namespace
