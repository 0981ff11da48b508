#pragma once
// The search box "Suchen nach Ereignis": finds a text in the main window's
// entry grid and moves the grid's current cell to the next row that holds
// it, one hit per press of "Suchen". Non-modal and on top; while it is open
// the main window's commands that would replace or change the list are off.

#include <cstdint>

#include "platform/core/uiservices.h"
#include "platform/ui/companionwindow.h"

class GridCursor;
struct ProgramState;

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class SearchWindow : public CompanionWindow, private UsesDialogs {
  Q_OBJECT

 public:
  // `grid`: the main window's entry grid, which the box searches and
  // steers; `mainWindow`: the window the box returns to when it closes.
  SearchWindow(const UiServices& services, ProgramState& state, GridCursor& grid, QWidget& mainWindow,
               QWidget* parent = nullptr);

  // Shows the box for a new search (the main window has locked its
  // commands and set the search mode).
  void ShowForSearch();
  // Presses "Suchen" when it can be pressed (Enter in the main window).
  void PressSearch();
  // Presses "Abbrechen" (Esc in the main window).
  void PressCancel();

 protected:
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void onSearch();  // one search step
  void onCancel();  // "Abbrechen"
  void onSearchTextChanged();
  // Enter in the text field; true when the key was used.
  bool onSearchTextKeyDown(int key);
  void onSearchTextLeft();
  void onActivate();
  // Esc anywhere in the box; true when the key was used.
  bool onKeyDown(int key);
  void onClose();
  // Brings the main window to the front (not while it is closing).
  void ShowMainWindow();

  ProgramState& state_;
  GridCursor& grid_;
  QWidget& mainWindow_;

  QLabel* searchTextLabel_ = nullptr;  // "Suchen nach:"
  QLineEdit* searchTextEdit_ = nullptr;
  QPushButton* searchButton_ = nullptr;     // "Suchen" / "Weitersuchen"
  QPushButton* cancelButton_ = nullptr;     // "Abbrechen"
  QGroupBox* optionsGroup_ = nullptr;       // "Optionen"
  QRadioButton* eventOnlyRadio_ = nullptr;  // "Nur in Ereignis"
  QRadioButton* wholeListRadio_ = nullptr;  // "In ganzer Liste"

  // True: the next step starts again at the top of the list.
  bool restartPending_ = false;

  friend struct SearchWindowTestPeer;
};
