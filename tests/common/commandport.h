#pragma once
// The command port as the program sets it up (115200 baud, a read of N
// bytes ends after N ms), open on the line whose other end plays the
// controller: a scripted line by its name, or the terminal side of a
// pseudo-terminal pair.

#include <string>

#include "serialport/core/serport.h"
#include "tests/common/ptypair.h"

namespace testutil {

inline void OpenCommandPort(TSerPort& port, const std::string& portName) {
  port.SetBaudRate(br115200);
  port.Timeouts().SetReadTotalMultiplier(1);
  port.SetPort(portName);
  port.Open();
}

inline void OpenCommandPort(TSerPort& port, const PtyPair& pty) { OpenCommandPort(port, pty.portName()); }

}  // namespace testutil
