#pragma once
// The read-out window "Ablaufchronistik auslesen": reads the controller's
// user log (or, behind the password gate passwordDialog, its master log) over a
// port of its own and hands the records, a header in front, to the main
// window. The reading itself is readout::LogReadOut; the window chooses
// what to read, shows the progress and ends the read-out.
//
// The main window hands its port over (TakeOverPort) and closes its
// own; closing this window closes the read-out port and gives the main
// window back, which reopens its port at its next activation. A log read
// and taken over is announced by logAdopted; the main window shows it.

#include <QString>
#include <cstdint>
#include <string>

#include "controller/core/logreadout.h"
#include "platform/core/uiservices.h"
#include "platform/ui/companionwindow.h"
#include "workbench/core/logdocument.h"
#include "workbench/core/programstate.h"

namespace controller {
class DeviceCommands;
}
class PasswordDialog;

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class TSerPort;

class ReadOutWindow : public CompanionWindow, private readout::Observer, private UsesDialogs {
  Q_OBJECT

 public:
  // What a read-out reads; the password gate chooses.
  enum class ReadOutMode : uint8_t { UserLog = 1, MasterLog = 2 };

  // `mainWindow` is enabled and brought back when the read-out ends.
  ReadOutWindow(const UiServices& services, const ProgramState& state, LogDocument& log,
                controller::DeviceCommands& device, QWidget& mainWindow, PasswordDialog& passwordDialog,
                QWidget* parent = nullptr);
  ~ReadOutWindow() override;

  // The read-out port reads from the port `portName` from the next
  // activation on.
  void TakeOverPort(const std::string& portName);

 signals:
  // The records read became the current log (its raw lines, a header in
  // front); it is still to be listed and shown.
  void logAdopted();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  friend struct ReadOutWindowTestPeer;

  // The size query and the reading, on the read-out port.
  readout::LogReadOut& Reader() { return *reader_; }
  // The read-out port: the command port's line settings, but a one-byte
  // read ends as soon as a byte came or after 200 ms.
  const TSerPort& ReadPort() const { return *readPort_; }
  // The log the next "Start" reads.
  ReadOutMode Mode() const { return mode_; }
  // Key chords; true when the key was used (Ctrl+Shift+P: password gate).
  bool onKeyDown(int key, Qt::KeyboardModifiers shift);
  // Enter in the to field of the range is "Start"; true when the key was
  // used.
  bool onRangeToKeyDown(const QWidget& receiver, int key);
  // Prepares a read-out; runs when the window is shown (not when the
  // password gate closes over it).
  void onActivate();
  void onRangeCheckClicked();
  void onStart();   // "Start"
  void onCancel();  // "Abbrechen"
  void AdoptReadData();
  // The range limits and the "bis (…)" label for a log of `size` bytes.
  void ShowLogLimits(int64_t size);
  // The password gate's results.
  void SelectUserLog();
  void SelectMasterLog();
  // Closes the window (which closes the port and gives the main window back).
  void CloseWindow();
  void SetRangeLayout(bool open);
  // Ends the read-out before reading: closes the window, shows `text` and
  // empties three device fields.
  void EndWithError(const QString& text);
  void ShowMainWindow();
  // Ends the read-out after the reading.
  void Finish(readout::Outcome outcome);
  // readout::Observer
  void ReadingStarts() override;
  void SizeKnown(int32_t size) override;
  void ShowProgress(const readout::Progress& progress) override;

  // --- components
  QLabel* receivedCaptionLabel_ = nullptr;    // "Empfangene Bytes:"
  QLabel* receivedByteCountLabel_ = nullptr;  // received byte count
  QLabel* recordNumberLabel_ = nullptr;       // "(Datensatz Nr.: …)"
  QProgressBar* progressBar_ = nullptr;
  QPushButton* startButton_ = nullptr;   // "Start"
  QPushButton* cancelButton_ = nullptr;  // "Abbrechen"
  QCheckBox* rangeCheck_ = nullptr;      // "Speicherbereich variabel auslesen"
  QGroupBox* rangeGroup_ = nullptr;      // "Speicher Benutzerdefiniert auslesen"
  QLabel* rangeFromLabel_ = nullptr;     // "von 0 (Byte)"
  QLabel* rangeToLabel_ = nullptr;       // "bis (... Bytes)"
  QSpinBox* rangeFromEdit_ = nullptr;
  QSpinBox* rangeToEdit_ = nullptr;

  TSerPort* readPort_ = nullptr;
  readout::LogReadOut* reader_ = nullptr;
  ReadOutMode mode_ = ReadOutMode::UserLog;
  // Bytes asked for by the last read-out; sizes the port's input buffer
  // at the next activation.
  int32_t expectedByteCount_ = 0;
  bool readOutNotStarted_ = true;
  const ProgramState& state_;
  LogDocument& log_;
  controller::DeviceCommands& device_;
  QWidget& mainWindow_;
  PasswordDialog& passwordDialog_;
};
