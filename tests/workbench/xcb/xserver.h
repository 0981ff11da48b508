#pragma once
// A virtual X server (Xvfb) of the test program's own, and close messages
// sent to a window as a window manager sends them.

#include <sys/types.h>

#include <cstdint>
#include <string>

struct xcb_connection_t;

namespace xtest {

// Starts Xvfb on a display number that no other server uses (the server
// picks it and tells it when it is ready) and ends it when it goes. The
// server also ends when the test program dies.
class VirtualServer {
 public:
  VirtualServer();
  ~VirtualServer();
  VirtualServer(const VirtualServer&) = delete;
  VirtualServer& operator=(const VirtualServer&) = delete;

  // True when the server runs and takes connections.
  bool ok() const { return !display_.empty(); }
  // ":<n>", for DISPLAY.
  const std::string& display() const { return display_; }
  // Why it could not start.
  const std::string& why() const { return why_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
  std::string why_;
};

// A connection of its own to the X server of DISPLAY, which sends the
// ClientMessage WM_PROTOCOLS / WM_DELETE_WINDOW to a window, as a window
// manager does for the close button of the title bar.
class WindowManagerClose {
 public:
  WindowManagerClose();
  ~WindowManagerClose();
  WindowManagerClose(const WindowManagerClose&) = delete;
  WindowManagerClose& operator=(const WindowManagerClose&) = delete;

  bool ok() const { return connection_ != nullptr; }
  // Sends the close message to `window` (an X window id) and flushes it to
  // the server, which delivers it to the window's client in the order sent.
  void Send(uint32_t window);

 private:
  xcb_connection_t* connection_ = nullptr;
  uint32_t protocols_ = 0;
  uint32_t deleteWindow_ = 0;
};

}  // namespace xtest
