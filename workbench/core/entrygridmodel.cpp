#include "workbench/core/entrygridmodel.h"

EntryGridModel::EntryGridModel(const LineList* lines, QObject* parent)
    : QAbstractTableModel(parent), lines_(lines), headers_(ColumnHeaders()) {}

const std::array<QString, EntryGridModel::kColumns>& EntryGridModel::ColumnHeaders() {
  static const std::array<QString, kColumns> headers = {
      QStringLiteral("Nr."),
      QStringLiteral("  Datum"),
      QStringLiteral("  Uhrzeit"),
      QString(26, QLatin1Char(' ')) + QStringLiteral("Ereignis"),
      QStringLiteral("Prg."),
      QStringLiteral(" Tu"),
      QStringLiteral("Sek."),
      QString(26, QLatin1Char(' ')) + QStringLiteral("Information (1)"),
      QString(26, QLatin1Char(' ')) + QStringLiteral("Information (2)"),
  };
  return headers;
}

const std::array<int, EntryGridModel::kColumns>& EntryGridModel::ColumnWidths() {
  // "Nr." and "Prg." are a few pixels wider than in the Windows grid, so that
  // row number 100000 and the header "Prg." show whole in the grid's type.
  static const std::array<int, kColumns> widths = {40, 60, 50, 200, 23, 23, 25, 286, 286};
  return widths;
}

void EntryGridModel::ShowEmptyRows(int rows) {
  beginResetModel();
  rows_ = std::max(rows, 0);
  showsLines_ = false;
  headers_ = ColumnHeaders();
  cachedRow_ = -1;
  endResetModel();
}

void EntryGridModel::ShowLines(int rows, bool checkLayout, uint8_t hideCardNumber) {
  beginResetModel();
  rows_ = std::max(rows, 0);
  showsLines_ = true;
  checkLayout_ = checkLayout;
  decoder_.HideCardNumber = hideCardNumber;
  cachedRow_ = -1;
  endResetModel();
}

void EntryGridModel::SetHeaderTexts(const std::array<QString, kColumns>& texts) {
  if (texts == headers_) return;
  headers_ = texts;
  emit headerDataChanged(Qt::Horizontal, 0, kColumns - 1);
}

bool EntryGridModel::Decode(int row) const {
  if (!showsLines_ || row < 0 || row >= rows_ || !lines_ || static_cast<size_t>(row) >= lines_->size()) return false;
  const std::string_view line = (*lines_)[static_cast<size_t>(row)];
  // The tails point into the line: the row decodes again when the list
  // holds another line there now.
  if (row == cachedRow_ && line.data() == cachedLine_.data() && line.size() == cachedLine_.size()) return true;
  entrylist::DecodeRow(decoder_, line, row + 1, checkLayout_, cachedBytes_, cachedTails_);
  cachedLine_ = line;
  // A cell shows a bounded prefix: a view lays out every character it is
  // handed, whatever the column's width.
  for (size_t c = 0; c < cachedTexts_.size(); ++c)
    entrylist::AssignShownText(cachedTexts_[c], cachedBytes_[c], cachedTails_[c]);
  cachedRow_ = row;
  ++decodedRows_;
  return true;
}

std::string EntryGridModel::CellBytes(int row, int column, size_t most) const {
  if (row < 0 || row >= rows_ || column < 0 || column >= kColumns) return {};
  if (column == 0) return std::to_string(row + 1).substr(0, most);
  const CellPieces cell = Cell(row, column);
  std::string bytes(cell.text.substr(0, most));
  if (bytes.size() < most) bytes.append(cell.tail.substr(0, most - bytes.size()));
  return bytes;
}

EntryGridModel::CellPieces EntryGridModel::Cell(int row, int column) const {
  if (row < 0 || row >= rows_ || column < 0 || column >= kColumns || !Decode(row)) return {};
  const auto c = static_cast<size_t>(column);
  return {cachedBytes_[c], cachedTails_[c]};
}

int EntryGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int EntryGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

QVariant EntryGridModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid()) return {};
  const int row = index.row();
  const int column = index.column();
  if (row < 0 || row >= rows_ || column < 0 || column >= kColumns) return {};
  if (column == 0) return QString::number(row + 1);
  if (!Decode(row)) return QString();
  return cachedTexts_[static_cast<size_t>(column)];
}

QVariant EntryGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Header texts start at the left edge, so that their leading blanks place them.
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Horizontal) {
    if (section < 0 || section >= kColumns) return {};
    return headers_[static_cast<size_t>(section)];
  }
  return QString::number(section + 1);
}

Qt::ItemFlags EntryGridModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  // The number column is fixed: it is never part of a marking.
  if (index.column() == 0) return Qt::ItemIsEnabled;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}
