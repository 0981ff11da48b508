// The entry list and the grid.
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QProxyStyle>
#include <QTableView>

#include "platform/core/dialogs.h"
#include "workbench/core/entrygridmodel.h"
#include "workbench/core/entrylist.h"
#include "workbench/core/logfile.h"
#include "workbench/ui/mainwindow.h"

namespace {

const QColor kCream(0xFF, 0xFB, 0xF0);

// The grid's model with the fixed number column drawn in cream.
class EntryGridModelOfMainWindow : public EntryGridModel {
 public:
  using EntryGridModel::EntryGridModel;
  QVariant data(const QModelIndex& index, int role) const override {
    if (role == Qt::BackgroundRole && index.isValid() && index.column() == 0) return kCream;
    return EntryGridModel::data(index, role);
  }
};

// The grid's style: the application's look with the narrow text margins of
// a text grid (one pixel beside a cell's or a header's text), so that the
// fixed columns hold their numbers and headers whole.
class GridStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    switch (metric) {
      case PM_FocusFrameHMargin:  // a cell's text margin is this plus one
        return 0;
      case PM_HeaderMargin:
        return 1;
      default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
  }
};

// Row marking on (whole rows, also ranges) or off (one cell).
void SetRowMarking(QTableView* grid, bool on) {
  grid->setSelectionBehavior(on ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
  grid->setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

}  // namespace

void MainWindow::MoveToTopRow(int column) {
  QAbstractItemModel* model = entryGrid_->model();
  if (!model || model->rowCount() == 0) return;
  movingCell_ = true;
  SetGridCell(0, column);
  movingCell_ = false;
}

void MainWindow::SingleCellAtTop() {
  SetRowMarking(entryGrid_, false);
  entryGrid_->clearSelection();
  MoveToTopRow(1);
}

void MainWindow::SetUpGrid() {
  if (gridModel_) return;
  QTableView* grid = entryGrid_;
  gridModel_ = new EntryGridModelOfMainWindow(&document_.EntryLines(), this);
  grid->setModel(gridModel_);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->setSortingEnabled(false);
  grid->setTabKeyNavigation(false);
  QHeaderView* header = grid->horizontalHeader();
  header->setMinimumSectionSize(1);
  header->setSectionResizeMode(QHeaderView::Fixed);
  QHeaderView* rows = grid->verticalHeader();
  rows->setMinimumSectionSize(1);
  rows->setDefaultSectionSize(15);
  rows->setSectionResizeMode(QHeaderView::Fixed);
  header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  header->setHighlightSections(false);
  // Fixed cells in cream.
  QPalette headerColors = header->palette();
  headerColors.setColor(QPalette::Button, kCream);
  headerColors.setColor(QPalette::Window, kCream);
  header->setPalette(headerColors);
  // Small type, and texts cut at the cell's edge as in a text grid. With
  // an Arial-metric face at 11 pixels and one-pixel margins the fixed
  // columns hold their numbers and headers whole.
  auto* style = new GridStyle(QApplication::style()->name());
  style->setParent(grid);
  grid->setStyle(style);
  header->setStyle(style);
  rows->setStyle(style);
  QFont font = grid->font();
  if (QFontDatabase::hasFamily(QStringLiteral("Liberation Sans")))
    font.setFamily(QStringLiteral("Liberation Sans"));
  else if (QFontDatabase::hasFamily(QStringLiteral("Arial")))
    font.setFamily(QStringLiteral("Arial"));
  font.setPixelSize(11);
  grid->setFont(font);
  header->setFont(font);
  grid->setTextElideMode(Qt::ElideNone);
  SetRowMarking(entryGrid_, false);

  connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current, const QModelIndex&) {
            if (movingCell_ || !current.isValid()) return;
            bool canSelect = true;
            onGridSelectCell(current.column(), current.row() + 1, canSelect);
          });
  connect(grid, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { gridPopup_->popup(entryGrid_->viewport()->mapToGlobal(pos)); });
  saveMarkedPopupAction_ = gridPopup_->addAction(QStringLiteral("Markierte Zeilen speichern"));
  connect(saveMarkedPopupAction_, &QAction::triggered, this, [this] { onSaveMarkedRows(); });
}

