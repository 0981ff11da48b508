#pragma once
// Line settings of a terminal device, set and read through the kernel's
// termios2 interface, which takes any bit rate. Kept apart from
// <termios.h>, whose structure of the same name clashes with the kernel's.

#include <cstdint>

namespace serialdev::tty {

enum class ParityMode : uint8_t { None, Odd, Even, Mark, Space };

struct Line {
  uint32_t baud = 9600;  // output and input rate, bit/s
  int dataBits = 8;      // 5 to 8
  ParityMode parity = ParityMode::None;
  bool twoStopBits = false;
  bool parityCheck = false;  // check received parity
  bool ctsFlow = false;      // RTS/CTS hardware flow control
  bool xonOut = false;       // obey XON/XOFF when sending
  bool xonIn = false;        // send XON/XOFF when receiving
  char xonChar = 17;
  char xoffChar = 19;
  bool ignoreModemLines = true;  // CLOCAL
  bool hangUpOnClose = true;     // HUPCL: drop DTR/RTS at the last close
  // Read only: no echo, no line editing, no signals, no translation.
  bool raw = false;
};

// Raw mode without touching the rate or the framing.
int MakeRaw(int fd);
// Sets the whole line in raw mode; returns 0 or errno (EINVAL for a rate
// of 0, which would hang the line up).
int Apply(int fd, const Line& line);
// Reads the line back (on a pseudo-terminal master: the other side's).
int Read(int fd, Line& line);

}  // namespace serialdev::tty
