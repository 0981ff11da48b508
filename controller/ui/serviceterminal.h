#pragma once
// The service terminal "Service Terminal": the user types directly to the
// controller through the main window's command port.
//
// Its terminal is linked to the command port from the moment the
// window is built until it is freed, also while the window is hidden, so
// bytes that reach the command port outside the command reads land on its
// screen. Every showing starts with an empty screen. The main window
// disables itself before it shows this window; closing it ("Beenden" or
// the window's close) enables and shows the main window again. The
// terminal never opens or closes the port.

#include "platform/ui/companionwindow.h"

class DialogService;
class QPushButton;
class QToolButton;
class TSerPort;
class TSerTerminal;

class ServiceTerminalWindow : public CompanionWindow {
  Q_OBJECT

 public:
  // `commandPort`: the port the terminal talks through; `mainWindow`: the
  // window that comes back when this one closes.
  // `dialogs` shows the terminal's port failures.
  ServiceTerminalWindow(DialogService& dialogs, TSerPort* commandPort, QWidget& mainWindow, QWidget* parent = nullptr);
  ~ServiceTerminalWindow() override;

  // Shows the window modeless, centred on the screen (the caller has
  // disabled the main window).
  void ShowTerminal();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void CenterOnScreen();
  void onActivate();     // clears the screen, focus to the terminal
  void onClearScreen();  // clears the screen
  void onExit();         // closes, enables and shows the main window
  void onClose();        // enables and shows the main window

  // 100 x 24 cells, VT100, local echo, CR sent as CR LF, black text on
  // money green, bold in black, no scroll bars.
  TSerTerminal* terminal_ = nullptr;
  QToolButton* clearScreenButton_ = nullptr;  // hint "Anzeige löschen"
  QPushButton* exitButton_ = nullptr;         // "Beenden"
  QWidget& mainWindow_;
};
