#pragma once
// The read-out window "Ablaufchronistik auslesen": reads the controller's
// user log (or, behind the password gate Form16, its master log) byte by
// byte over a port of its own, keeps every record framed by STX and ETX as
// one line and hands the lines, a header in front, to the main window.
//
// The main window hands its port over (SpeedButton4Click) and closes its
// own; closing this window closes the read-out port and gives the main
// window back, which reopens its port at its next activation.

#include <QString>
#include <cstdint>
#include <string>

#include "workbench/ui/companion.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTimer;
class TSerPort;

class TForm7 : public CompanionWindow {
  Q_OBJECT

 public:
  explicit TForm7(QWidget* parent = nullptr);
  ~TForm7() override;

  // --- components
  QLabel* Label2 = nullptr;  // "Empfangene Bytes:"
  QLabel* Label1 = nullptr;  // received byte count
  QLabel* Label5 = nullptr;  // record number
  QProgressBar* pg1 = nullptr;
  QPushButton* Button1 = nullptr;  // "Start"
  QPushButton* Button3 = nullptr;  // "Abbrechen"
  QCheckBox* CheckBox1 = nullptr;  // "Speicherbereich variabel auslesen"
  QGroupBox* GroupBox1 = nullptr;  // "Speicher Benutzerdefiniert auslesen"
  QLabel* Label3 = nullptr;        // "von 0 (Byte)"
  QLabel* Label4 = nullptr;        // "bis (... Bytes)"
  QSpinBox* SpinEdit1 = nullptr;   // from
  QSpinBox* SpinEdit2 = nullptr;   // to
  // The read-out port: the command port's line settings, but a one-byte
  // read ends as soon as a byte came or after 200 ms.
  TSerPort* SerPort1 = nullptr;
  // The watchdog, 100 ms; its ticks arrive between two reads.
  QTimer* Timer1 = nullptr;

  // --- read-out state
  int32_t ExpectedByteCount = 0;
  int32_t ReceivedByteCount = 0;
  int32_t EmptyReadCount = 0;
  int32_t IdleTicks = 0;
  uint8_t LastReceivedByte = 0;
  uint8_t ReadOutNotStarted = 1;
  uint8_t UserAbortRequested = 0;
  uint8_t ConnectionLost = 0;
  // Records counted (every line feed) and range bytes of the current read.
  int32_t RecordCount = 0;
  int32_t RangeCount = 0;
  // Watchdog ticks without a byte after which the connection counts as lost.
  static constexpr int32_t kIdleTickLimit = 35;

  // --- handlers
  // Prepares a read-out; runs when the window is shown (not when the
  // password gate closes over it).
  void FormActivate();
  // Key chords; true when the key was used (Ctrl+Shift+P: password gate).
  bool FormKeyDown(int key, Qt::KeyboardModifiers shift);
  void CheckBox1Click();
  void Button1Click();  // "Start"
  void Button3Click();  // "Abbrechen"
  void Timer1Timer();
  void QueryLogSize();
  void ReadLogData();
  void AdoptReadData();
  // The password gate's results.
  void SelectUserLog();
  void SelectMasterLog();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Closes the window (which closes the port and gives the main window back).
  void CloseWindow();
  void SetRangeLayout(bool open);
  // Ends the read-out before reading: closes the window, shows `text` and
  // empties three device fields.
  void EndWithError(const QString& text);
  void ShowMainWindow();
  bool reading_ = false;
};
