#pragma once
// The entry detail windows' controls that have no object name: their
// caption labels and their "OK" buttons.

#include <QLabel>
#include <QPushButton>
#include <array>

#include "workbench/ui/allredinfo.h"
#include "workbench/ui/groupstatelegend.h"
#include "workbench/ui/monitorstatus.h"
#include "workbench/ui/ttlinfo.h"

struct TtlInfoWindowTestPeer {
  explicit TtlInfoWindowTestPeer(TtlInfoWindow& w) : bitCaptionLabels(w.bitCaptionLabels_), okButton(*w.okButton_) {}
  const std::array<QLabel*, 8>& bitCaptionLabels;  // "B0:" .. "B7:"
  QPushButton& okButton;
};

struct MonitorStatusWindowTestPeer {
  explicit MonitorStatusWindowTestPeer(MonitorStatusWindow& w)
      : positionCaptionLabels(w.positionCaptionLabels_), okButton(*w.okButton_) {}
  // By digit position 1 to 8.
  const std::array<QLabel*, 8>& positionCaptionLabels;
  QPushButton& okButton;
};

struct AllRedInfoWindowTestPeer {
  explicit AllRedInfoWindowTestPeer(AllRedInfoWindow& w)
      : flagCaptionLabels(w.flagCaptionLabels_), okButton(*w.okButton_) {}
  // Top to bottom, one row per flag.
  const std::array<QLabel*, 16>& flagCaptionLabels;
  QPushButton& okButton;
};

struct GroupStateLegendWindowTestPeer {
  explicit GroupStateLegendWindowTestPeer(GroupStateLegendWindow& w) : okButton(*w.okButton_) {}
  QPushButton& okButton;
};
