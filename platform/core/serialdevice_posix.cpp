// The POSIX serial device: a terminal device under /dev, opened
// exclusively, in raw mode. A reader thread moves every received byte into
// our own queue at once, so that the read time-outs are measured against
// the moment bytes arrive and "bytes arrived" is raised once per arrival.
// With input flow control the reader stops taking bytes while the queue is
// at its Xoff limit: the bytes then stay in the driver, whose own flow
// control (XOFF, RTS) holds the sender, until a read brings the queue down
// to the Xon limit.
//
// Modem lines: the driver tells of line changes only through its counters
// or a blocking wait, so while line events are asked for the lines are read
// every few milliseconds (QueuedSerialDevice::startModemPoll). A
// pseudo-terminal has no modem lines at all (TIOCMGET fails): no line event
// ever comes from it, and its lines read as off.
#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <mutex>
#include <thread>

#include "platform/core/serialqueue.h"
#include "platform/core/ttyline.h"

namespace serialdev {

namespace {

// Requests that the device does not know: a pseudo-terminal has no modem
// lines, so for it they mean "no lines on", not a failure.
bool Unsupported(int e) { return e == ENOTTY || e == EINVAL; }

void SignalFd(int fd) {
  const uint64_t one = 1;
  while (::write(fd, &one, sizeof one) < 0 && errno == EINTR) {
  }
}

void DrainFd(int fd) {
  uint64_t value;
  while (::read(fd, &value, sizeof value) < 0 && errno == EINTR) {
  }
}

// The slave side of a pseudo-terminal (its driver keeps 8 data bits and no
// parity whatever it is told, and there is no line to frame).
bool IsPseudoTerminal(int fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0) return false;
  const unsigned m = major(st.st_rdev);
  return m >= 136 && m <= 143;
}

class PosixSerialDevice final : public QueuedSerialDevice {
 public:
  PosixSerialDevice(int fd, int readerWake, int writerWake)
      : fd_(fd), readerWake_(readerWake), writerWake_(writerWake), pseudoTerminal_(IsPseudoTerminal(fd)) {
    serial_icounter_struct count{};
    haveCounters_ = ioctl(fd_, TIOCGICOUNT, &count) == 0;
    if (haveCounters_) counters_ = count;
    int bits = 0;
    if (!pseudoTerminal_ && ioctl(fd_, TIOCMGET, &bits) == 0) startModemPoll();
    reader_ = std::thread([this] { readerLoop(); });
  }

  ~PosixSerialDevice() override {
    stopModemPoll();
    stopping_ = true;
    SignalFd(readerWake_);
    wakeAll();
    reader_.join();
    ioctl(fd_, TIOCNXCL);
    ::close(fd_);  // also releases the flock
    ::close(readerWake_);
    ::close(writerWake_);
  }

  void cancelAll() override {
    wakeAll();
    SignalFd(writerWake_);
  }

  int setLineState(const LineState& s) override {
    if (int e = failure()) return e;
    if (s.baudRate <= 0 || s.byteSize < 5 || s.byteSize > 8) return EINVAL;
    tty::Line line;
    line.baud = static_cast<uint32_t>(s.baudRate);
    line.dataBits = s.byteSize;
    line.parity = static_cast<tty::ParityMode>(s.parity);
    line.twoStopBits = s.stopBits != StopBits::One;  // 1.5 stop bits: the UART gives 1.5 at 5 data bits
    line.parityCheck = s.parityCheck;
    line.ctsFlow = s.outCtsFlow || s.rtsControl == RtsControl::Handshake;
    line.xonOut = s.outX;
    line.xonIn = s.inX;
    line.xonChar = s.xonChar;
    line.xoffChar = s.xoffChar;
    line.ignoreModemLines = true;
    line.hangUpOnClose = true;
    if (int e = tty::Apply(fd_, line)) return e;

    const bool dtr = s.dtrControl != DtrControl::Disable;
    const bool rts = s.rtsControl == RtsControl::Enable || s.rtsControl == RtsControl::Handshake;
    if (int e = setModemLine(TIOCM_DTR, dtr)) return e;
    if (int e = setModemLine(TIOCM_RTS, rts)) return e;
    noteLineState(s);
    return 0;
  }

