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

  QLabel* rawLinesLabel = nullptr;           // "Hauptliste:"
  QListView* rawLinesList = nullptr;         // copy of RawLines, one line per item
  QLabel* entryLinesLabel = nullptr;         // "Aktuelle Daten :"
  QPlainTextEdit* entryLinesText = nullptr;  // copy of EntryLines, one line per text line
  QPushButton* entryLinesButton = nullptr;   // "Aktuelle Daten"
  QPushButton* clearViewsButton = nullptr;   // "Listen löschen"
  QPushButton* rawLinesButton = nullptr;     // "Alle Daten"
  QPushButton* closeButton = nullptr;        // "Schließen"
  QCheckBox* autoRefreshCheck = nullptr;     // "Autorefresh"

  void onShowEntryLines();  // EntryLines into entryLinesText
  void onShowRawLines();    // RawLines into rawLinesList
  void onClearViews();      // both views empty, both counts
  void onCloseButton();     // close
  void onAutoRefreshClicked();
  void onActivate();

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
