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

MemoryViewWindow::MemoryViewWindow(const LogDocument& log, QWidget& mainWindow, QWidget* parent) : CompanionWindow(QStringLiteral("Form3"), QStringLiteral("Memory"), false, parent), log_(log), mainWindow_(mainWindow) {
  // A tool window.
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  auto* layout = new QVBoxLayout(this);
  auto* views = new QGridLayout;
  Label1 = new QLabel(QStringLiteral("Hauptliste:"), this);
  ListBox1 = new QListView(this);
  ListBox1->setObjectName(QStringLiteral("ListBox1"));
  ListBox1->setUniformItemSizes(true);
  ListBox1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  listModel_ = new LineListViewModel(this);
  ListBox1->setModel(listModel_);
  Label2 = new QLabel(QStringLiteral("Aktuelle Daten :"), this);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  QFont fixed(QStringLiteral("Monospace"));
  fixed.setStyleHint(QFont::TypeWriter);
  ListBox1->setFont(fixed);
  Memo1->setFont(fixed);
  views->addWidget(Label1, 0, 0);
  views->addWidget(ListBox1, 1, 0);
  views->addWidget(Label2, 2, 0);
  views->addWidget(Memo1, 3, 0);
  layout->addLayout(views, 1);

  auto* buttons = new QHBoxLayout;
  Button1 = new QPushButton(QStringLiteral("Aktuelle Daten"), this);
  Button3 = new QPushButton(QStringLiteral("Alle Daten"), this);
  Button2 = new QPushButton(QStringLiteral("Listen löschen"), this);
  CheckBox1 = new QCheckBox(QStringLiteral("Autorefresh"), this);
  Button4 = new QPushButton(QStringLiteral("Schließen"), this);
  buttons->addWidget(Button1);
  buttons->addWidget(Button3);
  buttons->addWidget(Button2);
  buttons->addWidget(CheckBox1);
  buttons->addStretch(1);
  buttons->addWidget(Button4);
  layout->addLayout(buttons);
  resize(760, 560);

  connect(Button1, &QPushButton::clicked, this, &MemoryViewWindow::Button1Click);
  connect(Button3, &QPushButton::clicked, this, &MemoryViewWindow::Button3Click);
  connect(Button2, &QPushButton::clicked, this, &MemoryViewWindow::Button2Click);
  connect(Button4, &QPushButton::clicked, this, &MemoryViewWindow::Button4Click);
  connect(CheckBox1, &QCheckBox::clicked, this, &MemoryViewWindow::CheckBox1Click);
}

void MemoryViewWindow::Button1Click() {
  const LineList& lines = log_.EntryLines();
  Memo1->clear();
  Memo1->setPlainText(JoinLines(lines));
  Label2->setText(CountText("Aktuelle Daten : ", lines.size()));
}

void MemoryViewWindow::Button3Click() {
  const LineList& lines = log_.RawLines();
  listModel_->Clear();
  listModel_->SetLines(lines);
  Label1->setText(CountText("Hauptliste : ", lines.size()));
}

void MemoryViewWindow::Button2Click() {
  Memo1->clear();
  listModel_->Clear();
  Label1->setText(CountText("Hauptliste : ", log_.RawLines().size()));
  Label2->setText(CountText("Aktuelle Daten : ", log_.EntryLines().size()));
}

void MemoryViewWindow::Button4Click() { close(); }

void MemoryViewWindow::FormActivate() {
  if (!CheckBox1->isChecked()) return;
  Button3Click();
  Button1Click();
}

void MemoryViewWindow::CheckBox1Click() { FormActivate(); }

bool MemoryViewWindow::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate) FormActivate();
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