  int lineState(LineState& s) override {
    if (int e = failure()) return e;
    tty::Line line;
    if (int e = tty::Read(fd_, line)) return e;
    const LineState wanted = requestedLineState();
    s = wanted;  // what the driver has no word on: as given (done by us)
    s.baudRate = static_cast<int32_t>(std::min<uint32_t>(line.baud, 0x7FFFFFFFu));
    if (!pseudoTerminal_) {
      s.byteSize = static_cast<uint8_t>(line.dataBits);
      s.parity = static_cast<Parity>(line.parity);
    }
    // CSTOPB means 2 stop bits, and 1.5 at 5 data bits.
    if (!line.twoStopBits)
      s.stopBits = StopBits::One;
    else
      s.stopBits = s.byteSize == 5 ? StopBits::OneAndHalf : StopBits::Two;
    s.parityCheck = line.parityCheck;
    s.outX = line.xonOut;
    s.inX = line.xonIn;
    s.xonChar = line.xonChar;
    s.xoffChar = line.xoffChar;
    // One flag (CRTSCTS) holds our sending on CTS and drives RTS by our
    // queue; RTS merely on stays on until the queue fills.
    s.outCtsFlow = line.ctsFlow;
    if (line.ctsFlow)
      s.rtsControl = wanted.rtsControl == RtsControl::Enable ? RtsControl::Enable : RtsControl::Handshake;
    else if (wanted.rtsControl != RtsControl::Enable)
      s.rtsControl = RtsControl::Disable;  // no RTS toggling while sending
    // Not in the driver: DSR flow and sensitivity, DTR handshake, sending on
    // after our XOFF, and a replacement for bytes with a parity error other
    // than 0 (which is what such a byte reads as).
    s.outDsrFlow = false;
    s.dsrSensitivity = false;
    if (wanted.dtrControl == DtrControl::Handshake) s.dtrControl = DtrControl::Enable;
    s.txContinueOnXoff = false;
    s.errorCharEnabled = wanted.errorCharEnabled && wanted.errorChar == 0 && line.parityCheck;
    return 0;
  }

  int setQueueSizes(int32_t inputSize, int32_t outputSize) override {
    if (int e = failure()) return e;
    if (inputSize < 0 || outputSize < 0) return EINVAL;
    growQueue(inputSize);
    return 0;
  }

  int purge(uint32_t flags) override {
    if (int e = failure()) return e;
    if (int e = purgeDriverAndQueue(flags)) return e;
    if (flags & kPurgeTxAbort) SignalFd(writerWake_);
    return 0;
  }

  int clearError(CommStatus& status) override {
    if (int e = failureUnlessQueued()) return e;
    checkCounters();
    takeStatus(status);
    int out = 0;
    status.outQueue = ioctl(fd_, TIOCOUTQ, &out) == 0 && out > 0 ? static_cast<uint32_t>(out) : 0;
    return 0;
  }

  int modemStatus(uint32_t& lines) override {
    lines = 0;
    if (int e = failure()) return e;
    int bits = 0;
    if (ioctl(fd_, TIOCMGET, &bits) != 0) return Unsupported(errno) ? 0 : errno;
    if (bits & TIOCM_CTS) lines |= kModemCts;
    if (bits & TIOCM_DSR) lines |= kModemDsr;
    if (bits & TIOCM_RNG) lines |= kModemRing;
    if (bits & TIOCM_CAR) lines |= kModemRlsd;
    return 0;
  }

