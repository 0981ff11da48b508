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

#include "platform/core/cp1252.h"
#include "platform/core/dialogs.h"
#include "workbench/core/entrydetails.h"
#include "workbench/core/entrygridmodel.h"
#include "workbench/ui/companion.h"
#include "workbench/ui/form1.h"

namespace ed = entrydetails;

namespace {

// Mouse presses on the grid's cells and on its header row reach
// StringGrid1MouseDown before the grid handles them. A right press is the
// pop-up's: StringGrid1MouseDown has chosen the row, and the grid must not
// change the selection on its own.
class GridPressFilter : public QObject {
 public:
  explicit GridPressFilter(TForm1* f) : QObject(f), f_(f) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::MouseButtonPress) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w) return false;
    auto* me = static_cast<QMouseEvent*>(event);
    const QPoint p = w->mapTo(f_->StringGrid1, me->position().toPoint());
    f_->StringGrid1MouseDown(me->button(), me->modifiers(), p.x(), p.y());
    return me->button() == Qt::RightButton;
  }

 private:
  TForm1* f_;
};

// The pop-up items as they stand now (an item the menu does not hold
// counts as hidden).
ed::PopupVisibility ReadPopup(const TForm1* f) {
  ed::PopupVisibility v{};
  for (int i = 0; i < ed::kPopupItemCount; ++i) {
    const QAction* a = f->PopupAction(static_cast<ed::PopupItem>(i));
    v[static_cast<size_t>(i)] = a && a->isVisible();
  }
  return v;
}

void WritePopup(const TForm1* f, const ed::PopupVisibility& v) {
  for (int i = 0; i < ed::kPopupItemCount; ++i)
    if (QAction* a = f->PopupAction(static_cast<ed::PopupItem>(i))) a->setVisible(v[static_cast<size_t>(i)]);
}

// The grid row of the current cell (1 when there is none).
int CurrentGridRow(const TForm1* f) { return std::max(f->StringGrid1->currentIndex().row(), 0) + 1; }

// The line that the current grid row shows; false when the row shows none.
bool SelectedLine(const TForm1* f, std::string_view& line) {
  const size_t index = static_cast<size_t>(CurrentGridRow(f) - 1);
  const LineList& lines = f->st.Lines.EntryLines;
  if (f->st.EntryCount < 1 || index >= lines.size()) return false;
  line = lines[index];
  return true;
}

}  // namespace

QAction* TForm1::PopupAction(ed::PopupItem item) const {
  switch (item) {
    case ed::MarkierungDrucken1:
    case ed::Markierungspeichern1: {
      // The marked-row items belong to printing and saving; found by caption.
      const QString caption = ed::PopupCaption(item);
      for (QAction* a : Print_Popup->actions())
        if (a->text() == caption) return a;
      return nullptr;
    }
    case ed::Eintragzeigen1:
      return Eintragzeigen1;
    case ed::Eintragkopieren1:
      return Eintragkopieren1;
    case ed::FehlerhaftebEintraganzeigen1:
      return FehlerhaftebEintraganzeigen1;
    case ed::TLStatus1:
      return TLStatus1;
    case ed::berwachungsstatus1:
      return berwachungsstatus1;
    case ed::FehlecodesStrungIntern1:
      return FehlecodesStrungIntern1;
    case ed::StatusaktiveGruppen1:
      return StatusaktiveGruppen1;
    case ed::Allrotinformationen1:
      return Allrotinformationen1;
    case ed::LegendeGruppenstatus1:
      return LegendeGruppenstatus1;
    case ed::kPopupItemCount:
      break;
  }
  return nullptr;
}

void TForm1::CreateDetailItems() {
  QMenu* m = Print_Popup;
  const auto add = [this, m](ed::PopupItem item, const char* name, void (TForm1::*handler)()) {
    QAction* a = m->addAction(ed::PopupCaption(item));
    a->setObjectName(QString::fromLatin1(name));
    connect(a, &QAction::triggered, this, handler);
    return a;
  };
  // After the marked-row items, in the menu's order.
  N7 = m->addSeparator();
  Eintragzeigen1 = add(ed::Eintragzeigen1, "Eintragzeigen1", &TForm1::Eintragzeigen1Click);
  Eintragkopieren1 = add(ed::Eintragkopieren1, "Eintragkopieren1", &TForm1::Eintragkopieren1Click);
  N8 = m->addSeparator();
  FehlerhaftebEintraganzeigen1 =
      add(ed::FehlerhaftebEintraganzeigen1, "FehlerhaftebEintraganzeigen1", &TForm1::FehlerhaftebEintraganzeigen1Click);
  TLStatus1 = add(ed::TLStatus1, "TLStatus1", &TForm1::TLStatus1Click);
  berwachungsstatus1 = add(ed::berwachungsstatus1, "berwachungsstatus1", &TForm1::berwachungsstatus1Click);
  FehlecodesStrungIntern1 =
      add(ed::FehlecodesStrungIntern1, "FehlecodesStrungIntern1", &TForm1::FehlecodesStrungIntern1Click);
  StatusaktiveGruppen1 = add(ed::StatusaktiveGruppen1, "StatusaktiveGruppen1", &TForm1::StatusaktiveGruppen1Click);
  Allrotinformationen1 = add(ed::Allrotinformationen1, "Allrotinformationen1", &TForm1::Allrotinformationen1Click);
  N11 = m->addSeparator();
  LegendeGruppenstatus1 = add(ed::LegendeGruppenstatus1, "LegendeGruppenstatus1", &TForm1::LegendeGruppenstatus1Click);
  N7->setObjectName(QStringLiteral("N7"));
  N8->setObjectName(QStringLiteral("N8"));
  N11->setObjectName(QStringLiteral("N11"));
  const ed::PopupVisibility start = ed::InitialVisibility();
  for (int i = ed::kFirstEntryItem; i < ed::kPopupItemCount; ++i)
    PopupAction(static_cast<ed::PopupItem>(i))->setVisible(start[static_cast<size_t>(i)]);

  // The grid click: a click on a cell, and every change of the current cell.
  connect(StringGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { StringGrid1Click(); });
  connect(StringGrid1, &QAbstractItemView::clicked, this, [this] { StringGrid1Click(); });
  // The header row is a row of the grid: the pop-up opens there too.
  QHeaderView* header = StringGrid1->horizontalHeader();
  header->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(header, &QWidget::customContextMenuRequested, this,
          [this, header](const QPoint& pos) { Print_Popup->popup(header->viewport()->mapToGlobal(pos)); });
  auto* presses = new GridPressFilter(this);
  StringGrid1->viewport()->installEventFilter(presses);
  StringGrid1->horizontalHeader()->viewport()->installEventFilter(presses);
}

