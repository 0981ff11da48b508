#pragma once
// The read-out window "Ablaufchronistik auslesen": reads the controller's
// user log (or, behind the password gate passwordDialog, its master log) over a
// port of its own and hands the records, a header in front, to the main
// window. The reading itself is readout::LogReadOut; the window chooses
// what to read, shows the progress and ends the read-out.
//
// The main window hands its port over (onReadOut) and closes its
// own; closing this window closes the read-out port and gives the main
// window back, which reopens its port at its next activation.

#include <QString>
#include <cstdint>
#include <string>

#include "controller/core/logreadout.h"
#include "platform/core/uiservices.h"
#include "platform/ui/companionwindow.h"
#include "workbench/core/logdocument.h"
#include "workbench/core/programstate.h"

class MainWindow;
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
  ReadOutWindow(const UiServices& services, ProgramState& state, LogDocument& log, controller::DeviceCommands& device,
                MainWindow& mainWindow, PasswordDialog& passwordDialog, QWidget* parent = nullptr);
  ~ReadOutWindow() override;

  // --- components
  QLabel* receivedCaptionLabel = nullptr;    // "Empfangene Bytes:"
  QLabel* receivedByteCountLabel = nullptr;  // received byte count
  QLabel* recordNumberLabel = nullptr;       // "(Datensatz Nr.: …)"
  QProgressBar* progressBar = nullptr;
  QPushButton* startButton = nullptr;   // "Start"
  QPushButton* cancelButton = nullptr;  // "Abbrechen"
  QCheckBox* rangeCheck = nullptr;      // "Speicherbereich variabel auslesen"
  QGroupBox* rangeGroup = nullptr;      // "Speicher Benutzerdefiniert auslesen"
  QLabel* rangeFromLabel = nullptr;     // "von 0 (Byte)"
  QLabel* rangeToLabel = nullptr;       // "bis (... Bytes)"
  QSpinBox* rangeFromEdit = nullptr;
  QSpinBox* rangeToEdit = nullptr;
  // The read-out port: the command port's line settings, but a one-byte
  // read ends as soon as a byte came or after 200 ms.
  TSerPort* readPort = nullptr;
  // The size query and the reading, on readPort.
  readout::LogReadOut& Reader() { return *reader_; }

  // --- handlers
  // Prepares a read-out; runs when the window is shown (not when the
  // password gate closes over it).
  void onActivate();
  // Key chords; true when the key was used (Ctrl+Shift+P: password gate).
  bool onKeyDown(int key, Qt::KeyboardModifiers shift);
  void onRangeCheckClicked();
  void onStart();   // "Start"
  void onCancel();  // "Abbrechen"
  void AdoptReadData();
  // The range limits and the "bis (…)" label for a log of `size` bytes.
  void ShowLogLimits(int64_t size);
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
  // Ends the read-out after the reading.
  void Finish(readout::Outcome outcome);
  // readout::Observer
  void ReadingStarts() override;
  void SizeKnown(int32_t size) override;
  void ShowProgress(const readout::Progress& progress) override;

  readout::LogReadOut* reader_ = nullptr;
  // Bytes asked for by the last read-out; sizes the port's input buffer
  // at the next activation.
  int32_t expectedByteCount_ = 0;
  bool readOutNotStarted_ = true;
  ProgramState& state_;
  LogDocument& log_;
  controller::DeviceCommands& device_;
  MainWindow& mainWindow_;
  PasswordDialog& passwordDialog_;
};
