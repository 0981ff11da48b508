/*
 * Opens a pseudo-terminal master in non-blocking mode and plays the far end of a serial cable
 * through it, with one mutex held by every member that touches the master. send and receive loop
 * on poll around non-blocking writes and reads, limited by a one-second stall and by the caller's
 * deadline. closeMaster first takes a terminal-side descriptor through the master, so the pty
 * number stays allocated until the destructor closes it.
 */
#include "tests/common/ptypair.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace testutil {

PtyPair::PtyPair() {
  const int fd = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  // On failure master_ stays -1, so ok() is false and send, receive and closeMaster do nothing.
  if (fd < 0) return;
  char name[128];
  // The terminal side can be opened by name only after grantpt and unlockpt succeed; ptsname_r
  // writes that name, such as "/dev/pts/5".
  if (grantpt(fd) != 0 || unlockpt(fd) != 0 || ptsname_r(fd, name, sizeof name) != 0) {
    ::close(fd);
    return;
  }
  // Non-blocking, so a write or read returns EAGAIN instead of stalling with the mutex held; poll
  // does the waiting.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  master_ = fd;
  path_ = name;
  // Strips a leading "/dev/" (five characters): "/dev/pts/5" becomes "pts/5"; a path outside /dev
  // is kept whole.
  portName_ = path_.rfind("/dev/", 0) == 0 ? path_.substr(5) : path_;
}

PtyPair::~PtyPair() {
  closeMaster();
  if (keeper_ >= 0) ::close(keeper_);
}

bool PtyPair::ok() const {
  std::lock_guard lock(mutex_);
  return master_ >= 0;
}

int PtyPair::masterFd() const {
  std::lock_guard lock(mutex_);
  return master_;
}

void PtyPair::closeMaster() {
  std::lock_guard lock(mutex_);
  // A second close does nothing and keeps the keeper already taken.
  if (master_ < 0) return;
  // The terminal side is taken through the master. Where the port under
  // test holds it exclusively this needs the right to override that (root,
  // as in CI); without it the number is freed with the last descriptor, as
  // before.
  if (keeper_ < 0) keeper_ = ioctl(master_, TIOCGPTPEER, O_RDWR | O_NOCTTY | O_CLOEXEC);
  ::close(master_);
  master_ = -1;
}

int PtyPair::waitingAtTerminal() const {
  std::lock_guard lock(mutex_);
  if (master_ < 0) return -1;
  // A fresh read-only, non-blocking descriptor, so counting neither waits nor takes bytes the port
  // would read; it is closed right after.
  const int fd = ioctl(master_, TIOCGPTPEER, O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  int count = -1;
  if (ioctl(fd, FIONREAD, &count) != 0) count = -1;
  ::close(fd);
  return count;
}

bool PtyPair::send(std::string_view bytes) {
  std::lock_guard lock(mutex_);
  size_t done = 0;
  while (master_ >= 0 && done < bytes.size()) {
    const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      pollfd p{master_, POLLOUT, 0};
      // A full buffer is waited on for up to one second; a timeout or poll error gives up with
      // false.
      if (poll(&p, 1, 1000) <= 0) return false;
    } else {
      return false;
    }
  }
  return done == bytes.size();
}

std::string PtyPair::receive(size_t count, int timeoutMs) {
  using Clock = std::chrono::steady_clock;
  // The deadline is set before the lock is taken, so time spent waiting for the mutex counts
  // against timeoutMs.
  const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  std::string out;
  char buffer[4096];
  std::lock_guard lock(mutex_);
  while (master_ >= 0 && out.size() < count) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    if (left <= 0) break;
    pollfd p{master_, POLLIN, 0};
    // A poll timeout loops back to the deadline check, which then ends the loop.
    if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
    if (!(p.revents & POLLIN)) {
      // No port side open (yet, or any more): nothing can come.
      if (p.revents & (POLLHUP | POLLERR)) break;
      continue;
    }
    // Never asks for more than is still wanted, so no more than count bytes are taken from the
    // line.
    const size_t want = std::min(sizeof buffer, count - out.size());
    const ssize_t n = ::read(master_, buffer, want);
    if (n > 0)
      out.append(buffer, static_cast<size_t>(n));
    else if (n < 0 && (errno == EAGAIN || errno == EINTR))
      continue;
    else
      break;
  }
  return out;
}

}  // namespace testutil
