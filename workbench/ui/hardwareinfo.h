#pragma once
// The hardware information window "Hardware Informationen Ablaufchronistik":
// the controller's serial number, firmware, flash serial, flash reference,
// memory size and a gauge of the free memory, as the main window's hardware
// command (onHardwareInfo) filled them. The main window disables itself
// before it shows this window (modeless) and is enabled again when it
// closes. Ctrl+F10 shows the two log sizes once per opening; a double click
// on the flash serial copies it to the clipboard.

#include "platform/core/uiservices.h"
#include "platform/ui/companionwindow.h"
#include "workbench/core/logdocument.h"

class QLabel;
class QPushButton;
class ProgressGauge;

class HardwareInfoWindow : public CompanionWindow, private UsesDialogs {
  Q_OBJECT

 public:
  HardwareInfoWindow(const UiServices& services, const LogDocument& log, QWidget& mainWindow, QWidget* parent = nullptr);

  QLabel* serialNumberLabel = nullptr;
  QLabel* firmwareVersionLabel = nullptr;
  QLabel* flashSerialLabel = nullptr;
  QLabel* flashReferenceLabel = nullptr;
  QLabel* memorySizeLabel = nullptr;
  ProgressGauge* freeMemoryGauge = nullptr;
  QLabel* driveImage = nullptr;        // picture at the top right
  QPushButton* closeButton = nullptr;  // "Schließen"

  // Copies the flash serial to the clipboard.
  void onFlashSerialDoubleClicked();
  // True once Ctrl+F10 showed the memory message in this opening.
  bool MemoryMessageShown() const { return memoryMessageShown_; }

 protected:
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void onCloseButton();
  // Resets the window and gives the main window back.
  void onClose();
  // Ctrl+F10: the memory message; true when the key was used.
  bool onKeyDown(int key, Qt::KeyboardModifiers shift);

  // The memory message shows once per opening.
  bool memoryMessageShown_ = false;
  const LogDocument& log_;
  QWidget& mainWindow_;
};
