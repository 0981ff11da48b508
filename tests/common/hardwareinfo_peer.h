#pragma once
// What the hardware information window keeps to itself, for the tests that
// look behind it: whether Ctrl+F10 showed its memory message in this
// opening, which no control shows.

#include "workbench/ui/hardwareinfo.h"

struct HardwareInfoWindowTestPeer {
  explicit HardwareInfoWindowTestPeer(const HardwareInfoWindow& w) : window(w) {}
  bool MemoryMessageShown() const { return window.MemoryMessageShown(); }

  const HardwareInfoWindow& window;
};
