#pragma once
// The search of the entry grid: the letter folding it compares with and the
// scan over the grid's rows.
//
// Only the letters A to Z are folded to a to z; every other character,
// umlauts included, compares as it is. Texts are Windows-1252 bytes, like
// the grid's cells.

#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class EntryGridModel;

namespace gridsearch {

// The grid column of the event name ("Nur in Ereignis").
inline constexpr int kEventColumn = 3;
// The last column of the grid.
inline constexpr int kLastColumn = 8;

// `text` with A to Z turned to a to z.
std::string FoldAZ(std::string_view text);
void FoldAZInPlace(std::string& text);

// The search text as it is compared: Windows-1252 bytes, folded. None when
// the text is empty or holds a character that no cell can hold.
std::optional<std::string> PrepareSearchText(const QString& text);

// Whether the folded search text occurs anywhere in the cell.
bool CellMatches(std::string_view cell, std::string_view foldedText);
// The same for a cell whose text is `text` followed by `tail` (a text that
// runs to the line's end), without joining the two.
bool CellMatches(std::string_view text, std::string_view tail, std::string_view foldedText);

struct Hit {
  int row = -1;  // model row (grid row - 1)
  int column = -1;
  bool found() const { return row >= 0; }
};

// The text of a cell (Windows-1252) by model row and grid column.
using CellReader = std::function<std::string(int row, int column)>;

// Scans the rows from `firstRow` to `rowCount` - 1, in order, for the first
// cell that holds `foldedText`: column 3 only when `eventOnly`, otherwise
// the columns from `firstColumn` (at least 1) to 8 of every row, in order.
// Not found when the text is empty.
Hit ScanRows(int rowCount, const CellReader& cell, int firstRow, int firstColumn, bool eventOnly,
             std::string_view foldedText);

// The same over the entry grid's model. The model keeps the row it decoded
// last, so every scanned row is decoded once; the cells are searched whole
// and without a copy.
Hit ScanRows(const EntryGridModel& model, int firstRow, int firstColumn, bool eventOnly, std::string_view foldedText);

}  // namespace gridsearch
