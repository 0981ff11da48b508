#pragma once
// The model behind the main window's entry grid: nine columns, column 0 the
// row number. Model row i is grid row i + 1 and shows EntryLines line i.
//
// Nothing decoded is stored: a row is decoded when the view asks for it,
// with the same steps as a full fill (the decoders keep nothing between
// rows), and only the last decoded row is kept so that its nine cells
// decode once. A fill therefore costs no per-row work. A text that runs to
// the line's end (a terminal version of megabytes) is kept as a view of the
// line, and the view gets no more of it than a cell shows.

#include <QAbstractTableModel>
#include <QString>
#include <array>

#include "decoding/decoder.h"
#include "workbench/core/entrylist.h"
#include "workbench/core/linelist.h"

class EntryGridModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  static constexpr int kColumns = 9;
  // Rows of an empty grid (the grid's 51 rows less the header row).
  static constexpr int kEmptyRows = 50;

  // `lines` is the list the rows show (the main window's EntryLines); it
  // must outlive the model.
  explicit EntryGridModel(const LineList* lines, QObject* parent = nullptr);

  // Header texts and pixel widths of the columns.
  static const std::array<QString, kColumns>& ColumnHeaders();
  static const std::array<int, kColumns>& ColumnWidths();

  // `rows` rows that show only their numbers; the header gets its standard
  // texts back.
  void ShowEmptyRows(int rows);
  // Rows over the first `rows` lines of the list. `checkLayout` is the
  // layout check (the setting "DatErr" is 0); `hideCardNumber` the setting
  // "Karteninfo Sisi" for the decoders.
  void ShowLines(int rows, bool checkLayout, uint8_t hideCardNumber);

  // Replaces the header texts (the selected entry's telegram header).
  void SetHeaderTexts(const std::array<QString, kColumns>& texts);

  // True when the rows show lines (after ShowLines), false when they are empty.
  bool showsLines() const { return showsLines_; }
  // The text of a cell as Windows-1252 bytes, at most `most` of them; empty
  // outside the rows, and empty for a row past the end of the list.
  std::string CellBytes(int row, int column, size_t most = std::string::npos) const;
  // The whole text of a cell in two pieces, without a copy: the decoded
  // text and its tail, a view of the line for a text that runs to the
  // line's end (else empty). Valid until the model decodes another row or
  // shows other lines.
  struct CellPieces {
    std::string_view text;
    std::string_view tail;
  };
  CellPieces Cell(int row, int column) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // How many rows were decoded since the model was made (for tests).
  int64_t decodedRowCount() const { return decodedRows_; }

 private:
  // Decodes `row` into the cache unless it is there already; false when the
  // row shows no line.
  bool Decode(int row) const;

  const LineList* lines_;
  std::array<QString, kColumns> headers_;
  int rows_ = 0;
  bool showsLines_ = false;
  bool checkLayout_ = true;
  mutable decoding::EntryDecoder decoder_;
  mutable int cachedRow_ = -1;
  mutable std::string_view cachedLine_;  // the line of cachedRow_
  mutable entrylist::RowTexts cachedBytes_;
  mutable entrylist::RowTails cachedTails_;
  mutable std::array<QString, kColumns> cachedTexts_;
  mutable int64_t decodedRows_ = 0;
};
