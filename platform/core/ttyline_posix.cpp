// The kernel's termios2 interface. This file must not include <termios.h>.
#include <asm/ioctls.h>
#include <asm/termbits.h>
#include <sys/ioctl.h>

#include <cerrno>

#include "platform/core/ttyline.h"

namespace serialdev::tty {

namespace {
// Clears the input translation, output processing and echo, line-editing and signal flags but
// leaves the rate and framing alone, so MakeRaw keeps them; VMIN 1 with VTIME 0 makes a read wait
// for at least one byte, with no timer.
void SetRawFlags(struct termios2& t) {
  t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IUCLC | IXANY |
                                      IMAXBEL | IUTF8);
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHOE | ECHOK | ECHONL | ICANON | ISIG | IEXTEN | NOFLSH | TOSTOP);
  t.c_cflag |= CREAD;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
}

// Both return 0 on success, else the errno left by the ioctl, so callers pass on the kernel's own
// reason.
int Get(int fd, struct termios2& t) { return ioctl(fd, TCGETS2, &t) == 0 ? 0 : errno; }
int Set(int fd, const struct termios2& t) { return ioctl(fd, TCSETS2, &t) == 0 ? 0 : errno; }
}  // namespace

int MakeRaw(int fd) {
  struct termios2 t {};
  if (int e = Get(fd, t)) return e;
  SetRawFlags(t);
  return Set(fd, t);
}

int Apply(int fd, const Line& line) {
  // Checked before the device is touched; the data bits must stay in 5 to 8 because they index
  // kSizes as dataBits - 5 (7 gives index 2, CS7).
  if (line.baud == 0 || line.baud > 0x7FFFFFFFu) return EINVAL;
  if (line.dataBits < 5 || line.dataBits > 8) return EINVAL;
  struct termios2 t {};
  if (int e = Get(fd, t)) return e;
  SetRawFlags(t);

  // Both rate fields (the input one sits at CBAUD shifted by IBSHIFT) and every framing and flow
  // bit are cleared first, so only what `line` asks for ends up set; BOTHER in both fields makes
  // the kernel take c_ispeed and c_ospeed as plain numbers such as 250000.
  t.c_cflag &= ~static_cast<tcflag_t>(CBAUD | (CBAUD << IBSHIFT) | CSIZE | CSTOPB | PARENB | PARODD | CMSPAR | CRTSCTS |
                                      CLOCAL | HUPCL);
  t.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
  t.c_ispeed = line.baud;
  t.c_ospeed = line.baud;
  static const tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
  t.c_cflag |= kSizes[line.dataBits - 5];
  if (line.twoStopBits) t.c_cflag |= CSTOPB;
  switch (line.parity) {
    case ParityMode::None:
      break;
    case ParityMode::Odd:
      t.c_cflag |= PARENB | PARODD;
      break;
    case ParityMode::Even:
      t.c_cflag |= PARENB;
      break;
    // Mark is CMSPAR with PARODD (parity bit always 1), Space is CMSPAR without it (always 0);
    // Read decodes the same pairing.
    case ParityMode::Mark:
      t.c_cflag |= PARENB | CMSPAR | PARODD;
      break;
    case ParityMode::Space:
      t.c_cflag |= PARENB | CMSPAR;
      break;
  }
  if (line.ctsFlow) t.c_cflag |= CRTSCTS;
  if (line.ignoreModemLines) t.c_cflag |= CLOCAL;
  if (line.hangUpOnClose) t.c_cflag |= HUPCL;

  // IGNPAR is cleared as well, so with parityCheck a bad byte is delivered rather than dropped.
  t.c_iflag &= ~static_cast<tcflag_t>(INPCK | IGNPAR | IXON | IXOFF);
  if (line.parityCheck) t.c_iflag |= INPCK;  // a byte with a parity error reads as 0
  if (line.xonOut) t.c_iflag |= IXON;
  if (line.xonIn) t.c_iflag |= IXOFF;
  t.c_cc[VSTART] = static_cast<cc_t>(line.xonChar);
  t.c_cc[VSTOP] = static_cast<cc_t>(line.xoffChar);
  return Set(fd, t);
}

// The rate comes from the output speed only, and any size other than CS5 to CS7 reads as 8 bits;
// raw is true when the main flags that raw mode clears are off and VMIN and VTIME are 1 and 0, so
// a line set by Apply reads back as raw.
int Read(int fd, Line& line) {
  struct termios2 t {};
  if (int e = Get(fd, t)) return e;
  line.baud = t.c_ospeed;
  switch (t.c_cflag & CSIZE) {
    case CS5:
      line.dataBits = 5;
      break;
    case CS6:
      line.dataBits = 6;
      break;
    case CS7:
      line.dataBits = 7;
      break;
    default:
      line.dataBits = 8;
      break;
  }
  if (!(t.c_cflag & PARENB)) {
    line.parity = ParityMode::None;
  } else if (t.c_cflag & CMSPAR) {
    line.parity = (t.c_cflag & PARODD) ? ParityMode::Mark : ParityMode::Space;
  } else {
    line.parity = (t.c_cflag & PARODD) ? ParityMode::Odd : ParityMode::Even;
  }
  line.twoStopBits = (t.c_cflag & CSTOPB) != 0;
  line.parityCheck = (t.c_iflag & INPCK) != 0;
  line.ctsFlow = (t.c_cflag & CRTSCTS) != 0;
  line.xonOut = (t.c_iflag & IXON) != 0;
  line.xonIn = (t.c_iflag & IXOFF) != 0;
  line.xonChar = static_cast<char>(t.c_cc[VSTART]);
  line.xoffChar = static_cast<char>(t.c_cc[VSTOP]);
  line.ignoreModemLines = (t.c_cflag & CLOCAL) != 0;
  line.hangUpOnClose = (t.c_cflag & HUPCL) != 0;
  line.raw = !(t.c_lflag & (ECHO | ICANON | ISIG | IEXTEN)) && !(t.c_oflag & OPOST) &&
             !(t.c_iflag & (ICRNL | INLCR | IGNCR | ISTRIP | PARMRK)) && t.c_cc[VMIN] == 1 && t.c_cc[VTIME] == 0;
  return 0;
}

}  // namespace serialdev::tty
