#pragma once
// The program object: the data of one run and its windows.

#include <memory>

#include "platform/core/uiservices.h"
#include "workbench/core/entrydetails.h"
#include "workbench/core/logdocument.h"
#include "workbench/core/programstate.h"
#include "workbench/ui/programwindows.h"

namespace controller {
class DeviceCommands;
}
class CompanionWindow;
class LogPrinter;
class MainWindow;
class PrintTarget;
class TSerPort;

class Program {
 public:
  // Loads the settings, then creates the main window and the companion
  // windows in their fixed order, each with what it uses.
  // `services`: the message boxes and file dialogs the windows show. The
  // printouts go to the printer chosen in the print dialog (or into the
  // PDF file that AC_PRINT_PDF names).
  explicit Program(const UiServices& services);
  // The same, with the printouts going to `paper`.
  Program(const UiServices& services, PrintTarget& paper);
  // Frees the companion windows, then the main window.
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  MainWindow& mainWindow() const { return *mainWindow_; }
  const ProgramWindows& windows() const { return windows_; }
  ProgramState& state() { return state_; }
  LogDocument& document() { return document_; }
  const entrydetails::DetailValues& details() const { return details_; }
  // The controller commands on the command port.
  controller::DeviceCommands& deviceCommands() { return *deviceCommands_; }
  // The port to the controller, which the main window opens and closes.
  TSerPort& commandPort() const { return *commandPort_; }
  // Prints the log.
  LogPrinter& printer() const { return *printer_; }

 private:
  Program(const UiServices& services, std::unique_ptr<PrintTarget> ownPaper, PrintTarget* paper);
  // Closing a companion window runs the main window's activation.
  void Attach(CompanionWindow* window);

  UiServices services_;
  ProgramState state_;
  LogDocument document_;
  entrydetails::DetailValues details_;
  ProgramWindows windows_;
  std::unique_ptr<PrintTarget> ownPaper_;  // the program's own, when none was handed in
  PrintTarget& paper_;
  std::unique_ptr<TSerPort> commandPort_;
  std::unique_ptr<controller::DeviceCommands> deviceCommands_;
  std::unique_ptr<LogPrinter> printer_;
  std::unique_ptr<MainWindow> mainWindow_;
  // The companion windows, freed newest first, before the main window.
  struct Companions;
  std::unique_ptr<Companions> companions_;
};

// Creates the application object and the program, runs the message loop
// until the main window closes and frees the windows.
int ProgramMain(int argc, char** argv);
