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

 protected:
  bool event(QEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  friend struct MemoryViewWindowTestPeer;

  void onShowEntryLines();  // EntryLines into entryLinesText_
  void onShowRawLines();    // RawLines into rawLinesList_
  void onClearViews();      // both views empty, both counts
  void onCloseButton();     // close
  void onAutoRefreshClicked();
  void onActivate();

  QLabel* rawLinesLabel_ = nullptr;           // "Hauptliste:"
  QListView* rawLinesList_ = nullptr;         // copy of RawLines, one line per item
  QLabel* entryLinesLabel_ = nullptr;         // "Aktuelle Daten :"
  QPlainTextEdit* entryLinesText_ = nullptr;  // copy of EntryLines, one line per text line
  QPushButton* entryLinesButton_ = nullptr;   // "Aktuelle Daten"
  QPushButton* clearViewsButton_ = nullptr;   // "Listen löschen"
  QPushButton* rawLinesButton_ = nullptr;     // "Alle Daten"
  QPushButton* closeButton_ = nullptr;        // "Schließen"
  QCheckBox* autoRefreshCheck_ = nullptr;     // "Autorefresh"
  LineListViewModel* listModel_ = nullptr;
  bool placed_ = false;
  const LogDocument& log_;
  QWidget& mainWindow_;
};
