#pragma once
// "Memory": a service view of the main window's two line lists, the whole
// log ("Hauptliste:") and the listed lines ("Aktuelle Daten :"), as raw text
// with their line counts. Modeless; the main window stays enabled. The views
// are copies that refresh only on a button, on a click on "Autorefresh", or
// on an activation while "Autorefresh" is checked.

#include "platform/ui/companionwindow.h"
#include "workbench/core/logdocument.h"

class QCheckBox;
class QLabel;
class QListView;
class QPlainTextEdit;
class QPushButton;
class LineListViewModel;

class MemoryViewWindow : public CompanionWindow {
  Q_OBJECT

 public:
  MemoryViewWindow(const LogDocument& log, QWidget& mainWindow, QWidget* parent = nullptr);

  QLabel* Label1 = nullptr;         // "Hauptliste:"
  QListView* ListBox1 = nullptr;    // copy of RawLines, one line per item
  QLabel* Label2 = nullptr;         // "Aktuelle Daten :"
  QPlainTextEdit* Memo1 = nullptr;  // copy of EntryLines, one line per text line
  QPushButton* Button1 = nullptr;   // "Aktuelle Daten"
  QPushButton* Button2 = nullptr;   // "Listen löschen"
  QPushButton* Button3 = nullptr;   // "Alle Daten"
  QPushButton* Button4 = nullptr;   // "Schließen"
  QCheckBox* CheckBox1 = nullptr;   // "Autorefresh"

  void Button1Click();  // EntryLines into Memo1
  void Button3Click();  // RawLines into ListBox1
  void Button2Click();  // both views empty, both counts
  void Button4Click();  // close
  void CheckBox1Click();
  void FormActivate();

 protected:
  bool event(QEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  LineListViewModel* listModel_ = nullptr;
  bool placed_ = false;
  const LogDocument& log_;
  QWidget& mainWindow_;
};
