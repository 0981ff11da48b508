#pragma once
// The memory view's controls that have no object name: the two count
// labels, the buttons and "Autorefresh".

#include "workbench/ui/memoryview.h"

struct MemoryViewWindowTestPeer {
  explicit MemoryViewWindowTestPeer(MemoryViewWindow& w)
      : rawLinesLabel(*w.rawLinesLabel_),
        entryLinesLabel(*w.entryLinesLabel_),
        entryLinesButton(*w.entryLinesButton_),
        rawLinesButton(*w.rawLinesButton_),
        clearViewsButton(*w.clearViewsButton_),
        closeButton(*w.closeButton_),
        autoRefreshCheck(*w.autoRefreshCheck_) {}
  QLabel& rawLinesLabel;          // "Hauptliste:"
  QLabel& entryLinesLabel;        // "Aktuelle Daten :"
  QPushButton& entryLinesButton;  // "Aktuelle Daten"
  QPushButton& rawLinesButton;    // "Alle Daten"
  QPushButton& clearViewsButton;  // "Listen löschen"
  QPushButton& closeButton;       // "Schließen"
  QCheckBox& autoRefreshCheck;    // "Autorefresh"
};
