#pragma once
// What a read-out window keeps to itself, for the tests that look behind
// the window: the reader's counters, the read-out port, the log the next
// "Start" reads and a key chord handler's own answer (whether it used the
// key), which no event sent to the window tells.

#include "workbench/ui/readoutwindow.h"

struct ReadOutWindowTestPeer {
  explicit ReadOutWindowTestPeer(ReadOutWindow& w) : window(w) {}
  // The size query and the reading, on the read-out port.
  readout::LogReadOut& Reader() { return window.Reader(); }
  const TSerPort& ReadPort() const { return window.ReadPort(); }
  ReadOutWindow::ReadOutMode Mode() const { return window.Mode(); }
  // The key chords; true when the key was used.
  bool KeyDown(int key, Qt::KeyboardModifiers shift) { return window.onKeyDown(key, shift); }

  ReadOutWindow& window;
};
