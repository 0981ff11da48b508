/*
 * Turns a search text into folded Windows-1252 bytes and finds the first grid cell that contains
 * it. Only A to Z are folded, and only on the cell side, because the search text arrives folded.
 * Both ScanRows share the Scan template, which walks rows in order and columns left to right. One
 * reads cells as copied strings through a CellReader. The other reads text and tail straight from
 * the model and also matches across the seam between them.
 */
#include "workbench/core/gridsearch.h"

#include <algorithm>

#include "platform/core/cp1252.h"
#include "workbench/core/entrygridmodel.h"

namespace gridsearch {

void FoldAZInPlace(std::string& text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
}

std::string FoldAZ(std::string_view text) {
  std::string out(text);
  FoldAZInPlace(out);
  return out;
}

std::optional<std::string> PrepareSearchText(const QString& text) {
  if (text.isEmpty()) return std::nullopt;
  for (const QChar ch : text)
    if (ch != QLatin1Char('?') && cp1252::FromUnicode(ch.unicode()) == '?') return std::nullopt;
  return FoldAZ(cp1252::FromQString(text));
}

bool CellMatches(std::string_view cell, std::string_view foldedText) {
  // A cell shorter than the text cannot hold it.
  if (foldedText.empty() || cell.size() < foldedText.size()) return false;
  const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return std::search(cell.begin(), cell.end(), foldedText.begin(), foldedText.end(),
                     [&](char a, char b) { return fold(a) == b; }) != cell.end();
}

bool CellMatches(std::string_view text, std::string_view tail, std::string_view foldedText) {
  if (foldedText.empty()) return false;
  if (CellMatches(text, foldedText) || CellMatches(tail, foldedText)) return true;
  // A match across the seam starts in the text's last bytes and ends in the
  // tail's first.
  const size_t reach = foldedText.size() - 1;
  // A one-character text cannot straddle the seam. For "abc" the reach is 2, so the last two text
  // bytes and first two tail bytes are searched.
  if (text.empty() || tail.empty() || reach == 0) return false;
  std::string seam(text.substr(text.size() - std::min(text.size(), reach)));
  seam.append(tail.substr(0, reach));
  return CellMatches(seam, foldedText);
}

namespace {

// The first cell from (`firstRow`, `firstColumn`) on for which `matches`
// holds, in the order of ScanRows.
template <class Matches>
Hit Scan(int rowCount, int firstRow, int firstColumn, bool eventOnly, const Matches& matches) {
  // Column 0, the row number, is never searched, because the first column is at least 1.
  const int from = eventOnly ? kEventColumn : std::max(firstColumn, 1);
  const int to = eventOnly ? kEventColumn : kLastColumn;
  // A negative first row starts at 0. With no hit, the Hit keeps row -1, so found() is false.
  for (int r = std::max(firstRow, 0); r < rowCount; ++r)
    for (int c = from; c <= to; ++c)
      if (matches(r, c)) return {r, c};
  return {};
}

}  // namespace

Hit ScanRows(int rowCount, const CellReader& cell, int firstRow, int firstColumn, bool eventOnly,
             std::string_view foldedText) {
  if (foldedText.empty()) return {};
  return Scan(rowCount, firstRow, firstColumn, eventOnly,
              [&](int row, int column) { return CellMatches(cell(row, column), foldedText); });
}

Hit ScanRows(const EntryGridModel& model, int firstRow, int firstColumn, bool eventOnly, std::string_view foldedText) {
  if (foldedText.empty()) return {};
  // Scan asks for every column of one row in turn, so the model's one-row cache decodes each row
  // once.
  return Scan(model.rowCount(), firstRow, firstColumn, eventOnly, [&](int row, int column) {
    const EntryGridModel::CellPieces cell = model.Cell(row, column);
    return CellMatches(cell.text, cell.tail, foldedText);
  });
}

}  // namespace gridsearch
