#pragma once
// The print layouts: windows that are never shown, each holding one sheet
// of positioned text fields and the maker's logo. The program sets the
// fields' texts and prints the sheet, one sheet per print call.
//   FrontPageLayout  front page: group-state legend and file information (A4 landscape)
//   ListPageLayout   list page: 30 rows of the grid (A4 landscape)
//   MarkedRowsStaging   staging grid of the marked rows
//   FileInfoSheetLayout  file-information sheet (A4 portrait)

#include <QString>
#include <array>
#include <vector>

#include "platform/ui/companionwindow.h"
#include "platform/ui/reportsheet.h"

class PrintTarget;

// The issuer's lines that the printed pages carry.
namespace maker {
extern const char* const kName;
extern const char* const kAddress;
extern const char* const kPhone;
extern const char* const kFax;
extern const char* const kWebSite;
}  // namespace maker

class ReportLayout : public CompanionWindow {
  Q_OBJECT

 public:
  ReportLayout(const QString& objectName, const QString& caption);

  // The layout's sheet (the report object).
  ReportSheet sheet;

  // The text of a field, found by name without regard to letter case.
  void SetText(const QString& fieldName, const QString& text);
  QString Text(const QString& fieldName) const;
  // Prints the sheet with the fields' current texts on `paper`: one sheet,
  // page number `page` of its printout (the print dialog's pages count by
  // it).
  void Print(PrintTarget& paper, int page);

 protected:
  ReportField& AddField(const QString& name, const QRectF& rectMm, const QString& text = QString(),
                        double pointSize = 9.0, bool bold = false,
                        Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);
  // Title, address lines, print date, page text and logo of a landscape page.
  void AddLandscapeHead();
};

class FrontPageLayout : public ReportLayout {
  Q_OBJECT

 public:
  FrontPageLayout();
  // Empties the value fields RepLabel133 to RepLabel144.
  void ClearFrontPageInfo();
};

class ListPageLayout : public ReportLayout {
  Q_OBJECT

 public:
  static constexpr int kRows = 30;
  static constexpr int kColumns = 9;
  ListPageLayout();
  // The cell field of page row r (0 to 29) and column c (0 to 8).
  static QString CellFieldName(int r, int c);
  // Empties the 270 cell fields.
  void ClearListPage();
  // Fills the cells from source rows first to last (1-based) and sets the
  // page text. `cell(row, column)` gives a source cell.
  template <class CellFn>
  void FillListPage(int first, int last, const QString& pageText, CellFn cell) {
    ClearListPage();
    for (int row = first; row <= last; ++row)
      for (int c = 0; c < kColumns; ++c) SetCell(row - first, c, cell(row, c));
    SetText(QStringLiteral("RepLabel6"), pageText);
  }

 private:
  void SetCell(int r, int c, const QString& text);
  std::array<size_t, kRows * kColumns> cellFields_{};  // index into sheet.fields
};

// The staging grid of the marked rows: nine columns with the main grid's
// headers and widths. Row 0 is the header row, as in the grid.
class MarkedRowsStaging : public CompanionWindow {
  Q_OBJECT

 public:
  MarkedRowsStaging();
  void onCreate();
  int RowCount() const { return static_cast<int>(rows_.size()) + 1; }
  // Sets the number of rows (header included); new rows are empty.
  void SetRowCount(int count);
  QString Cell(int row, int column) const;
  void SetCell(int row, int column, const QString& text);
  QString Header(int column) const { return headers_[static_cast<size_t>(column)]; }
  int ColumnWidth(int column) const { return widths_[static_cast<size_t>(column)]; }

 private:
  std::array<QString, 9> headers_;
  std::array<int, 9> widths_{};
  std::vector<std::array<QString, 9>> rows_;
};

class FileInfoSheetLayout : public ReportLayout {
  Q_OBJECT

 public:
  FileInfoSheetLayout();
  // The value field of a caption ("Akt. Dateiname:" ...).
  static QString ValueFieldName(const QString& caption);
  static const std::vector<QString>& Captions();
};
