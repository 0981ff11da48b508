/*
 * Searches the main window's entry grid through GridCursor, one hit per step. onSearch scans from
 * the row after the current cell, or from row 0 when restartPending_ was set by leaving the text
 * field, and moves the current cell to the hit. restartPending_ is cleared at every activation of
 * the box, so a step after returning continues below the current row. Keys pass a KeyPreview: Esc
 * cancels anywhere, and Enter in the text field runs a step. Each close that finds the box visible
 * passes closeEvent and onClose, which give the grid and the main window's list commands back.
 */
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
#include <QVBoxLayout>
#include <algorithm>
#include <optional>
#include <string>

#include "platform/core/dialogs.h"
#include "platform/ui/keypreview.h"
#include "workbench/core/entrygridmodel.h"
#include "workbench/core/gridsearch.h"
#include "workbench/core/programstate.h"
#include "workbench/ui/gridcursor.h"

namespace {

// Both the main Return key and the keypad Enter count.
bool IsEnterKey(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

}  // namespace

SearchWindow::SearchWindow(const UiServices& services, ProgramState& state, GridCursor& grid, QWidget& mainWindow,
                           QWidget* parent)
    : CompanionWindow(QStringLiteral("Form8"), QStringLiteral("Suchen nach Ereignis"), false, parent),
      UsesDialogs(services),
      state_(state),
      grid_(grid),
      mainWindow_(mainWindow) {
  setWindowFlag(Qt::WindowStaysOnTopHint, true);

  searchTextLabel_ = new QLabel(QStringLiteral("Suchen nach:"), this);
  searchTextEdit_ = new QLineEdit(this);
  searchTextEdit_->setObjectName(QStringLiteral("Edit1"));
  searchTextLabel_->setBuddy(searchTextEdit_);
  searchButton_ = new QPushButton(QStringLiteral("Suchen"), this);
  searchButton_->setObjectName(QStringLiteral("Button1"));
  // The button stays off until onSearchTextChanged sees at least two characters.
  searchButton_->setEnabled(false);
  cancelButton_ = new QPushButton(QStringLiteral("Abbrechen"), this);
  cancelButton_->setObjectName(QStringLiteral("Button2"));
  // Enter on a focused button presses it.
  searchButton_->setAutoDefault(true);
  cancelButton_->setAutoDefault(true);
  optionsGroup_ = new QGroupBox(QStringLiteral("Optionen"), this);
  eventOnlyRadio_ = new QRadioButton(QStringLiteral("Nur in Ereignis"), optionsGroup_);
  eventOnlyRadio_->setObjectName(QStringLiteral("RadioButton1"));
  wholeListRadio_ = new QRadioButton(QStringLiteral("In ganzer Liste"), optionsGroup_);
  wholeListRadio_->setObjectName(QStringLiteral("RadioButton2"));
  eventOnlyRadio_->setChecked(true);

  auto* options = new QVBoxLayout(optionsGroup_);
  options->addWidget(eventOnlyRadio_);
  options->addWidget(wholeListRadio_);
  auto* textRow = new QHBoxLayout;
  textRow->addWidget(searchTextLabel_);
  textRow->addWidget(searchTextEdit_, 1);
  auto* left = new QVBoxLayout;
  left->addLayout(textRow);
  left->addWidget(optionsGroup_);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(searchButton_);
  buttons->addWidget(cancelButton_);
  buttons->addStretch(1);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left, 1);
  layout->addLayout(buttons);
  // A starting size only; the layouts then keep the controls in place.
  resize(400, 130);

  connect(searchTextEdit_, &QLineEdit::textChanged, this, [this] { onSearchTextChanged(); });
  connect(searchButton_, &QPushButton::clicked, this, [this] { onSearch(); });
  connect(cancelButton_, &QPushButton::clicked, this, [this] { onCancel(); });
  // The box sees every key first, whichever of its controls has the focus.
  new KeyPreview(*this, [this](QWidget& receiver, const QKeyEvent& key) {
    // Esc is checked first; the Enter check applies only when the text field receives the key.
    return onKeyDown(key.key()) || (&receiver == searchTextEdit_ && onSearchTextKeyDown(key.key()));
  });
  // Leaving the text field.
  searchTextEdit_->installEventFilter(this);
}

void SearchWindow::ShowForSearch() {
  show();
  raise();
  activateWindow();
  // Every new search starts with the default caption, option and an empty text; clearing the text
  // also disables the button through textChanged.
  searchButton_->setText(QStringLiteral("Suchen"));
  eventOnlyRadio_->setChecked(true);
  searchButton_->setEnabled(false);
  searchTextEdit_->clear();
  searchTextEdit_->setFocus(Qt::OtherFocusReason);
}

