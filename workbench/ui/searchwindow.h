#pragma once
// The search box "Suchen nach Ereignis": finds a text in the main window's
// entry grid and moves the grid's current cell to the next row that holds
// it, one hit per press of "Suchen". Non-modal and on top; while it is open
// the main window's commands that would replace or change the list are off.

#include <cstdint>

#include "platform/ui/companionwindow.h"

class MainWindow;
struct MainState;

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class SearchWindow : public CompanionWindow {
  Q_OBJECT

 public:
  SearchWindow(MainState& state, MainWindow& mainWindow, QWidget* parent = nullptr);

  QLabel* Label1 = nullptr;  // "Suchen nach:"
  QLineEdit* Edit1 = nullptr;
  QPushButton* Button1 = nullptr;        // "Suchen" / "Weitersuchen"
  QPushButton* Button2 = nullptr;        // "Abbrechen"
  QGroupBox* GroupBox1 = nullptr;        // "Optionen"
  QRadioButton* RadioButton1 = nullptr;  // "Nur in Ereignis"
  QRadioButton* RadioButton2 = nullptr;  // "In ganzer Liste"

  // 1: the next step starts again at the top of the list.
  bool RestartPending = false;

  // Shows the box for a new search (the main window has disabled its
  // commands and set the search mode).
  void ShowForSearch();

  void Button1Click();  // one search step
  // Presses "Suchen" when it can be pressed (Enter in the main window).
  void PressSearch();
  void Edit1Change();
  // Enter in the text field; true when the key was used.
  bool Edit1KeyDown(int key);
  void Edit1Exit();
  void FormActivate();
  // Esc anywhere in the box; true when the key was used.
  bool FormKeyDown(int key);
  void Button2Click();  // "Abbrechen"
  void FormClose();

 protected:
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
 private:
  MainState& state_;
  MainWindow& mainWindow_;
};

class MainWindow;
// Turns the main window's commands that the open search box locks on or
// off: the tool buttons new, open, save, read-out, delete, settings,
// hardware information, mail and search, the list choice and the menus
// "Datei", "Tagebuch" and "Einstellungen". Turning them on also turns on
// the reverse button.
void SetSearchLockedCommandsEnabled(MainWindow& f, bool on);
