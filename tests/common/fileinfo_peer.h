#pragma once
// The file-information window's controls that have no object name (its
// caption labels and buttons) and the file name as it shows it, which a
// test checks for names that no log gives.

#include <QLabel>
#include <QPushButton>
#include <vector>

#include "workbench/ui/fileinfo.h"

struct FileInfoWindowTestPeer {
  explicit FileInfoWindowTestPeer(FileInfoWindow& w)
      : captionLabels(w.captionLabels_), closeButton(*w.closeButton_), printButton(*w.printButton_), window(w) {}
  QString ShownFileName(const QString& title) const { return window.ShownFileName(title); }

  // In the order of the value labels "Value1" .. "Value12".
  const std::vector<QLabel*>& captionLabels;
  QPushButton& closeButton;  // "Schließen"
  QPushButton& printButton;  // "Drucken"
  const FileInfoWindow& window;
};
