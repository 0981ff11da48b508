#pragma once
// The hardware information window "Hardware Informationen Ablaufchronistik":
// the controller's serial number, firmware, flash serial, flash reference,
// memory size and a gauge of the free memory, as the main window's hardware
// command (onHardwareInfo) filled them. The main window disables itself
// before it shows this window (modeless) and is enabled again when it
// closes. Ctrl+F10 shows the two log sizes once per opening; a double click
// on the flash serial copies it to the clipboard.

#include "platform/ui/companionwindow.h"
#include "workbench/core/logdocument.h"
#include "workbench/core/mainstate.h"

class QLabel;
class QPushButton;
class ProgressGauge;

class HardwareInfoWindow : public CompanionWindow {
  Q_OBJECT

 public:
  HardwareInfoWindow(MainState& state, const LogDocument& log, QWidget& mainWindow, QWidget* parent = nullptr);

  QLabel* Label4 = nullptr;        // serial number
  QLabel* Label5 = nullptr;        // firmware version
  QLabel* Label7 = nullptr;        // flash serial
  QLabel* Label9 = nullptr;        // flash reference
  QLabel* Label11 = nullptr;       // memory size
  ProgressGauge* Gauge1 = nullptr;        // free memory
  QLabel* Image1 = nullptr;        // picture at the top right
  QPushButton* Button1 = nullptr;  // "Schließen"

  void Button1Click();
  // Resets the window and gives the main window back.
  void FormClose();
  // Ctrl+F10: the memory message; true when the key was used.
  bool FormKeyDown(int key, Qt::KeyboardModifiers shift);
  void Label7DblClick();

 protected:
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
 private:
  MainState& state_;
  const LogDocument& log_;
  QWidget& mainWindow_;
};
