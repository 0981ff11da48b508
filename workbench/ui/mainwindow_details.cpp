// The grid's pop-up items for the selected entry, the telegram header and
// the entry detail commands.
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMouseEvent>
#include <QTableView>
#include <algorithm>
#include <functional>
#include <utility>

#include "decoding/decoder.h"
#include "platform/core/cp1252.h"
#include "platform/core/dialogs.h"
#include "platform/ui/companionwindow.h"
#include "workbench/core/entrydetails.h"
#include "workbench/core/entrygridmodel.h"
#include "workbench/core/entrylist.h"
#include "workbench/ui/allredinfo.h"
#include "workbench/ui/groupstatelegend.h"
#include "workbench/ui/mainwindow.h"
#include "workbench/ui/monitorstatus.h"
#include "workbench/ui/ttlinfo.h"

namespace ed = entrydetails;

namespace {

// Mouse presses on the grid's cells and on its header row reach
// onGridMouseDown before the grid handles them. A right press is the
// pop-up's: onGridMouseDown has chosen the row, and the grid must not
// change the selection on its own.
class GridPressFilter : public QObject {
 public:
  // `press` gets the button, the modifier keys and the point in `grid`.
  using Press = std::function<void(Qt::MouseButton, Qt::KeyboardModifiers, QPoint)>;
  GridPressFilter(QTableView* grid, Press press) : QObject(grid), grid_(grid), press_(std::move(press)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::MouseButtonPress) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w) return false;
    auto* me = static_cast<QMouseEvent*>(event);
    press_(me->button(), me->modifiers(), w->mapTo(grid_, me->position().toPoint()));
    return me->button() == Qt::RightButton;
  }

 private:
  QTableView* grid_;
  Press press_;
};

// The grid row of the current cell (1 when there is none).
int CurrentGridRow(const QTableView* grid) { return std::max(grid->currentIndex().row(), 0) + 1; }

// The line that the current grid row shows; false when the row shows none.
bool SelectedLine(const QTableView* grid, const LogDocument& log, std::string_view& line) {
  const size_t index = static_cast<size_t>(CurrentGridRow(grid) - 1);
  const LineList& lines = log.EntryLines();
  if (log.EntryCount() < 1 || index >= lines.size()) return false;
  line = lines[index];
  return true;
}

}  // namespace

ed::PopupVisibility MainWindow::ReadPopup() const {
  ed::PopupVisibility v{};
  for (int i = 0; i < ed::kPopupItemCount; ++i) {
    const QAction* a = PopupAction(static_cast<ed::PopupItem>(i));
    v[static_cast<size_t>(i)] = a && a->isVisible();
  }
  return v;
}

void MainWindow::WritePopup(const ed::PopupVisibility& v) {
  for (int i = 0; i < ed::kPopupItemCount; ++i)
    if (QAction* a = PopupAction(static_cast<ed::PopupItem>(i))) a->setVisible(v[static_cast<size_t>(i)]);
}

QAction* MainWindow::PopupAction(ed::PopupItem item) const {
  switch (item) {
    case ed::PrintMarkedItem:
    case ed::SaveMarkedItem: {
      // The marked-row items belong to printing and saving; found by caption.
      const QString caption = ed::PopupCaption(item);
      for (QAction* a : gridPopup_->actions())
        if (a->text() == caption) return a;
      return nullptr;
    }
    case ed::ShowEntryItem:
      return showEntryAction_;
    case ed::CopyEntryItem:
      return copyEntryAction_;
    case ed::ShowFaultyEntryItem:
      return showFaultyEntryAction_;
    case ed::TtlStatusItem:
      return ttlStatusAction_;
    case ed::MonitorStatusItem:
      return monitorStatusAction_;
    case ed::InternalFaultCodesItem:
      return internalFaultCodesAction_;
    case ed::ActiveGroupsItem:
      return activeGroupsAction_;
    case ed::AllRedInfoItem:
      return allRedInfoAction_;
    case ed::GroupStateLegendItem:
      return groupStateLegendAction_;
    case ed::kPopupItemCount:
      break;
  }
  return nullptr;
}

