#pragma once
// The command port as the program sets it up (115200 baud, a read of N
// bytes ends after N ms), open on the terminal side of a pseudo-terminal
// pair whose master side plays the controller.

#include "serialport/core/serport.h"
#include "tests/common/ptypair.h"

namespace testutil {

inline void OpenCommandPort(TSerPort& port, const PtyPair& pty) {
  port.SetBaudRate(br115200);
  port.Timeouts().SetReadTotalMultiplier(1);
  port.SetPort(pty.portName());
  port.Open();
}

}  // namespace testutil
