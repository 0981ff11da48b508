#pragma once
// A pseudo-terminal pair for tests of the serial port: the program opens
// the terminal side by its port name (the path below /dev, such as
// "pts/5"); the test plays the other end of the cable through the master.
// Sending, receiving and closing may come from different threads (a
// handler on the port's event thread pulls the cable while the test thread
// still sends): each takes the master for as long as it uses it, so a close
// waits until a send or receive in progress is done, and after it they do
// nothing.

#include <mutex>
#include <string>
#include <string_view>

namespace testutil {

class PtyPair {
 public:
  PtyPair();
  ~PtyPair();
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  bool ok() const;
  // The port name to open ("pts/5") and the full path ("/dev/pts/5").
  const std::string& portName() const { return portName_; }
  const std::string& path() const { return path_; }
  // The master's descriptor, for a peer that works on it from a thread of
  // its own (the controller simulator) and closes it through closeMaster.
  int masterFd() const;

  // Sends bytes to the port; false when not all could be written (the
  // master is closed, or the port side took nothing for a second).
  bool send(std::string_view bytes);
  // Receives what the port wrote: waits until `count` bytes came or
  // `timeoutMs` passed, and returns what came.
  std::string receive(size_t count, int timeoutMs);
  // Everything the port wrote that arrives within `timeoutMs`.
  std::string receiveAll(int timeoutMs) { return receive(static_cast<size_t>(-1), timeoutMs); }
  // The bytes that reached the terminal side and wait there to be read; -1
  // where that cannot be looked at (the port holds the terminal side
  // exclusively and the test may not override that).
  int waitingAtTerminal() const;

  // Closes the other end, as when the cable or the adapter goes away. The
  // port's device node goes with it; its number stays taken until the pair
  // is destroyed, so that a program that opens the port again by its name
  // cannot get another test's new pseudo-terminal of the same number.
  void closeMaster();

 private:
  mutable std::mutex mutex_;  // held while the master is used or closed
  int master_ = -1;
  int keeper_ = -1;  // a terminal-side descriptor that keeps the number
  std::string portName_;
  std::string path_;
};

}  // namespace testutil