void TForm1::StringGrid1MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers /*shift*/, int x, int y) {
  ed::PopupVisibility v = ReadPopup(this);
  ed::ApplyMousePress(v, st.EntryCount);
  WritePopup(this, v);
  if (st.EntryCount >= 1) StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  if (button != Qt::RightButton) return;

  // Several rows marked: the marking stays.
  const QItemSelection marked = StringGrid1->selectionModel()->selection();
  if (!marked.isEmpty()) {
    int top = marked.first().top();
    int bottom = marked.first().bottom();
    for (const QItemSelectionRange& r : marked) {
      top = std::min(top, r.top());
      bottom = std::max(bottom, r.bottom());
    }
    if (top != bottom) {
      TLStatus1->setVisible(false);
      return;
    }
  }

  // The cell under the mouse; the header row counts as row 1, the number
  // column as column 1.
  QHeaderView* header = StringGrid1->horizontalHeader();
  int row = 0;
  int column = 0;
  if (!header->isHidden() && header->geometry().contains(x, y)) {
    row = 0;
    column = header->logicalIndexAt(x - header->x());
  } else {
    const QPoint p = StringGrid1->viewport()->mapFrom(StringGrid1, QPoint(x, y));
    if (!StringGrid1->viewport()->rect().contains(p)) return;
    row = StringGrid1->rowAt(p.y());
    if (row < 0) return;
    row += 1;
    column = StringGrid1->columnAt(p.x());
  }
  if (column < 0) return;
  row = std::max(row, 1);
  column = std::max(column, 1);
  // Moving the current cell raises the grid click, so the items fit this row.
  const QModelIndex target = StringGrid1->model()->index(row - 1, column);
  if (target.isValid() && target != StringGrid1->currentIndex()) SetGridCell(target.row(), target.column());
}

void TForm1::StringGrid1Click() {
  if (st.EntryCount <= 0 || !GridModel) return;
  const int modelRow = CurrentGridRow(this) - 1;
  std::string_view line;
  SelectedLine(this, line);
  const uint8_t telegram = st.Settings.ShowEventNumber;
  std::string_view cpu;
  if (telegram == 1) {
    st.Decoder.GetEntryCpuVersion(line);
    cpu = st.Decoder.EntryCpuVersion;
  }
  GridModel->SetHeaderTexts(ed::GridHeaderTexts(line, cpu, telegram));

  ed::PopupVisibility v = ReadPopup(this);
  ed::ApplyGridClick(v, line, GridModel->CellBytes(modelRow, 3), GridModel->CellBytes(modelRow, 7), telegram, Details);
  WritePopup(this, v);
}

void TForm1::Eintragzeigen1Click() {
  std::string_view line;
  if (!SelectedLine(this, line)) return;
  st.Decoder.GetEntryCpuVersion(line);
  ShowMessage(MsgKind::Information,
              ed::EntryMessage(line, st.Decoder.EntryCpuVersion, st.Settings.ExtendedTelegramView), MsgButtons::Ok,
              this);
}

void TForm1::FehlerhaftebEintraganzeigen1Click() {
  std::string_view line;
  if (!SelectedLine(this, line)) return;
  st.Decoder.GetEntryCpuVersion(line);
  ShowMessage(MsgKind::Information,
              ed::FaultyEntryMessage(line, st.Decoder.EntryCpuVersion, st.Settings.ExtendedTelegramView),
              MsgButtons::Ok, this);
}

void TForm1::Eintragkopieren1Click() {
  std::string_view line;
  if (!SelectedLine(this, line)) return;
  QGuiApplication::clipboard()->setText(cp1252::ToQString(line));
}

void TForm1::FehlecodesStrungIntern1Click() {
  ShowMessage(MsgKind::Information, ed::InternalFaultText(Details.InternalFaultCode), MsgButtons::Ok, this);
}

void TForm1::StatusaktiveGruppen1Click() {
  ShowMessage(MsgKind::Information, ed::GroupFlagMeaning(), MsgButtons::Ok, this);
}

void TForm1::TLStatus1Click() {
  std::string_view line;
  if (!SelectedLine(this, line)) return;
  ed::TakeTtlValues(Details, line);
  Form11->ShowModal();
}

void TForm1::berwachungsstatus1Click() {
  std::string_view line;
  if (!SelectedLine(this, line)) return;
  ed::TakeMonitorStatus(Details, line);
  Form17->ShowModal();
}

void TForm1::Allrotinformationen1Click() {
  std::string_view line;
  if (!SelectedLine(this, line)) return;
  ed::TakeAllRedFlags(Details, line);
  Allrotinfo->ShowModal();
}

void TForm1::LegendeGruppenstatus1Click() { Form9->ShowModal(); }
