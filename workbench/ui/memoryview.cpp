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
  int rowCount(const QModelIndex& parent = QModelIndex()) const override {
    return parent.isValid() ? 0 : static_cast<int>(lines_.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole || !index.isValid() || static_cast<size_t>(index.row()) >= lines_.size()) return {};
    return entrylist::ShownText(lines_[static_cast<size_t>(index.row())]);
  }

 private:
  LineList lines_;
};

namespace {

QString CountText(const char* caption, size_t count) { return QString::fromUtf8(caption) + QString::number(count); }

QString JoinLines(const LineList& lines) {
  QString text;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += QLatin1Char('\n');
    text += entrylist::ShownText(lines[i]);
  }
  return text;
}

}  // namespace

MemoryViewWindow::MemoryViewWindow(const LogDocument& log, QWidget& mainWindow, QWidget* parent)
    : CompanionWindow(QStringLiteral("Form3"), QStringLiteral("Memory"), false, parent),
      log_(log),
      mainWindow_(mainWindow) {
  // A tool window.
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  auto* layout = new QVBoxLayout(this);
  auto* views = new QGridLayout;
  rawLinesLabel = new QLabel(QStringLiteral("Hauptliste:"), this);
  rawLinesList = new QListView(this);
  rawLinesList->setObjectName(QStringLiteral("ListBox1"));
  rawLinesList->setUniformItemSizes(true);
  rawLinesList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  listModel_ = new LineListViewModel(this);
  rawLinesList->setModel(listModel_);
  entryLinesLabel = new QLabel(QStringLiteral("Aktuelle Daten :"), this);
  entryLinesText = new QPlainTextEdit(this);
  entryLinesText->setObjectName(QStringLiteral("Memo1"));
  entryLinesText->setLineWrapMode(QPlainTextEdit::NoWrap);
  QFont fixed(QStringLiteral("Monospace"));
  fixed.setStyleHint(QFont::TypeWriter);
  rawLinesList->setFont(fixed);
  entryLinesText->setFont(fixed);
  views->addWidget(rawLinesLabel, 0, 0);
  views->addWidget(rawLinesList, 1, 0);
  views->addWidget(entryLinesLabel, 2, 0);
  views->addWidget(entryLinesText, 3, 0);
  layout->addLayout(views, 1);

  auto* buttons = new QHBoxLayout;
  entryLinesButton = new QPushButton(QStringLiteral("Aktuelle Daten"), this);
  rawLinesButton = new QPushButton(QStringLiteral("Alle Daten"), this);
  clearViewsButton = new QPushButton(QStringLiteral("Listen löschen"), this);
  autoRefreshCheck = new QCheckBox(QStringLiteral("Autorefresh"), this);
  closeButton = new QPushButton(QStringLiteral("Schließen"), this);
  buttons->addWidget(entryLinesButton);
  buttons->addWidget(rawLinesButton);
  buttons->addWidget(clearViewsButton);
  buttons->addWidget(autoRefreshCheck);
  buttons->addStretch(1);
  buttons->addWidget(closeButton);
  layout->addLayout(buttons);
  resize(760, 560);

  connect(entryLinesButton, &QPushButton::clicked, this, &MemoryViewWindow::onShowEntryLines);
  connect(rawLinesButton, &QPushButton::clicked, this, &MemoryViewWindow::onShowRawLines);
  connect(clearViewsButton, &QPushButton::clicked, this, &MemoryViewWindow::onClearViews);
  connect(closeButton, &QPushButton::clicked, this, &MemoryViewWindow::onCloseButton);
  connect(autoRefreshCheck, &QCheckBox::clicked, this, &MemoryViewWindow::onAutoRefreshClicked);
}

void MemoryViewWindow::onShowEntryLines() {
  const LineList& lines = log_.EntryLines();
  entryLinesText->clear();
  entryLinesText->setPlainText(JoinLines(lines));
  entryLinesLabel->setText(CountText("Aktuelle Daten : ", lines.size()));
}

void MemoryViewWindow::onShowRawLines() {
  const LineList& lines = log_.RawLines();
  listModel_->Clear();
  listModel_->SetLines(lines);
  rawLinesLabel->setText(CountText("Hauptliste : ", lines.size()));
}

void MemoryViewWindow::onClearViews() {
  entryLinesText->clear();
  listModel_->Clear();
  rawLinesLabel->setText(CountText("Hauptliste : ", log_.RawLines().size()));
  entryLinesLabel->setText(CountText("Aktuelle Daten : ", log_.EntryLines().size()));
}

void MemoryViewWindow::onCloseButton() { close(); }

void MemoryViewWindow::onActivate() {
  if (!autoRefreshCheck->isChecked()) return;
  onShowRawLines();
  onShowEntryLines();
}

void MemoryViewWindow::onAutoRefreshClicked() { onActivate(); }

bool MemoryViewWindow::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate) onActivate();
  return CompanionWindow::event(e);
}

void MemoryViewWindow::showEvent(QShowEvent* e) {
  CompanionWindow::showEvent(e);
  if (e->spontaneous() || placed_) return;
  // Centred on the screen the first time.
  placed_ = true;
  if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
}

void MemoryViewWindow::closeEvent(QCloseEvent* e) {
  CompanionWindow::closeEvent(e);
  mainWindow_.show();
  mainWindow_.raise();
  mainWindow_.activateWindow();
}
