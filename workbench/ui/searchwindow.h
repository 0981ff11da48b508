#pragma once
// The search box "Suchen nach Ereignis": finds a text in the main window's
// entry grid and moves the grid's current cell to the next row that holds
// it, one hit per press of "Suchen". Non-modal and on top; while it is open
// the main window's commands that would replace or change the list are off.

#include <cstdint>

#include "platform/core/uiservices.h"
#include "platform/ui/companionwindow.h"

class MainWindow;
struct ProgramState;

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class SearchWindow : public CompanionWindow, private UsesDialogs {
  Q_OBJECT

 public:
  SearchWindow(const UiServices& services, ProgramState& state, MainWindow& mainWindow, QWidget* parent = nullptr);

  QLabel* searchTextLabel = nullptr;  // "Suchen nach:"
  QLineEdit* searchTextEdit = nullptr;
  QPushButton* searchButton = nullptr;     // "Suchen" / "Weitersuchen"
  QPushButton* cancelButton = nullptr;     // "Abbrechen"
  QGroupBox* optionsGroup = nullptr;       // "Optionen"
  QRadioButton* eventOnlyRadio = nullptr;  // "Nur in Ereignis"
  QRadioButton* wholeListRadio = nullptr;  // "In ganzer Liste"

  // True: the next step starts again at the top of the list.
  bool restartPending = false;

  // Shows the box for a new search (the main window has disabled its
  // commands and set the search mode).
  void ShowForSearch();

  void onSearch();  // one search step
  // Presses "Suchen" when it can be pressed (Enter in the main window).
  void PressSearch();
  void onSearchTextChanged();
  // Enter in the text field; true when the key was used.
  bool onSearchTextKeyDown(int key);
  void onSearchTextLeft();
  void onActivate();
  // Esc anywhere in the box; true when the key was used.
  bool onKeyDown(int key);
  void onCancel();  // "Abbrechen"
  void onClose();

 protected:
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  ProgramState& state_;
  MainWindow& mainWindow_;
};
