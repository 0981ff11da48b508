#pragma once
// The main window's handlers as a test runs them directly: where a test
// checks a handler's own result that no user event shows (the selection
// rule's answer, whether a key chord was used, a left press that the grid
// then handles), runs the activation as the program does, or sets up a
// list that no file gives.

#include "workbench/ui/mainwindow.h"

class MainWindowTestPeer {
 public:
  explicit MainWindowTestPeer(MainWindow& w) : w_(w) {}

  void onActivate() { w_.onActivate(); }
  bool onKeyDown(int key, Qt::KeyboardModifiers shift) { return w_.onKeyDown(key, shift); }
  void onGridSelectCell(int col, int row, bool& canSelect) { w_.onGridSelectCell(col, row, canSelect); }
  void onGridMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
    w_.onGridMouseDown(button, shift, x, y);
  }
  void ResetEntryGrid() { w_.ResetEntryGrid(); }
  void BuildEntryList() { w_.BuildEntryList(); }
  void FillEntryGrid() { w_.FillEntryGrid(); }
  void ShowEntryCount() { w_.ShowEntryCount(); }
  void ApplyFilter() { w_.ApplyFilter(); }
  void SelectListChoice(int index) { w_.SelectListChoice(index); }
  void SetDeviceCommandsEnabled(bool on) { w_.SetDeviceCommandsEnabled(on); }
  void QuerySystemInfo() { w_.QuerySystemInfo(); }
  // The window's own mailer, to hand it a test's SMTP client and mail program.
  LogMailer& Mailer() { return w_.Mailer(); }
  // Whether the next activation chooses the list again (a view setting
  // changed while entries were listed).
  bool& RefilterPending() { return w_.refilterPending_; }
  // True when the configured port was not busy at the last scan.
  bool configuredPortFree() const { return w_.configuredPortFree_; }

 private:
  MainWindow& w_;
};
