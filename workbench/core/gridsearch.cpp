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
  if (foldedText.empty() || cell.size() < foldedText.size()) return false;
  const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return std::search(cell.begin(), cell.end(), foldedText.begin(), foldedText.end(),
                     [&](char a, char b) { return fold(a) == b; }) != cell.end();
}

Hit ScanRows(int rowCount, const CellReader& cell, int firstRow, int firstColumn, bool eventOnly,
             std::string_view foldedText) {
  if (foldedText.empty()) return {};
  const int from = eventOnly ? kEventColumn : std::max(firstColumn, 1);
  const int to = eventOnly ? kEventColumn : kLastColumn;
  for (int r = std::max(firstRow, 0); r < rowCount; ++r)
    for (int c = from; c <= to; ++c)
      if (CellMatches(cell(r, c), foldedText)) return {r, c};
  return {};
}

Hit ScanRows(const EntryGridModel& model, int firstRow, int firstColumn, bool eventOnly, std::string_view foldedText) {
  return ScanRows(
      model.rowCount(), [&model](int row, int column) { return model.CellBytes(row, column); }, firstRow, firstColumn,
      eventOnly, foldedText);
}

}  // namespace gridsearch
