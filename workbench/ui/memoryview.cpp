/*
 * Builds the "Memory" service window over a LogDocument's two line lists. RawLines goes through a
 * LineListViewModel into a list view, and EntryLines is joined into one plain-text edit. The
 * buttons fill or clear these copies. A WindowActivate event, or a click on the check box, refills
 * both while "Autorefresh" is checked. Closing brings the main window back to the front, and the
 * first program-driven show centres the window on its screen.
 */
#include "workbench/ui/memoryview.h"

#include <QAbstractListModel>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

#include "workbench/core/entrylist.h"
#include "workbench/core/linelist.h"

// The list box's items: its own copy of a line list (sharing its bytes),
// shown line by line, a long line cut.
class LineListViewModel : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;

  // The copy is made between begin and end of a model reset, so the view drops its old rows before
  // the new list is in place.
  void SetLines(const LineList& lines) {
    beginResetModel();
    lines_ = lines;
    endResetModel();
  }
  void Clear() {
    beginResetModel();
    lines_.clear();
    endResetModel();
  }
  // The model is flat: only the invisible root has rows, and any valid parent has none.
  int rowCount(const QModelIndex& parent = QModelIndex()) const override {
    return parent.isValid() ? 0 : static_cast<int>(lines_.size());
  }
  // Only the display role has data, and rows beyond the copy give an empty QVariant. The text is
  // entrylist::ShownText of the line, which shortens a long line.
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole || !index.isValid() || static_cast<size_t>(index.row()) >= lines_.size()) return {};
    return entrylist::ShownText(lines_[static_cast<size_t>(index.row())]);
  }

 private:
  LineList lines_;
};

namespace {

// The count follows the caption directly, so "Hauptliste : " and 12 give "Hauptliste : 12".
QString CountText(const char* caption, size_t count) { return QString::fromUtf8(caption) + QString::number(count); }

// Lines are separated by '\n' with none at the end, so three lines give two separators and an
// empty list gives an empty string.
QString JoinLines(const LineList& lines) {
  QString text;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += QLatin1Char('\n');
    text += entrylist::ShownText(lines[i]);
  }
  return text;
}

}  // namespace

// log_ and mainWindow_ are references kept for the window's whole life, so the document and the
// main window must outlive it.
MemoryViewWindow::MemoryViewWindow(const LogDocument& log, QWidget& mainWindow, QWidget* parent)
    : CompanionWindow(QStringLiteral("Form3"), QStringLiteral("Memory"), false, parent),
      log_(log),
      mainWindow_(mainWindow) {
  // A tool window.
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  auto* layout = new QVBoxLayout(this);
  auto* views = new QGridLayout;
  rawLinesLabel_ = new QLabel(QStringLiteral("Hauptliste:"), this);
  rawLinesList_ = new QListView(this);
  rawLinesList_->setObjectName(QStringLiteral("ListBox1"));
  rawLinesList_->setUniformItemSizes(true);
  rawLinesList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Parented to the window, so the model is deleted with it.
  listModel_ = new LineListViewModel(this);
  rawLinesList_->setModel(listModel_);
  entryLinesLabel_ = new QLabel(QStringLiteral("Aktuelle Daten :"), this);
  entryLinesText_ = new QPlainTextEdit(this);
  entryLinesText_->setObjectName(QStringLiteral("Memo1"));
  entryLinesText_->setLineWrapMode(QPlainTextEdit::NoWrap);
  QFont fixed(QStringLiteral("Monospace"));
  fixed.setStyleHint(QFont::TypeWriter);
  rawLinesList_->setFont(fixed);
  entryLinesText_->setFont(fixed);
  views->addWidget(rawLinesLabel_, 0, 0);
  views->addWidget(rawLinesList_, 1, 0);
  views->addWidget(entryLinesLabel_, 2, 0);
  views->addWidget(entryLinesText_, 3, 0);
  // Stretch factor 1 gives the views all the extra height, leaving the button row at its natural
  // size.
  layout->addLayout(views, 1);

  auto* buttons = new QHBoxLayout;
  entryLinesButton_ = new QPushButton(QStringLiteral("Aktuelle Daten"), this);
  rawLinesButton_ = new QPushButton(QStringLiteral("Alle Daten"), this);
  clearViewsButton_ = new QPushButton(QStringLiteral("Listen löschen"), this);
  autoRefreshCheck_ = new QCheckBox(QStringLiteral("Autorefresh"), this);
  closeButton_ = new QPushButton(QStringLiteral("Schließen"), this);
  buttons->addWidget(entryLinesButton_);
  buttons->addWidget(rawLinesButton_);
  buttons->addWidget(clearViewsButton_);
  buttons->addWidget(autoRefreshCheck_);
  buttons->addStretch(1);
  buttons->addWidget(closeButton_);
  layout->addLayout(buttons);
  resize(760, 560);

  connect(entryLinesButton_, &QPushButton::clicked, this, &MemoryViewWindow::onShowEntryLines);
  connect(rawLinesButton_, &QPushButton::clicked, this, &MemoryViewWindow::onShowRawLines);
  connect(clearViewsButton_, &QPushButton::clicked, this, &MemoryViewWindow::onClearViews);
  connect(closeButton_, &QPushButton::clicked, this, &MemoryViewWindow::onCloseButton);
  connect(autoRefreshCheck_, &QCheckBox::clicked, this, &MemoryViewWindow::onAutoRefreshClicked);
}

void MemoryViewWindow::onShowEntryLines() {
  const LineList& lines = log_.EntryLines();
  entryLinesText_->clear();
  entryLinesText_->setPlainText(JoinLines(lines));
  entryLinesLabel_->setText(CountText("Aktuelle Daten : ", lines.size()));
}

// The model keeps its own copy, so later changes to RawLines show only after the next call.
void MemoryViewWindow::onShowRawLines() {
  const LineList& lines = log_.RawLines();
  listModel_->Clear();
  listModel_->SetLines(lines);
  rawLinesLabel_->setText(CountText("Hauptliste : ", lines.size()));
}

// The views are emptied, but the labels still show the log's current counts, not zero.
void MemoryViewWindow::onClearViews() {
  entryLinesText_->clear();
  listModel_->Clear();
  rawLinesLabel_->setText(CountText("Hauptliste : ", log_.RawLines().size()));
  entryLinesLabel_->setText(CountText("Aktuelle Daten : ", log_.EntryLines().size()));
}

void MemoryViewWindow::onCloseButton() { close(); }

// Does nothing unless "Autorefresh" is checked. Otherwise the raw list is refreshed before the
// entry text.
void MemoryViewWindow::onActivate() {
  if (!autoRefreshCheck_->isChecked()) return;
  onShowRawLines();
  onShowEntryLines();
}

// The check box state is read after the click, so checking it refreshes at once and unchecking
// does nothing.
void MemoryViewWindow::onAutoRefreshClicked() { onActivate(); }

// Refreshes on each activation before the base class handles the event.
bool MemoryViewWindow::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate) onActivate();
  return CompanionWindow::event(e);
}

void MemoryViewWindow::showEvent(QShowEvent* e) {
  CompanionWindow::showEvent(e);
  // Shows the window system reports as spontaneous are skipped, and placed_ limits the centring to
  // a single time.
  if (e->spontaneous() || placed_) return;
  // Centred on the screen the first time.
  placed_ = true;
  // Moves the window so that its centre sits on the centre of the screen's available area.
  if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
}

void MemoryViewWindow::closeEvent(QCloseEvent* e) {
  CompanionWindow::closeEvent(e);
  mainWindow_.show();
  mainWindow_.raise();
  mainWindow_.activateWindow();
}
