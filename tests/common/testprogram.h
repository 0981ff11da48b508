#pragma once
// The program object of a window test: StartProgram creates it with its
// windows and the test's services, as the program does with its own;
// StopProgram frees them; MainWin and Windows reach them between. The
// program prints to the test's paper: the scripted print target in use.

#include <memory>
#include <string>

#include "controller/core/devicecommands.h"
#include "controller/ui/serviceterminal.h"
#include "serialport/core/serport.h"
#include "tests/common/logdocument_peer.h"
#include "tests/common/mainwindow_peer.h"
#include "tests/support/scriptedfiledialogs.h"
#include "tests/support/ui/scriptedprint.h"
#include "workbench/ui/aboutbox.h"
#include "workbench/ui/allredinfo.h"
#include "workbench/ui/confirmationdialog.h"
#include "workbench/ui/fileinfo.h"
#include "workbench/ui/groupstatelegend.h"
#include "workbench/ui/hardwareinfo.h"
#include "workbench/ui/logprinter.h"
#include "workbench/ui/mainwindow.h"
#include "workbench/ui/memoryview.h"
#include "workbench/ui/monitorstatus.h"
#include "workbench/ui/passworddialog.h"
#include "workbench/ui/printlayouts.h"
#include "workbench/ui/program.h"
#include "workbench/ui/readoutwindow.h"
#include "workbench/ui/searchwindow.h"
#include "workbench/ui/settingsdialog.h"
#include "workbench/ui/ttlinfo.h"

namespace testprogram {
inline std::unique_ptr<Program>& Current() {
  static std::unique_ptr<Program> program;
  return program;
}
inline std::unique_ptr<TestPaper>& Paper() {
  static std::unique_ptr<TestPaper> paper;
  return paper;
}
}  // namespace testprogram

inline void StopProgram() {
  testprogram::Current().reset();
  testprogram::Paper().reset();
}
inline void StartProgram(DialogService& dialogs, FileDialogService& files) {
  StopProgram();
  testprogram::Paper() = std::make_unique<TestPaper>(dialogs);
  testprogram::Current() = std::make_unique<Program>(UiServices{dialogs, files}, *testprogram::Paper());
}
// For a test that chooses no file: every file dialog counts as cancelled.
inline void StartProgram(DialogService& dialogs) {
  static ScriptedFileDialogs noFiles;
  StartProgram(dialogs, noFiles);
}
// The main window (nullptr when no program runs).
inline MainWindow* MainWin() {
  const auto& p = testprogram::Current();
  return p ? &p->mainWindow() : nullptr;
}
// The main window's handlers, run directly.
inline MainWindowTestPeer MainPeer() { return MainWindowTestPeer(*MainWin()); }
inline const ProgramWindows& Windows() { return testprogram::Current()->windows(); }
// The current log of the running program.
inline LogDocument& Doc() { return testprogram::Current()->document(); }
// The same log, to be set up in any state.
inline LogDocumentTestPeer DocState() { return LogDocumentTestPeer(Doc()); }
// The running program's settings and flags.
inline ProgramState& State() { return testprogram::Current()->state(); }
// The controller commands of the running program.
inline controller::DeviceCommands& Commands() { return testprogram::Current()->deviceCommands(); }
// The command port of the running program.
inline TSerPort& CommandPort() { return testprogram::Current()->commandPort(); }
// The printer of the running program.
inline LogPrinter& Printer() { return testprogram::Current()->printer(); }
// What the grid's pop-up commands left for the detail windows.
inline const entrydetails::DetailValues& Details() { return testprogram::Current()->details(); }
// A read-out without pauses on the named port, every entry listed.
inline void SetQuickReadOut(const std::string& portName) {
  ProgramSettings& s = State().Settings;
  s.CommandDelay = 0;
  s.SystemInfoDelay = 0;
  s.ReadOutSizeDelay = 0;
  s.DefaultFilterIndex = 0;
  s.PortName = QString::fromStdString(portName);
}
