#pragma once
// The program object: the data of one run and its windows.

#include <memory>

#include "platform/core/uiservices.h"
#include "workbench/core/entrydetails.h"
#include "workbench/core/logdocument.h"
#include "workbench/core/programstate.h"
#include "workbench/ui/programwindows.h"

class LogPrinter;
class TSerPort;
class MainWindow;
class CompanionWindow;

class Program {
 public:
  // Creates the main window, then the companion windows in their fixed
  // order, each with what it uses.
  // `services`: the message boxes and file dialogs the windows show.
  explicit Program(const UiServices& services = UiServices::Installed());
  // Frees the companion windows, then the main window.
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  MainWindow& mainWindow() const { return *mainWindow_; }
  const ProgramWindows& windows() const { return windows_; }
  ProgramState& state() { return state_; }
  LogDocument& document() { return document_; }
  const entrydetails::DetailValues& details() const { return details_; }

 private:
  // Closing a companion window runs the main window's activation.
  void Attach(CompanionWindow* window);

  UiServices services_;
  ProgramState state_;
  LogDocument document_;
  entrydetails::DetailValues details_;
  ProgramWindows windows_;
  std::unique_ptr<TSerPort> commandPort_;
  std::unique_ptr<LogPrinter> printer_;
  std::unique_ptr<MainWindow> mainWindow_;
};

// Creates the application object and the program, runs the message loop
// until the main window closes and frees the windows.
int ProgramMain(int argc, char** argv);