  int write(const char* buffer, size_t count, size_t& written) override {
    written = 0;
    if (closing()) return ECANCELED;
    if (int e = failure()) return e;
    const Clock::time_point deadline = writeDeadline(Clock::now(), count);
    const uint64_t abortGeneration = txAbortGeneration();
    while (written < count) {
      const ssize_t n = ::write(fd_, buffer + written, count - written);
      if (n > 0) {
        written += static_cast<size_t>(n);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno != EAGAIN) {
        const int e = errno;
        if (e == EIO) fail(e);
        return e;
      }
      // The output queue is full: wait for room, an abort or the limit.
      int timeout = -1;
      if (deadline != Clock::time_point::max()) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return 0;  // time-out: the count written so far
        timeout = static_cast<int>(std::min<int64_t>(left, 1 << 30));
      }
      pollfd fds[2] = {{fd_, POLLOUT, 0}, {writerWake_, POLLIN, 0}};
      if (poll(fds, 2, timeout) < 0 && errno != EINTR) return errno;
      if (fds[1].revents & POLLIN) DrainFd(writerWake_);
      if (txAbortGeneration() != abortGeneration || closing()) return ECANCELED;
      if (int e = failure()) return e;
      if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) {
        fail(EIO);
        return EIO;
      }
    }
    if (count > 0 && (eventMask() & kEvTxEmpty)) {
      int out = 0;
      if (ioctl(fd_, TIOCOUTQ, &out) != 0 || out <= 0) {
        raiseEvents(kEvTxEmpty);
      } else {
        watchTx_ = true;
        SignalFd(readerWake_);
      }
    }
    return 0;
  }

 private:
  void inputResumed() override { SignalFd(readerWake_); }

  int flushDriver(uint32_t flags) override {
    if ((flags & kPurgeRxClear) && tcflush(fd_, TCIFLUSH) != 0) return errno;
    if ((flags & kPurgeTxClear) && tcflush(fd_, TCOFLUSH) != 0) return errno;
    return 0;
  }

  int pollModemLines(uint32_t& lines) override {
    lines = 0;
    int bits = 0;
    if (ioctl(fd_, TIOCMGET, &bits) != 0) return errno;
    if (bits & TIOCM_CTS) lines |= kModemCts;
    if (bits & TIOCM_DSR) lines |= kModemDsr;
    if (bits & TIOCM_RNG) lines |= kModemRing;
    if (bits & TIOCM_CAR) lines |= kModemRlsd;
    return 0;
  }

  int setModemLine(int line, bool on) {
    if (ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &line) == 0) return 0;
    return Unsupported(errno) ? 0 : errno;
  }

  // Line errors and line changes that the driver counts (real ports only).
  void checkCounters() {
    if (!haveCounters_) return;
    serial_icounter_struct now{};
    if (ioctl(fd_, TIOCGICOUNT, &now) != 0) return;
    std::lock_guard lock(countersMutex_);
    uint32_t errors = 0;
    uint32_t events = 0;
    if (now.frame != counters_.frame) errors |= kErrFrame;
    if (now.parity != counters_.parity) errors |= kErrRxParity;
    if (now.overrun != counters_.overrun) errors |= kErrOverrun;
    if (now.buf_overrun != counters_.buf_overrun) errors |= kErrRxOver;
    if (now.brk != counters_.brk) {
      errors |= kErrBreak;
      events |= kEvBreak;
    }
    if (now.cts != counters_.cts) events |= kEvCts;
    if (now.dsr != counters_.dsr) events |= kEvDsr;
    if (now.dcd != counters_.dcd) events |= kEvRlsd;
    if (now.rng != counters_.rng) events |= kEvRing;
    counters_ = now;
    if (modemPolling()) events &= ~(kEvCts | kEvDsr | kEvRlsd | kEvRing);  // the poll reports them
    addErrors(errors);
    if (events) raiseEvents(events);
  }

  bool collectPending() override {
    std::lock_guard hold(transferMutex());
    char buffer[4096];
    bool any = false;
    while (!stopping_) {
      const size_t take = std::min(room(), sizeof buffer);
      if (take == 0) break;
      // Hang-ups and errors are the reader thread's to report.
      const ssize_t n = ::read(fd_, buffer, take);
      if (n <= 0) break;
      deliver(buffer, static_cast<size_t>(n));
      any = true;
    }
    return any;
  }

  void readerLoop() {
    char buffer[4096];
    pollfd fds[2] = {{fd_, POLLIN, 0}, {readerWake_, POLLIN, 0}};
    while (!stopping_) {
      // While a write drains, look at the output queue now and then (this
      // is the only timed wake; an idle port sleeps in poll).
      const int timeout = watchTx_ ? 2 : -1;
      // While the queue is at its Xoff limit the bytes stay in the driver.
      const size_t take = std::min(room(), sizeof buffer);
      fds[0].fd = take > 0 ? fd_ : -1;
      fds[0].revents = fds[1].revents = 0;
      const int r = poll(fds, 2, timeout);
      if (r < 0) {
        if (errno == EINTR) continue;
        fail(errno);
        return;
      }
      if (fds[1].revents & POLLIN) DrainFd(readerWake_);
      if (stopping_) return;
      // The room may have shrunk while we waited (flow control set since).
      const size_t now = std::min(room(), take);
      if (now > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL))) {
        // One reader at a time, so that bytes reach the queue in order.
        std::lock_guard hold(transferMutex());
        const ssize_t n = ::read(fd_, buffer, now);
        if (n > 0) {
          deliver(buffer, static_cast<size_t>(n));
          checkCounters();
        } else if (n == 0) {
          fail(EIO);  // hung up
          return;
        } else if (errno == EAGAIN || errno == EINTR) {
          if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
            fail(EIO);
            return;
          }
        } else {
          fail(errno);  // EIO: the device has gone (adapter unplugged, other side closed)
          return;
        }
      }
      if (watchTx_) {
        int out = 0;
        if (ioctl(fd_, TIOCOUTQ, &out) != 0 || out <= 0) {
          watchTx_ = false;
          raiseEvents(kEvTxEmpty);
        }
      }
    }
  }

  const int fd_;
  const int readerWake_;
  const int writerWake_;
  const bool pseudoTerminal_;
  std::atomic<bool> stopping_{false};
  std::atomic<bool> watchTx_{false};
  bool haveCounters_ = false;
  std::mutex countersMutex_;
  serial_icounter_struct counters_{};
  std::thread reader_;
};

}  // namespace

