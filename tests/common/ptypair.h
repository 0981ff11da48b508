#pragma once
// A pseudo-terminal pair for tests of the serial port: the program opens
// the terminal side by its port name (the path below /dev, such as
// "pts/5"); the test plays the other end of the cable through the master.

#include <string>
#include <string_view>

namespace testutil {

class PtyPair {
 public:
  PtyPair();
  ~PtyPair();
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  bool ok() const { return master_ >= 0; }
  // The port name to open ("pts/5") and the full path ("/dev/pts/5").
  const std::string& portName() const { return portName_; }
  const std::string& path() const { return path_; }
  int masterFd() const { return master_; }

  // Sends bytes to the port; false when not all could be written.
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
  int master_ = -1;
  int keeper_ = -1;  // a terminal-side descriptor that keeps the number
  std::string portName_;
  std::string path_;
};

}  // namespace testutil
