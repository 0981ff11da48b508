#pragma once
// What the search box keeps to itself, for the tests that look behind it:
// the flag that the next step starts again at the top, which no control
// shows.

#include "workbench/ui/searchwindow.h"

struct SearchWindowTestPeer {
  explicit SearchWindowTestPeer(SearchWindow& w) : RestartPending(w.restartPending_) {}
  bool& RestartPending;
};
