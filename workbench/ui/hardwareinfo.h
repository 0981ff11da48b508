#pragma once
// The hardware information window "Hardware Informationen Ablaufchronistik":
// the controller's serial number, firmware, flash serial, flash reference,
// memory size and a gauge of the free memory, as the main window's hardware
// command hands them over (ShowFigures). The main window disables itself
// before it shows this window (modeless) and is enabled again when it
// closes. Ctrl+F10 shows the two log sizes once per opening; a double click
// on the flash serial copies it to the clipboard.

#include <QString>
#include <cstdint>

#include "platform/core/uiservices.h"
#include "platform/ui/companionwindow.h"
#include "workbench/core/logdocument.h"

class QLabel;
class QPushButton;
class ProgressGauge;

// What the window shows of a system information and the memory figures
// worked out from it.
struct HardwareFigures {
  QString deviceSerial;
  QString firmwareVersion;
  QString flashSerial;
  QString flashReference;
  QString memorySizeText;    // the memory in bytes, as the controller gave it
  int32_t memorySizeMb = 0;  // 0 or less: the size is unknown
  // False when a log size was negative: the gauge then shows a full bar of
  // its last maximum.
  bool logSizesKnown = false;
  int64_t totalMemoryBytes = 0;
  int32_t freeMemoryBytes = 0;
};

class HardwareInfoWindow : public CompanionWindow, private UsesDialogs {
  Q_OBJECT

 public:
  HardwareInfoWindow(const UiServices& services, const LogDocument& log, QWidget& mainWindow,
                     QWidget* parent = nullptr);

  // Fills the fields and the free-memory gauge. The gauge keeps its maximum
  // and colours where the figures leave them open.
  void ShowFigures(const HardwareFigures& figures);

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  friend struct HardwareInfoWindowTestPeer;

  // Copies the flash serial to the clipboard.
  void onFlashSerialDoubleClicked();
  // True once Ctrl+F10 showed the memory message in this opening.
  bool MemoryMessageShown() const { return memoryMessageShown_; }
  void onCloseButton();
  // Resets the window and gives the main window back.
  void onClose();
  // Ctrl+F10: the memory message; true when the key was used.
  bool onKeyDown(int key, Qt::KeyboardModifiers shift);

  QLabel* serialNumberLabel_ = nullptr;
  QLabel* firmwareVersionLabel_ = nullptr;
  QLabel* flashSerialLabel_ = nullptr;
  QLabel* flashReferenceLabel_ = nullptr;
  QLabel* memorySizeLabel_ = nullptr;
  ProgressGauge* freeMemoryGauge_ = nullptr;
  QLabel* driveImage_ = nullptr;        // picture at the top right
  QPushButton* closeButton_ = nullptr;  // "Schließen"

  // The memory message shows once per opening.
  bool memoryMessageShown_ = false;
  const LogDocument& log_;
  QWidget& mainWindow_;
};
