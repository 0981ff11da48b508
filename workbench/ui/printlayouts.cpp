/*
 * Builds the printable sheets: each layout's constructor places named text fields, rules and the
 * logo on its ReportSheet at fixed millimetre positions, and later calls only change field texts
 * before Print hands the whole sheet to a PrintTarget. The two landscape layouts share the head
 * and footer that AddLandscapeHead adds. ListPageLayout also records where each of its 270 cells
 * sits in sheet.fields, so filling a page needs no name lookup. MarkedRowsStaging is a plain
 * in-memory grid, not a sheet, whose row 0 is answered from its headers.
 */
#include "workbench/ui/printlayouts.h"

#include "platform/ui/printtarget.h"
#include "workbench/core/entrygridmodel.h"
#include "workbench/core/printplan.h"
#include "workbench/ui/jpegimage.h"

namespace maker {
const char* const kName = "Kaltoren Verkehrstechnik GmbH";
const char* const kAddress = "Industriestraße 12, 32756 Detmold";
const char* const kPhone = "Telefon: 05231 9870-0";
const char* const kFax = "Telefax: 05231 9870-99";
const char* const kWebSite = "https://www.kaltoren.de";
}  // namespace maker

namespace {

// Landscape pages: 297 x 210 mm with 15 mm side margins.
constexpr double kLeft = 15.0;
// 297 mm page width minus the 15 mm right margin, so the printable width is 282 − 15 = 267 mm.
constexpr double kRight = 282.0;
// The footer rule sits at this height, and the page text goes 1 mm below it, inside the 210 mm
// page height.
constexpr double kFooterTop = 194.0;

// The widths of the grid's columns in pixels, spread over the page width.
std::array<double, ListPageLayout::kColumns> ColumnWidthsMm() {
  const auto& px = EntryGridModel::ColumnWidths();
  double total = 0;
  for (int w : px) total += w;
  std::array<double, ListPageLayout::kColumns> mm{};
  // Each column keeps its share of the total pixel width: if the pixel widths added up to 890, an
  // 89 px column would get 89 × 267 / 890 = 26.7 mm, and all columns together fill exactly 267 mm.
  for (size_t c = 0; c < mm.size(); ++c) mm[c] = px[c] * (kRight - kLeft) / total;
  return mm;
}

// The maker lines contain non-ASCII letters, so they are decoded as UTF-8 rather than Latin-1.
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

// --- ReportLayout -----------------------------------------------------------

ReportLayout::ReportLayout(const QString& objectName, const QString& caption) : CompanionWindow(objectName, caption) {}

ReportField& ReportLayout::AddField(const QString& name, const QRectF& rectMm, const QString& text, double pointSize,
                                    bool bold, Qt::Alignment align) {
  sheet.fields.push_back(ReportField{name, rectMm, text, pointSize, bold, align});
  return sheet.fields.back();
}

void ReportLayout::SetText(const QString& fieldName, const QString& text) {
  // A name that matches no field is ignored without any error.
  if (ReportField* f = sheet.field(fieldName)) f->text = text;
}

QString ReportLayout::Text(const QString& fieldName) const {
  const ReportField* f = sheet.field(fieldName);
  // An unknown name gives an empty string, the same as a field whose text is empty.
  return f ? f->text : QString();
}

void ReportLayout::Print(PrintTarget& paper, int page) { paper.PrintSheet(sheet, page); }

void ReportLayout::AddLandscapeHead() {
  sheet.orientation = QPageLayout::Landscape;
  // The title RepLabel1 and subtitle RepLabel5 start empty; the program fills them later, as it
  // does the page text RepLabel6.
  sheet.pictures.push_back(ReportPicture{QStringLiteral("RepImage1"), QRectF(kLeft, 8, 48, 16), MakerLogo()});
  constexpr double kTitleLeft = 68;
  constexpr double kAddressLeft = 206;
  // The title spans from 68 mm to the address block at 206 mm, so it is 138 mm wide.
  AddField(QStringLiteral("RepLabel1"), QRectF(kTitleLeft, 8, kAddressLeft - kTitleLeft, 8), QString(), 12, true);
  AddField(QStringLiteral("RepLabel5"), QRectF(kTitleLeft, 17, kAddressLeft - kTitleLeft, 5), QString(), 8);
  const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
  const QRectF address(kAddressLeft, 8, kRight - kAddressLeft, 4.5);
  AddField(QStringLiteral("RepLabel2"), address, U(maker::kName), 8, true, right);
  // The three address lines are stacked in 4.5 mm steps, with tops at 8, 12.5 and 17 mm.
  AddField(QStringLiteral("RepLabel3"), address.translated(0, 4.5), U(maker::kAddress), 8, false, right);
  AddField(QStringLiteral("RepLabel4"), address.translated(0, 9),
           U(maker::kPhone) + QStringLiteral("  ") + U(maker::kFax), 8, false, right);
  // A rule under the head at 25.5 mm and one above the footer frame the page body.
  sheet.rules.push_back(ReportRule{25.5, kLeft, kRight});
  sheet.rules.push_back(ReportRule{kFooterTop, kLeft, kRight});
  AddField(QStringLiteral("RepLabel6"), QRectF(kLeft, kFooterTop + 1, kRight - kLeft, 5), QString(), 8, false,
           Qt::AlignRight | Qt::AlignVCenter);
}

// --- FrontPageLayout: front page ------------------------------------------------------

FrontPageLayout::FrontPageLayout() : ReportLayout(QStringLiteral("Form18"), QStringLiteral("Druckvorschau Deckblatt")) {
  AddLandscapeHead();
  // The legend of the group states, left.
  AddField(QStringLiteral("LegendHeading"), QRectF(kLeft, 30, 110, 7), QStringLiteral("Legende Gruppenstatus:"), 11,
           true);
  const auto& legend = printplan::LegendLines();
  // Legend fields are numbered from 1 and placed 7.5 mm apart; the third line (i = 2) has its top
  // at 54 mm.
  for (size_t i = 0; i < legend.size(); ++i)
    AddField(QStringLiteral("Legend%1").arg(i + 1), QRectF(kLeft + 3, 39 + 7.5 * static_cast<double>(i), 110, 6),
             legend[i], 9.5);
  // The information on the log file, right.
  constexpr double kInfoLeft = 140;
  constexpr double kValueLeft = 205;
  AddField(QStringLiteral("InfoHeading"), QRectF(kInfoLeft, 30, 110, 7), QStringLiteral("Informationen:"), 11, true);
  const auto& captions = printplan::FrontPageInfoCaptions();
  for (size_t i = 0; i < captions.size(); ++i) {
    const double y = 39 + 8 * static_cast<double>(i);
    // Captions and values are numbered from 133, so with twelve captions the values are
    // RepLabel133 to RepLabel144, the range that ClearFrontPageInfo empties. Each caption is 205 −
    // 140 − 2 = 63 mm wide, which leaves a 2 mm gap before its value.
    AddField(QStringLiteral("InfoCaption%1").arg(133 + i), QRectF(kInfoLeft, y, kValueLeft - kInfoLeft - 2, 6),
             captions[i], 9.5);
    AddField(QStringLiteral("RepLabel%1").arg(133 + i), QRectF(kValueLeft, y, kRight - kValueLeft, 6), QString(), 9.5,
             true);
  }
}

void FrontPageLayout::ClearFrontPageInfo() {
  // The range is fixed: names that do not exist are skipped by SetText, while value fields
  // numbered above 144 would keep their text.
  for (int n = 133; n <= 144; ++n) SetText(QStringLiteral("RepLabel%1").arg(n), QString());
}

// --- ListPageLayout: list page ----------------------------------------------------------

ListPageLayout::ListPageLayout() : ReportLayout(QStringLiteral("Form4"), QStringLiteral("Druckvorschau Liste")) {
  AddLandscapeHead();
  constexpr double kHeadTop = 28;
  constexpr double kRowsTop = 34.5;
  constexpr double kRowHeight = 5.1;
  static const char* const kHeads[kColumns] = {"Nr.", "Datum", "Uhrzeit",         "Ereignis",       "Prg.",
                                               "Tu",  "Sek.",  "Information (1)", "Information (2)"};
  const auto widths = ColumnWidthsMm();
  double x = kLeft;
  for (int c = 0; c < kColumns; ++c) {
    const double w = widths[static_cast<size_t>(c)];
    // Column headers are RepLabel7 to RepLabel15. Every field is 0.8 mm narrower than its column
    // to leave a gap.
    AddField(QStringLiteral("RepLabel%1").arg(7 + c), QRectF(x, kHeadTop, w - 0.8, 5), U(kHeads[c]), 7.5, true);
    for (int r = 0; r < kRows; ++r) {
      // The field count before AddField is the index the new cell will get. The slot is 9 × r + c
      // (row-major), even though the loops run column by column.
      cellFields_[static_cast<size_t>(9 * r + c)] = sheet.fields.size();
      // Row r has its top at 34.5 + 5.1 × r mm, so the last row (r = 29) ends at 187.5 mm, above
      // the footer rule at 194 mm.
      AddField(CellFieldName(r, c), QRectF(x, kRowsTop + kRowHeight * r, w - 0.8, kRowHeight), QString(), 7);
    }
    x += w;
  }
  // The rule at 33.9 mm separates the header row (28 to 33 mm) from the first cell row.
  sheet.rules.push_back(ReportRule{kRowsTop - 0.6, kLeft, kRight});
}

// Cell names continue after the headers: r = 0, c = 0 gives 16, and r = 29, c = 8 gives 16 + 261 +
// 8 = 285.
QString ListPageLayout::CellFieldName(int r, int c) { return QStringLiteral("Replabel%1").arg(16 + 9 * r + c); }

void ListPageLayout::ClearListPage() {
  for (size_t i : cellFields_) sheet.fields[i].text.clear();
}

// The cells are found by their place, not by name: a page sets 270 of them.
void ListPageLayout::SetCell(int r, int c, const QString& text) {
  // The index is not checked, so r must be 0 to 29 and c must be 0 to 8.
  sheet.fields[cellFields_[static_cast<size_t>(9 * r + c)]].text = text;
}

// --- MarkedRowsStaging: staging grid ---------------------------------------------------------

MarkedRowsStaging::MarkedRowsStaging() : CompanionWindow(QStringLiteral("Form5"), QStringLiteral("Markierte Zeilen")) {
  // Calling onCreate here gives the grid its headers and widths from the start; rows_ is still
  // empty, so no rows are cleared or numbered.
  onCreate();
}

void MarkedRowsStaging::onCreate() {
  for (auto& row : rows_)
    for (int c = 1; c < 9; ++c) row[static_cast<size_t>(c)].clear();
  // These widths are in pixels; the three wide text columns' headers are padded with 26 leading
  // spaces.
  widths_ = {35, 55, 50, 200, 25, 25, 25, 286, 286};
  const QString blanks(26, QLatin1Char(' '));
  headers_ = {QStringLiteral("Nr."),
              QStringLiteral("  Datum"),
              QStringLiteral("  Uhrzeit"),
              blanks + QStringLiteral("Ereignis"),
              QStringLiteral("Prg."),
              QStringLiteral("Tu"),
              QStringLiteral("Sek."),
              blanks + QStringLiteral("Information (1)"),
              blanks + QStringLiteral("Information (2)")};
  // Row numbers are 1-based because grid row 0 is the header, so rows_[0] is grid row 1.
  for (size_t r = 0; r < rows_.size(); ++r) rows_[r][0] = QString::number(r + 1);
}

// The count includes the header row: a count of 5 keeps 4 data rows, and 0 or 1 keeps none. Rows
// added here are not numbered until onCreate runs again.
void MarkedRowsStaging::SetRowCount(int count) { rows_.resize(static_cast<size_t>(std::max(count - 1, 0))); }

QString MarkedRowsStaging::Cell(int row, int column) const {
  // Row 0 is answered from the headers before any range check.
  if (row == 0) return Header(column);
  if (row < 0 || row >= RowCount() || column < 0 || column >= 9) return {};
  return rows_[static_cast<size_t>(row - 1)][static_cast<size_t>(column)];
}

void MarkedRowsStaging::SetCell(int row, int column, const QString& text) {
  // Row 0 is rejected here, so the headers cannot be changed through SetCell.
  if (row < 1 || row >= RowCount() || column < 0 || column >= 9) return;
  rows_[static_cast<size_t>(row - 1)][static_cast<size_t>(column)] = text;
}

// --- FileInfoSheetLayout: file-information sheet ------------------------------------------------

const std::vector<QString>& FileInfoSheetLayout::Captions() {
  static const std::vector<QString> captions = {
      QStringLiteral("Akt. Dateiname:"), QStringLiteral("Akt. Dateigröße:"), QStringLiteral("Ausgelesen am:"),
      QStringLiteral("Software:"),       QStringLiteral("Serien Nr.:"),      QStringLiteral("Firmware:"),
      QStringLiteral("Speichergröße:"),  QStringLiteral("Mem 1:"),           QStringLiteral("Mem 2:"),
      QStringLiteral("Flash-Serial:"),   QStringLiteral("Flash Referenz:"),  QStringLiteral("Logtype:"),
  };
  // The list is built once, on the first call, and shared by the constructor and by callers that
  // fill the values.
  return captions;
}

// The caption text, including its spaces and colon, becomes part of the name, so callers must pass
// the caption exactly.
QString FileInfoSheetLayout::ValueFieldName(const QString& caption) { return QStringLiteral("Value ") + caption; }

FileInfoSheetLayout::FileInfoSheetLayout()
    : ReportLayout(QStringLiteral("Form14"), QStringLiteral("Print File Information")) {
  sheet.orientation = QPageLayout::Portrait;
  constexpr double kLeftP = 20;
  // A4 portrait is 210 mm wide, so 20 mm margins leave 20 to 190 mm; the 54 mm logo ends at the
  // right margin.
  constexpr double kRightP = 190;
  sheet.pictures.push_back(ReportPicture{QStringLiteral("LogoImage"), QRectF(kRightP - 54, 12, 54, 18), MakerLogo()});
  AddField(QStringLiteral("TitleField"), QRectF(kLeftP, 14, 110, 10), QStringLiteral("File Information"), 18, true);
  AddField(QStringLiteral("ProductField"), QRectF(kLeftP, 25, 110, 6),
           QStringLiteral("Logfile Ablaufchronistik QVL 12 / 24 /48 + TW2"), 10);
  sheet.rules.push_back(ReportRule{34, kLeftP, kRightP});
  const auto& captions = Captions();
  for (size_t i = 0; i < captions.size(); ++i) {
    // Rows are 9 mm apart, so the twelfth caption (i = 11) has its top at 143 mm.
    const double y = 44 + 9 * static_cast<double>(i);
    AddField(QStringLiteral("Caption ") + captions[i], QRectF(kLeftP, y, 50, 7), captions[i], 10);
    // Values start 2 mm after the 50 mm caption and are 190 − 20 − 52 = 118 mm wide.
    AddField(ValueFieldName(captions[i]), QRectF(kLeftP + 52, y, kRightP - kLeftP - 52, 7), QString(), 10, true);
  }
  sheet.rules.push_back(ReportRule{262, kLeftP, kRightP});
  AddField(QStringLiteral("MakerField"), QRectF(kLeftP, 264, 120, 5), U(maker::kName), 8.5, true);
  AddField(QStringLiteral("AddressField"), QRectF(kLeftP, 269, 120, 5), U(maker::kAddress), 8.5);
  AddField(QStringLiteral("PhoneField"), QRectF(kLeftP, 274, 120, 5), U(maker::kPhone), 8.5);
  // The date field starts empty and is right-aligned opposite the maker lines at 264, 269 and 274
  // mm.
  AddField(QStringLiteral("DateField"), QRectF(kRightP - 70, 264, 70, 5), QString(), 8.5, false,
           Qt::AlignRight | Qt::AlignVCenter);
}
