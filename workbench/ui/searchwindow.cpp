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
#include "workbench/core/programstate.h"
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

SearchWindow::SearchWindow(const UiServices& services, ProgramState& state, MainWindow& mainWindow, QWidget* parent)
    : CompanionWindow(QStringLiteral("Form8"), QStringLiteral("Suchen nach Ereignis"), false, parent),
      UsesDialogs(services),
      state_(state),
      mainWindow_(mainWindow) {
  setWindowFlag(Qt::WindowStaysOnTopHint, true);

  searchTextLabel = new QLabel(QStringLiteral("Suchen nach:"), this);
  searchTextEdit = new QLineEdit(this);
  searchTextEdit->setObjectName(QStringLiteral("Edit1"));
  searchTextLabel->setBuddy(searchTextEdit);
  searchButton = new QPushButton(QStringLiteral("Suchen"), this);
  searchButton->setObjectName(QStringLiteral("Button1"));
  searchButton->setEnabled(false);
  cancelButton = new QPushButton(QStringLiteral("Abbrechen"), this);
  cancelButton->setObjectName(QStringLiteral("Button2"));
  // Enter on a focused button presses it.
  searchButton->setAutoDefault(true);
  cancelButton->setAutoDefault(true);
  optionsGroup = new QGroupBox(QStringLiteral("Optionen"), this);
  eventOnlyRadio = new QRadioButton(QStringLiteral("Nur in Ereignis"), optionsGroup);
  eventOnlyRadio->setObjectName(QStringLiteral("RadioButton1"));
  wholeListRadio = new QRadioButton(QStringLiteral("In ganzer Liste"), optionsGroup);
  wholeListRadio->setObjectName(QStringLiteral("RadioButton2"));
  eventOnlyRadio->setChecked(true);

  auto* options = new QVBoxLayout(optionsGroup);
  options->addWidget(eventOnlyRadio);
  options->addWidget(wholeListRadio);
  auto* textRow = new QHBoxLayout;
  textRow->addWidget(searchTextLabel);
  textRow->addWidget(searchTextEdit, 1);
  auto* left = new QVBoxLayout;
  left->addLayout(textRow);
  left->addWidget(optionsGroup);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(searchButton);
  buttons->addWidget(cancelButton);
  buttons->addStretch(1);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left, 1);
  layout->addLayout(buttons);
  resize(400, 130);

  connect(searchTextEdit, &QLineEdit::textChanged, this, [this] { onSearchTextChanged(); });
  connect(searchButton, &QPushButton::clicked, this, [this] { onSearch(); });
  connect(cancelButton, &QPushButton::clicked, this, [this] { onCancel(); });
  // The box sees key presses before its controls.
  for (QWidget* w : std::initializer_list<QWidget*>{searchTextEdit, searchButton, cancelButton, optionsGroup,
                                                    eventOnlyRadio, wholeListRadio})
    w->installEventFilter(this);
}

void SearchWindow::ShowForSearch() {
  show();
  raise();
  activateWindow();
  searchButton->setText(QStringLiteral("Suchen"));
  eventOnlyRadio->setChecked(true);
  searchButton->setEnabled(false);
  searchTextEdit->clear();
  searchTextEdit->setFocus(Qt::OtherFocusReason);
}

void SearchWindow::onSearch() {
  MainWindow* f = &mainWindow_;
  if (!f->gridModel()) return;
  QTableView* grid = f->entryGrid();
  const EntryGridModel& model = *f->gridModel();

  int firstRow;
  if (restartPending) {
    FocusGrid(f);
    MoveGridCell(f, 0, 1);
    restartPending = false;
    firstRow = 0;
  } else {
    firstRow = grid->currentIndex().row() + 1;
  }

  const std::optional<std::string> text = gridsearch::PrepareSearchText(searchTextEdit->text());
  const bool eventOnly = eventOnlyRadio->isChecked();
  const gridsearch::Hit hit =
      text ? gridsearch::ScanRows(model, firstRow, grid->currentIndex().column(), eventOnly, *text) : gridsearch::Hit{};
  if (hit.found()) {
    // Rows before the hit had none.
    if (hit.row > firstRow) searchButton->setText(QStringLiteral("Weitersuchen"));
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    FocusGrid(f);
    MoveGridCell(f, hit.row, hit.column);
    return;
  }
  ShowMessage(MsgKind::Plain, QStringLiteral("Suchbegriff nicht gefunden!"), MsgButtons::Ok, this);
  activateWindow();
  searchTextEdit->setFocus(Qt::OtherFocusReason);
  searchTextEdit->clear();
  searchButton->setText(QStringLiteral("Suchen"));
}

void SearchWindow::PressSearch() {
  if (searchButton->isEnabled()) onSearch();
}

void SearchWindow::onSearchTextChanged() { searchButton->setEnabled(searchTextEdit->text().length() >= 2); }

bool SearchWindow::onSearchTextKeyDown(int key) {
  if (!IsEnterKey(key)) return false;
  if (searchTextEdit->text().length() >= 2) {
    searchButton->setFocus(Qt::OtherFocusReason);
    // The focus has left the text field, also where the window system
    // delivers no focus change to an inactive window.
    onSearchTextLeft();
    onSearch();
  }
  return true;
}

void SearchWindow::onSearchTextLeft() { restartPending = true; }

void SearchWindow::onActivate() { restartPending = false; }

bool SearchWindow::onKeyDown(int key) {
  if (key != Qt::Key_Escape) return false;
  onCancel();
  return true;
}

void SearchWindow::onCancel() {
  state_.SearchActive = false;
  ShowMainWindow(&mainWindow_);
  close();
}

void SearchWindow::onClose() {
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
  f->SetSearchLockedCommandsEnabled(true);
  ShowMainWindow(f);
}

bool SearchWindow::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate) onActivate();
  if (e->type() == QEvent::KeyPress && onKeyDown(static_cast<QKeyEvent*>(e)->key())) return true;
  return CompanionWindow::event(e);
}

bool SearchWindow::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (onKeyDown(key)) return true;
    if (watched == searchTextEdit && onSearchTextKeyDown(key)) return true;
  } else if (e->type() == QEvent::FocusOut && watched == searchTextEdit) {
    // Leaving the field for another control of the box; a change of the
    // active window does not count.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) onSearchTextLeft();
  }
  return CompanionWindow::eventFilter(watched, e);
}

void SearchWindow::closeEvent(QCloseEvent* e) {
  if (isVisible()) onClose();
  CompanionWindow::closeEvent(e);
}