void MainWindow::onGridSelectCell(int /*col*/, int /*row*/, bool& canSelect) {
  if (document_.EntryCount() > 0) {
    SetRowMarking(entryGrid_, true);
    canSelect = true;
    return;
  }
  canSelect = false;
  SingleCellAtTop();
}

void MainWindow::SetGridCell(int row, int column) {
  QAbstractItemModel* model = entryGrid_->model();
  if (!model) return;
  const QModelIndex index = model->index(row, column);
  if (!index.isValid()) return;
  // QAbstractItemView::setCurrentIndex would read the keyboard's modifier
  // state and could extend or toggle the marking instead of replacing it.
  QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::ClearAndSelect;
  if (entryGrid_->selectionBehavior() == QAbstractItemView::SelectRows) flags |= QItemSelectionModel::Rows;
  entryGrid_->selectionModel()->setCurrentIndex(index, flags);
}

void MainWindow::ResetEntryGrid() {
  document_.ForgetListing();
  ResetEntryGridView();
}

void MainWindow::ResetEntryGridView() {
  SetUpGrid();
  gridModel_->ShowEmptyRows(EntryGridModel::kEmptyRows);
  InitGridColumns();
  statusPanels_[2]->setText(QStringLiteral("0 Einträge"));
  setWindowTitle(logfile::CaptionWithoutFile());
  SingleCellAtTop();
}

void MainWindow::InitGridColumns() {
  SetUpGrid();
  const int column = std::max(entryGrid_->currentIndex().column(), 1);
  // Data cells empty, the row numbers stay.
  gridModel_->ShowEmptyRows(gridModel_->rowCount());
  const auto& widths = EntryGridModel::ColumnWidths();
  for (int c = 0; c < EntryGridModel::kColumns; ++c) entryGrid_->setColumnWidth(c, widths[static_cast<size_t>(c)]);
  SetRowMarking(entryGrid_, false);
  MoveToTopRow(column);
}

void MainWindow::BuildEntryList() {
  document_.BuildEntryList(state_.Settings);
  SelectListChoice(state_.Settings.DefaultFilterIndex);
}

void MainWindow::ReverseEntryList() { document_.ReverseEntries(); }

void MainWindow::FillEntryGrid() {
  SetUpGrid();
  size_t n = document_.EntryLines().size();
  if (n > static_cast<size_t>(entrylist::kMaxGridRows)) {
    ShowMessage(MsgKind::Warning, QStringLiteral("Zu viele Daten, es werden maximal 100000 Einträge angezeigt!"));
    n = entrylist::kMaxGridRows;
  }
  // What the callers changed before (the list choice, a closed box) is
  // drawn before the grid takes its new rows.
  QCoreApplication::processEvents();
  gridModel_->ShowLines(static_cast<int>(n), state_.Settings.ShowFaultyRecords == 0, state_.Settings.HideCardNumber);
  // Row marking first, so that the move to the top marks the first row
  // whole, as a click does.
  if (document_.EntryCount() > 0) SetRowMarking(entryGrid_, true);
  // Back to the top.
  MoveToTopRow(2);
  MoveToTopRow(1);
  entryGrid_->scrollToTop();
}

void MainWindow::ShowEntryCount() {
  statusPanels_[2]->setText(
      entrylist::EntryCountText(static_cast<int64_t>(document_.EntryLines().size()), document_.HiddenEntryCount()));
}

void MainWindow::onReverseList() {
  if (document_.EntryCount() <= 0) {
    ShowMessage(MsgKind::Error, QStringLiteral("Leere Liste kann nicht sortiert werden!"));
    return;
  }
  // The pressed tool button is drawn released before the list turns.
  QCoreApplication::processEvents();
  ReverseEntryList();
  InitGridColumns();
  FillEntryGrid();
}