int OpenPosixSerialDevice(const std::string& portName, std::unique_ptr<SerialDevice>& device) {
  device.reset();
  const std::string path = "/dev/" + portName;
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno;
  auto refuse = [fd](int e) {
    ::close(fd);
    return e;
  };
  if (!isatty(fd)) return refuse(ENOTTY);
  // Exclusive: flock keeps out every other opener (root included), TIOCEXCL
  // also those that do not take the lock.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) return refuse(errno == EWOULDBLOCK ? EBUSY : errno);
  if (ioctl(fd, TIOCEXCL) != 0 && !Unsupported(errno)) return refuse(errno);
  if (int e = tty::MakeRaw(fd)) return refuse(e);
  const int readerWake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (readerWake < 0) return refuse(errno);
  const int writerWake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (writerWake < 0) {
    const int e = errno;
    ::close(readerWake);
    return refuse(e);
  }
  device = std::make_unique<PosixSerialDevice>(fd, readerWake, writerWake);
  return 0;
}

bool PosixSerialDeviceExists(const std::string& portName) {
  const std::string path = "/dev/" + portName;
  struct stat st {};
  if (portName.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISCHR(st.st_mode)) return false;
  // A character device that is a terminal; one held exclusively by someone
  // else refuses the open, but it is there.
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == EBUSY || errno == EACCES || errno == EPERM;
  const bool terminal = isatty(fd);
  ::close(fd);
  return terminal;
}

}  // namespace serialdev
