/*
 * Starts a private Xvfb server and stands in for a window manager's close button. VirtualServer
 * forks Xvfb, which writes its display number to a pipe once it takes connections, and the
 * constructor reads that number into the display name; on any failure why_ holds the reason and
 * the child is killed. WindowManagerClose connects to the server named by DISPLAY, so the test
 * main sets DISPLAY first, and it interns the two atoms once. Send then posts a WM_DELETE_WINDOW
 * client message to a given window.
 */
#include "tests/workbench/xcb/xserver.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace xtest {

namespace {

// How long the server may take to come up on a busy machine before the
// tests count it as missing.
constexpr int kStartLimitMs = 60000;

// Interning with only_if_exists 0 creates the atom if it is missing, and a null reply yields 0.
uint32_t Atom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
  if (!reply) return 0;
  const uint32_t atom = reply->atom;
  std::free(reply);
  return atom;
}

}  // namespace

VirtualServer::VirtualServer() {
  int ready[2];
  // With close-on-exec set, neither pipe end leaks into Xvfb; only the duplicate made below is
  // handed to it.
  if (::pipe2(ready, O_CLOEXEC) != 0) {
    why_ = std::string("pipe: ") + std::strerror(errno);
    return;
  }
  const pid_t parent = ::getpid();
  pid_ = ::fork();
  if (pid_ < 0) {
    why_ = std::string("fork: ") + std::strerror(errno);
    ::close(ready[0]);
    ::close(ready[1]);
    return;
  }
  if (pid_ == 0) {
    // The server goes with the test program, however that ends.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If the parent died before prctl took effect, the death signal would never come, so the child
    // quits.
    if (::getppid() != parent) ::_exit(127);
    const int quiet = ::open("/dev/null", O_RDWR);
    if (quiet >= 0) {
      ::dup2(quiet, 0);
      ::dup2(quiet, 1);
      ::dup2(quiet, 2);
    }
    // The server writes its display number here once it takes connections.
    const int fd = ::dup(ready[1]);
    // dup clears close-on-exec, so this descriptor survives execlp and its number goes on Xvfb's
    // command line.
    const std::string fdText = std::to_string(fd);
    ::execlp("Xvfb", "Xvfb", "-displayfd", fdText.c_str(), "-nolisten", "tcp", "-screen", "0", "1280x1024x24",
             "-noreset", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(ready[1]);
  std::string number;
  // Reads one character at a time until a newline: "99\n" gives the display ":99".
  for (;;) {
    pollfd p{ready[0], POLLIN, 0};
    const int n = ::poll(&p, 1, kStartLimitMs);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      why_ = "Xvfb did not report a display in time";
      break;
    }
    char c = 0;
    const ssize_t r = ::read(ready[0], &c, 1);
    if (r < 0 && errno == EINTR) continue;
    // End of file means every write end closed without a newline, as when execlp failed and the
    // child exited with 127.
    if (r <= 0) {
      why_ = "Xvfb could not be started (is it installed?)";
      break;
    }
    if (c == '\n') {
      display_ = ":" + number;
      break;
    }
    number += c;
  }
  ::close(ready[0]);
  // Kills and reaps the child so no zombie stays, and -1 makes the destructor skip it.
  if (display_.empty()) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
}

VirtualServer::~VirtualServer() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  ::waitpid(pid_, nullptr, 0);
}

WindowManagerClose::WindowManagerClose() {
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  // xcb_connect returns a connection object even on error, and that object still needs
  // xcb_disconnect.
  if (xcb_connection_has_error(c)) {
    xcb_disconnect(c);
    return;
  }
  connection_ = c;
  protocols_ = Atom(c, "WM_PROTOCOLS");
  deleteWindow_ = Atom(c, "WM_DELETE_WINDOW");
}

WindowManagerClose::~WindowManagerClose() {
  if (connection_) xcb_disconnect(connection_);
}

void WindowManagerClose::Send(uint32_t window) {
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = window;
  event.type = protocols_;
  event.data.data32[0] = deleteWindow_;
  event.data.data32[1] = XCB_CURRENT_TIME;
  // No event mask: the server hands it to the client that made the window.
  xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
  xcb_flush(connection_);
}

}  // namespace xtest