void MainWindow::CreateDetailItems() {
  QMenu* m = gridPopup_;
  const auto add = [this, m](ed::PopupItem item, const char* name, void (MainWindow::*handler)()) {
    QAction* a = m->addAction(ed::PopupCaption(item));
    a->setObjectName(QString::fromLatin1(name));
    connect(a, &QAction::triggered, this, handler);
    return a;
  };
  // After the marked-row items, in the menu's order.
  detailsSeparator_ = m->addSeparator();
  showEntryAction_ = add(ed::ShowEntryItem, "Eintragzeigen1", &MainWindow::onShowEntry);
  copyEntryAction_ = add(ed::CopyEntryItem, "Eintragkopieren1", &MainWindow::onCopyEntry);
  faultSeparator_ = m->addSeparator();
  showFaultyEntryAction_ = add(ed::ShowFaultyEntryItem, "FehlerhaftebEintraganzeigen1", &MainWindow::onShowFaultyEntry);
  ttlStatusAction_ = add(ed::TtlStatusItem, "TLStatus1", &MainWindow::onTtlStatus);
  monitorStatusAction_ = add(ed::MonitorStatusItem, "berwachungsstatus1", &MainWindow::onMonitorStatus);
  internalFaultCodesAction_ =
      add(ed::InternalFaultCodesItem, "FehlecodesStrungIntern1", &MainWindow::onInternalFaultCodes);
  activeGroupsAction_ = add(ed::ActiveGroupsItem, "StatusaktiveGruppen1", &MainWindow::onActiveGroupStates);
  allRedInfoAction_ = add(ed::AllRedInfoItem, "Allrotinformationen1", &MainWindow::onAllRedInfo);
  legendSeparator_ = m->addSeparator();
  groupStateLegendAction_ = add(ed::GroupStateLegendItem, "LegendeGruppenstatus1", &MainWindow::onGroupStateLegend);
  // The save item comes with the grid.
  saveMarkedPopupAction_->setObjectName(QStringLiteral("Markierungspeichern1"));
  detailsSeparator_->setObjectName(QStringLiteral("N7"));
  faultSeparator_->setObjectName(QStringLiteral("N8"));
  legendSeparator_->setObjectName(QStringLiteral("N11"));
  const ed::PopupVisibility start = ed::InitialVisibility();
  for (int i = ed::kFirstEntryItem; i < ed::kPopupItemCount; ++i)
    PopupAction(static_cast<ed::PopupItem>(i))->setVisible(start[static_cast<size_t>(i)]);

  // The grid click: a click on a cell, and every change of the current cell.
  connect(entryGrid_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { onGridClick(); });
  connect(entryGrid_, &QAbstractItemView::clicked, this, [this] { onGridClick(); });
  // The header row is a row of the grid: the pop-up opens there too.
  QHeaderView* header = entryGrid_->horizontalHeader();
  header->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(header, &QWidget::customContextMenuRequested, this,
          [this, header](const QPoint& pos) { gridPopup_->popup(header->viewport()->mapToGlobal(pos)); });
  auto* presses = new GridPressFilter(entryGrid_, [this](Qt::MouseButton button, Qt::KeyboardModifiers shift,
                                                         QPoint p) { onGridMouseDown(button, shift, p.x(), p.y()); });
  entryGrid_->viewport()->installEventFilter(presses);
  entryGrid_->horizontalHeader()->viewport()->installEventFilter(presses);
}

void MainWindow::onGridMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers /*shift*/, int x, int y) {
  ed::PopupVisibility v = ReadPopup();
  ed::ApplyMousePress(v, document_.EntryCount());
  WritePopup(v);
  if (document_.EntryCount() >= 1) entryGrid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  if (button != Qt::RightButton) return;

  // Several rows marked: the marking stays.
  const QItemSelection marked = entryGrid_->selectionModel()->selection();
  if (!marked.isEmpty()) {
    int top = marked.first().top();
    int bottom = marked.first().bottom();
    for (const QItemSelectionRange& r : marked) {
      top = std::min(top, r.top());
      bottom = std::max(bottom, r.bottom());
    }
    if (top != bottom) {
      ttlStatusAction_->setVisible(false);
      return;
    }
  }

  // The cell under the mouse; the header row counts as row 1, the number
  // column as column 1.
  QHeaderView* header = entryGrid_->horizontalHeader();
  int row = 0;
  int column = 0;
  if (!header->isHidden() && header->geometry().contains(x, y)) {
    row = 0;
    column = header->logicalIndexAt(x - header->x());
  } else {
    const QPoint p = entryGrid_->viewport()->mapFrom(entryGrid_, QPoint(x, y));
    if (!entryGrid_->viewport()->rect().contains(p)) return;
    row = entryGrid_->rowAt(p.y());
    if (row < 0) return;
    row += 1;
    column = entryGrid_->columnAt(p.x());
  }
  if (column < 0) return;
  row = std::max(row, 1);
  column = std::max(column, 1);
  // Moving the current cell raises the grid click, so the items fit this row.
  const QModelIndex target = entryGrid_->model()->index(row - 1, column);
  if (target.isValid() && target != entryGrid_->currentIndex()) SetGridCell(target.row(), target.column());
}

