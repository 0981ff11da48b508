#include "workbench/ui/searchwindow.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

#include "platform/core/dialogs.h"
#include "workbench/core/entrygridmodel.h"
#include "workbench/core/gridsearch.h"
#include "workbench/core/mainstate.h"
#include "workbench/ui/mainwindow.h"

namespace {

bool IsEnterKey(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

// Gives the main window's grid the keyboard focus (the main window becomes
// the active window, the box stays on top).
void FocusGrid(MainWindow* f) {
  f->activateWindow();
  f->entryGrid()->setFocus(Qt::OtherFocusReason);
}

// Makes (row, column) the grid's current cell; rows are model rows.
void MoveGridCell(MainWindow* f, int row, int column) {
  QAbstractItemModel* model = f->entryGrid()->model();
  if (!model || row < 0 || row >= model->rowCount()) return;
  f->SetGridCell(row, column);
}

// Brings the main window to the front (not while it is closing).
void ShowMainWindow(MainWindow* f) {
  if (!f->isVisible()) return;
  f->raise();
  f->activateWindow();
}

}  // namespace

SearchWindow::SearchWindow(MainState& state, MainWindow& mainWindow, QWidget* parent)
    : CompanionWindow(QStringLiteral("Form8"), QStringLiteral("Suchen nach Ereignis"), false, parent), state_(state), mainWindow_(mainWindow) {
  setWindowFlag(Qt::WindowStaysOnTopHint, true);

  Label1 = new QLabel(QStringLiteral("Suchen nach:"), this);
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Label1->setBuddy(Edit1);
  Button1 = new QPushButton(QStringLiteral("Suchen"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setEnabled(false);
  Button2 = new QPushButton(QStringLiteral("Abbrechen"), this);
  Button2->setObjectName(QStringLiteral("Button2"));
  // Enter on a focused button presses it.
  Button1->setAutoDefault(true);
  Button2->setAutoDefault(true);
  GroupBox1 = new QGroupBox(QStringLiteral("Optionen"), this);
  RadioButton1 = new QRadioButton(QStringLiteral("Nur in Ereignis"), GroupBox1);
  RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
  RadioButton2 = new QRadioButton(QStringLiteral("In ganzer Liste"), GroupBox1);
  RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
  RadioButton1->setChecked(true);

  auto* options = new QVBoxLayout(GroupBox1);
  options->addWidget(RadioButton1);
  options->addWidget(RadioButton2);
  auto* textRow = new QHBoxLayout;
  textRow->addWidget(Label1);
  textRow->addWidget(Edit1, 1);
  auto* left = new QVBoxLayout;
  left->addLayout(textRow);
  left->addWidget(GroupBox1);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  buttons->addStretch(1);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left, 1);
  layout->addLayout(buttons);
  resize(400, 130);

  connect(Edit1, &QLineEdit::textChanged, this, [this] { Edit1Change(); });
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  // The box sees key presses before its controls.
  for (QWidget* w : std::initializer_list<QWidget*>{Edit1, Button1, Button2, GroupBox1, RadioButton1, RadioButton2})
    w->installEventFilter(this);
}

void SearchWindow::ShowForSearch() {
  show();
  raise();
  activateWindow();
  Button1->setText(QStringLiteral("Suchen"));
  RadioButton1->setChecked(true);
  Button1->setEnabled(false);
  Edit1->clear();
  Edit1->setFocus(Qt::OtherFocusReason);
}

void SearchWindow::Button1Click() {
  MainWindow* f = &mainWindow_;
  if (!f->gridModel()) return;
  QTableView* grid = f->entryGrid();
  const EntryGridModel& model = *f->gridModel();

  int firstRow;
  if (RestartPending) {
    FocusGrid(f);
    MoveGridCell(f, 0, 1);
    RestartPending = false;
    firstRow = 0;
  } else {
    firstRow = grid->currentIndex().row() + 1;
  }

  const std::optional<std::string> text = gridsearch::PrepareSearchText(Edit1->text());
  const bool eventOnly = RadioButton1->isChecked();
  const gridsearch::Hit hit =
      text ? gridsearch::ScanRows(model, firstRow, grid->currentIndex().column(), eventOnly, *text) : gridsearch::Hit{};
  if (hit.found()) {
    // Rows before the hit had none.
    if (hit.row > firstRow) Button1->setText(QStringLiteral("Weitersuchen"));
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    FocusGrid(f);
    MoveGridCell(f, hit.row, hit.column);
    return;
  }
  ShowMessage(MsgKind::Plain, QStringLiteral("Suchbegriff nicht gefunden!"), MsgButtons::Ok, this);
  activateWindow();
  Edit1->setFocus(Qt::OtherFocusReason);
  Edit1->clear();
  Button1->setText(QStringLiteral("Suchen"));
}

void SearchWindow::PressSearch() {
  if (Button1->isEnabled()) Button1Click();
}

void SearchWindow::Edit1Change() { Button1->setEnabled(Edit1->text().length() >= 2); }

bool SearchWindow::Edit1KeyDown(int key) {
  if (!IsEnterKey(key)) return false;
  if (Edit1->text().length() >= 2) {
    Button1->setFocus(Qt::OtherFocusReason);
    // The focus has left the text field, also where the window system
    // delivers no focus change to an inactive window.
    Edit1Exit();
    Button1Click();
  }
  return true;
}

void SearchWindow::Edit1Exit() { RestartPending = true; }

void SearchWindow::FormActivate() { RestartPending = false; }

bool SearchWindow::FormKeyDown(int key) {
  if (key != Qt::Key_Escape) return false;
  Button2Click();
  return true;
}

void SearchWindow::Button2Click() {
  state_.SearchActive = false;
  ShowMainWindow(&mainWindow_);
  close();
}

void SearchWindow::FormClose() {
  MainWindow* f = &mainWindow_;
  QTableView* grid = f->entryGrid();
  grid->setSelectionBehavior(QAbstractItemView::SelectItems);
  state_.SearchActive = false;
  // Back to the first row: column 2, then row 1, then column 1.
  FocusGrid(f);
  const int row = std::max(grid->currentIndex().row(), 0);
  MoveGridCell(f, row, 2);
  MoveGridCell(f, 0, 2);
  MoveGridCell(f, 0, 1);
  SetSearchLockedCommandsEnabled(*f, true);
  ShowMainWindow(f);
}

bool SearchWindow::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate) FormActivate();
  if (e->type() == QEvent::KeyPress && FormKeyDown(static_cast<QKeyEvent*>(e)->key())) return true;
  return CompanionWindow::event(e);
}

bool SearchWindow::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (FormKeyDown(key)) return true;
    if (watched == Edit1 && Edit1KeyDown(key)) return true;
  } else if (e->type() == QEvent::FocusOut && watched == Edit1) {
    // Leaving the field for another control of the box; a change of the
    // active window does not count.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) Edit1Exit();
  }
  return CompanionWindow::eventFilter(watched, e);
}

void SearchWindow::closeEvent(QCloseEvent* e) {
  if (isVisible()) FormClose();
  CompanionWindow::closeEvent(e);
}