void SearchWindow::onSearch() {
  const EntryGridModel* rows = grid_.SearchedRows();
  // Without rows to search, the step does nothing.
  if (!rows) return;

  int firstRow;
  if (restartPending_) {
    // A restart puts the cell on row 0 and scans from row 0 itself, so a hit in the first row is
    // found.
    grid_.FocusGrid();
    grid_.MoveCurrentCell(0, 1);
    restartPending_ = false;
    firstRow = 0;
  } else {
    // For example, a current row of 4 scans from row 5; a current row of -1 scans from row 0.
    firstRow = grid_.CurrentRow() + 1;
  }

  const std::optional<std::string> text = gridsearch::PrepareSearchText(searchTextEdit_->text());
  const bool eventOnly = eventOnlyRadio_->isChecked();
  const gridsearch::Hit hit =
      text ? gridsearch::ScanRows(*rows, firstRow, grid_.CurrentColumn(), eventOnly, *text) : gridsearch::Hit{};
  if (hit.found()) {
    // Rows before the hit had none.
    if (hit.row > firstRow) searchButton_->setText(QStringLiteral("Weitersuchen"));
    // The hit is shown with whole-row selection; onClose turns that off again.
    grid_.SelectWholeRows(true);
    grid_.FocusGrid();
    grid_.MoveCurrentCell(hit.row, hit.column);
    return;
  }
  // Not found: after the message, the field is emptied, which disables the button, and the caption
  // returns to "Suchen".
  ShowMessage(MsgKind::Plain, QStringLiteral("Suchbegriff nicht gefunden!"), MsgButtons::Ok, this);
  activateWindow();
  searchTextEdit_->setFocus(Qt::OtherFocusReason);
  searchTextEdit_->clear();
  searchButton_->setText(QStringLiteral("Suchen"));
}

void SearchWindow::PressSearch() {
  // Keeps Enter in the main window from searching with fewer than two characters.
  if (searchButton_->isEnabled()) onSearch();
}

void SearchWindow::PressCancel() { onCancel(); }

// For example, "ab" enables the button and "a" disables it.
void SearchWindow::onSearchTextChanged() { searchButton_->setEnabled(searchTextEdit_->text().length() >= 2); }

bool SearchWindow::onSearchTextKeyDown(int key) {
  if (!IsEnterKey(key)) return false;
  // Enter is used up even with too short a text; it then does nothing.
  if (searchTextEdit_->text().length() >= 2) {
    searchButton_->setFocus(Qt::OtherFocusReason);
    // The focus has left the text field, also where the window system
    // delivers no focus change to an inactive window.
    onSearchTextLeft();
    // Since onSearchTextLeft set the restart flag, Enter in the field always searches from row 0.
    onSearch();
  }
  return true;
}

void SearchWindow::onSearchTextLeft() { restartPending_ = true; }

// Returning to the box, for example from the grid, continues below the current row instead of
// restarting.
void SearchWindow::onActivate() { restartPending_ = false; }

bool SearchWindow::onKeyDown(int key) {
  if (key != Qt::Key_Escape) return false;
  onCancel();
  return true;
}

void SearchWindow::onCancel() {
  // close below leads to onClose through closeEvent, which clears the flag again.
  state_.SearchActive = false;
  ShowMainWindow();
  close();
}

void SearchWindow::onClose() {
  grid_.SelectWholeRows(false);
  state_.SearchActive = false;
  // Back to the first row: column 2, then row 1, then column 1.
  grid_.FocusGrid();
  // A current row of -1 is treated as row 0.
  const int row = std::max(grid_.CurrentRow(), 0);
  grid_.MoveCurrentCell(row, 2);
  grid_.MoveCurrentCell(0, 2);
  grid_.MoveCurrentCell(0, 1);
  // Gives back the main window's list commands that were locked for the search.
  grid_.LockListCommands(false);
  ShowMainWindow();
}

void SearchWindow::ShowMainWindow() {
  // A hidden main window is not brought forward, for example while it is closing.
  if (!mainWindow_.isVisible()) return;
  mainWindow_.raise();
  mainWindow_.activateWindow();
}

bool SearchWindow::event(QEvent* e) {
  // Runs on every activation, before the base class handles the event.
  if (e->type() == QEvent::WindowActivate) onActivate();
  return CompanionWindow::event(e);
}

bool SearchWindow::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::FocusOut && watched == searchTextEdit_) {
    // Leaving the field for another control of the box; a change of the
    // active window does not count.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) onSearchTextLeft();
  }
  return CompanionWindow::eventFilter(watched, e);
}

void SearchWindow::closeEvent(QCloseEvent* e) {
  // onClose runs only while the box is still visible, so a second close does not move the grid's
  // cell again.
  if (isVisible()) onClose();
  CompanionWindow::closeEvent(e);
}