void MainWindow::onGridClick() {
  if (document_.EntryCount() <= 0 || !gridModel_) return;
  const int modelRow = CurrentGridRow(entryGrid_) - 1;
  std::string_view line;
  SelectedLine(entryGrid_, document_, line);
  const uint8_t telegram = state_.Settings.ShowEventNumber;
  decoding::EntryDecoder decoder;
  std::string_view cpu;
  if (telegram == 1) {
    decoder.GetEntryCpuVersion(line);
    cpu = decoder.EntryCpuVersion;
  }
  gridModel_->SetHeaderTexts(ed::GridHeaderTexts(line, cpu, telegram));

  ed::PopupVisibility v = ReadPopup();
  // The items depend on short texts only: of a text that runs to the line's
  // end, what a cell shows is enough.
  ed::ApplyGridClick(v, line, gridModel_->CellBytes(modelRow, 3, entrylist::kMaxShownChars),
                     gridModel_->CellBytes(modelRow, 7, entrylist::kMaxShownChars), telegram, details_);
  WritePopup(v);
}

void MainWindow::onShowEntry() {
  std::string_view line;
  if (!SelectedLine(entryGrid_, document_, line)) return;
  decoding::EntryDecoder decoder;
  decoder.GetEntryCpuVersion(line);
  ShowMessage(MsgKind::Information,
              ed::EntryMessage(line, decoder.EntryCpuVersion, state_.Settings.ExtendedTelegramView), MsgButtons::Ok,
              this);
}

void MainWindow::onShowFaultyEntry() {
  std::string_view line;
  if (!SelectedLine(entryGrid_, document_, line)) return;
  decoding::EntryDecoder decoder;
  decoder.GetEntryCpuVersion(line);
  ShowMessage(MsgKind::Information,
              ed::FaultyEntryMessage(line, decoder.EntryCpuVersion, state_.Settings.ExtendedTelegramView),
              MsgButtons::Ok, this);
}

void MainWindow::onCopyEntry() {
  std::string_view line;
  if (!SelectedLine(entryGrid_, document_, line)) return;
  QGuiApplication::clipboard()->setText(cp1252::ToQString(line));
}

void MainWindow::onInternalFaultCodes() {
  ShowMessage(MsgKind::Information, ed::InternalFaultText(details_.InternalFaultCode), MsgButtons::Ok, this);
}

void MainWindow::onActiveGroupStates() {
  ShowMessage(MsgKind::Information, ed::GroupFlagMeaning(), MsgButtons::Ok, this);
}

void MainWindow::onTtlStatus() {
  std::string_view line;
  if (!SelectedLine(entryGrid_, document_, line)) return;
  ed::TakeTtlValues(details_, line);
  windows_.ttlInfoWindow->ShowModal();
}

void MainWindow::onMonitorStatus() {
  std::string_view line;
  if (!SelectedLine(entryGrid_, document_, line)) return;
  ed::TakeMonitorStatus(details_, line);
  windows_.monitorStatusWindow->ShowModal();
}

void MainWindow::onAllRedInfo() {
  std::string_view line;
  if (!SelectedLine(entryGrid_, document_, line)) return;
  ed::TakeAllRedFlags(details_, line);
  windows_.allRedInfoWindow->ShowModal();
}

void MainWindow::onGroupStateLegend() { windows_.groupStateLegend->ShowModal(); }
