// The POSIX serial device over pseudo-terminal pairs, and the time-out and
// event machinery it shares with the scripted stand-in.
#include "platform/core/serialdevice.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/core/ttyline.h"
#include "tests/common/ptypair.h"
#include "tests/support/serialdevice_scripted.h"

using namespace serialdev;
using testutil::PtyPair;

namespace {

using Clock = std::chrono::steady_clock;
constexpr uint32_t kMax = Timeouts::kNoInterval;
// Time limits: a read never ends before its limit; a busy machine only
// makes it end later. Where a wait must end by an event (its count, a byte,
// an abort, a hang-up) rather than by its time, its time is this long,
// which no loaded machine reaches: a wait that ended before it ended by the
// event.
constexpr uint32_t kLongMs = 60000;

int64_t MsSince(Clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

std::unique_ptr<SerialDevice> OpenPty(const PtyPair& pty) {
  std::unique_ptr<SerialDevice> device;
  EXPECT_EQ(OpenPosixSerialDevice(pty.portName(), device), 0);
  return device;
}

// Waits until the device has queued `count` bytes.
bool WaitQueued(SerialDevice& device, uint32_t count) {
  const auto end = Clock::now() + std::chrono::seconds(10);
  CommStatus status;
  while (Clock::now() < end) {
    if (device.clearError(status) != 0) return false;
    if (status.inQueue >= count) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

// waitEvent, but a wait still blocked after 5 s is cancelled, so that a
// missing event fails the test instead of hanging it.
int WaitEventOrGiveUp(SerialDevice& device, uint32_t& events) {
  std::mutex mutex;
  std::condition_variable changed;
  bool done = false;
  std::thread guard([&] {
    std::unique_lock lock(mutex);
    if (!changed.wait_for(lock, std::chrono::seconds(5), [&] { return done; })) device.cancelWait();
  });
  const int rc = device.waitEvent(events);
  {
    std::lock_guard lock(mutex);
    done = true;
  }
  changed.notify_all();
  guard.join();
  return rc;
}

TEST(SerialDevicePosix, OpenRefusesWhatIsNoFreeTerminal) {
  PtyPair pty;
  ASSERT_TRUE(pty.ok());
  std::unique_ptr<SerialDevice> first = OpenPty(pty);
  ASSERT_TRUE(first);

  struct Case {
    std::string name;
    int error;
  };
  const Case cases[] = {
      {pty.portName(), EBUSY},  // held open by the first device
      {"ttyDoesNotExist9", ENOENT},
      {"null", ENOTTY},  // a device, but no terminal
  };
  for (const Case& c : cases) {
    std::unique_ptr<SerialDevice> device;
    EXPECT_EQ(OpenPosixSerialDevice(c.name, device), c.error) << c.name;
    EXPECT_FALSE(device) << c.name;
  }
  EXPECT_TRUE(PosixSerialDeviceExists(pty.portName())) << "also while held open";
  EXPECT_FALSE(PosixSerialDeviceExists("ttyDoesNotExist9"));
  EXPECT_FALSE(PosixSerialDeviceExists("null"));
  EXPECT_FALSE(PosixSerialDeviceExists(""));
  first.reset();
  EXPECT_TRUE(SerialDeviceExists(pty.portName())) << "through the POSIX provider";
  std::unique_ptr<SerialDevice> again;
  EXPECT_EQ(OpenPosixSerialDevice(pty.portName(), again), 0) << "closing releases the lock";
}

TEST(SerialDevicePosix, LineStateReachesTheTerminal) {
  struct Case {
    int32_t baud;
    uint8_t byteSize;
    Parity parity;
    StopBits stopBits;
    bool cts, outX, inX, check;
    bool twoStop;
  };
  const Case cases[] = {
      {115200, 8, Parity::None, StopBits::One, false, false, false, false, false},
      {250000, 7, Parity::Even, StopBits::Two, true, false, false, true, true},
      {1200, 5, Parity::Odd, StopBits::OneAndHalf, false, true, true, false, true},
      {31250, 6, Parity::Mark, StopBits::One, false, true, false, false, false},
      {9600, 8, Parity::Space, StopBits::One, false, false, true, true, false},
  };
  PtyPair pty;
  ASSERT_TRUE(pty.ok());
  auto device = OpenPty(pty);
  ASSERT_TRUE(device);
  for (const Case& c : cases) {
    LineState s;
    s.baudRate = c.baud;
    s.byteSize = c.byteSize;
    s.parity = c.parity;
    s.stopBits = c.stopBits;
    s.outCtsFlow = c.cts;
    s.outX = c.outX;
    s.inX = c.inX;
    s.parityCheck = c.check;
    s.xonChar = 'Q';
    s.xoffChar = 'S';
    s.dtrControl = DtrControl::Enable;  // a pseudo-terminal has no lines: not a failure
    s.rtsControl = RtsControl::Enable;
    ASSERT_EQ(device->setLineState(s), 0) << c.baud;
    tty::Line line;
    ASSERT_EQ(tty::Read(pty.masterFd(), line), 0);
    EXPECT_EQ(line.baud, static_cast<uint32_t>(c.baud));
    // The pseudo-terminal driver keeps 8 data bits and no parity whatever
    // it is told; a real port takes them as set.
    EXPECT_EQ(line.dataBits, 8);
    EXPECT_EQ(line.parity, tty::ParityMode::None);
    EXPECT_EQ(line.twoStopBits, c.twoStop) << c.baud;
    EXPECT_EQ(line.ctsFlow, c.cts);
    EXPECT_EQ(line.xonOut, c.outX);
    EXPECT_EQ(line.xonIn, c.inX);
    EXPECT_EQ(line.parityCheck, c.check);
    EXPECT_EQ(line.xonChar, 'Q');
    EXPECT_EQ(line.xoffChar, 'S');
    EXPECT_TRUE(line.raw);
    EXPECT_TRUE(line.ignoreModemLines);
  }
  for (int32_t bad : {0, -9600}) {
    LineState s;
    s.baudRate = bad;
    EXPECT_EQ(device->setLineState(s), EINVAL) << bad;
  }
  LineState s;
  s.byteSize = 9;
  EXPECT_EQ(device->setLineState(s), EINVAL);

  uint32_t lines = 99;
  EXPECT_EQ(device->modemStatus(lines), 0);
  EXPECT_EQ(lines, 0u) << "no modem lines on a pseudo-terminal";
}

TEST(SerialDevicePosix, WriteReachesTheOtherEnd) {
  PtyPair pty;
  ASSERT_TRUE(pty.ok());
  auto device = OpenPty(pty);
  ASSERT_TRUE(device);
  const std::string bytes("at+sysinfo\r\n\0\xff\x1b", 15);
  size_t written = 0;
  ASSERT_EQ(device->write(bytes.data(), bytes.size(), written), 0);
  EXPECT_EQ(written, bytes.size());
  EXPECT_EQ(pty.receive(bytes.size(), 10000), bytes) << "raw bytes, nothing translated";
}

TEST(SerialDevicePosix, WriteEndsAtItsTimeLimit) {
  PtyPair pty;
  ASSERT_TRUE(pty.ok());
  auto device = OpenPty(pty);
  ASSERT_TRUE(device);
  Timeouts t;
  t.writeTotalConstant = 100;
  ASSERT_EQ(device->setTimeouts(t), 0);
  // The other end never reads, so the queues fill up.
  const std::string big(1 << 20, 'x');
  size_t written = 0;
  const auto start = Clock::now();
  ASSERT_EQ(device->write(big.data(), big.size(), written), 0) << "a time-out is no failure";
  const int64_t ms = MsSince(start);
  EXPECT_LT(written, big.size()) << "ended by its limit";
  EXPECT_GE(ms, 100);
}

// Read time-outs over a real pseudo-terminal. A read that ends by its time
// lasts at least that time; one that ends by an event (its count, the first
// byte, at once) does so with a limit of a minute, and ends long before.
TEST(SerialDevicePosix, ReadTimeouts) {
  struct Case {
    const char* what;
    Timeouts timeouts;
    size_t count;
    std::string before;  // sent before the read starts
    std::string during;  // sent 30 ms after the read started
    size_t expected;
    int64_t minMs;
    bool byEvent;  // ends before kLongMs, else after minMs
  };
  const Case cases[] = {
      {"command port, reply complete", {kMax, 1, kLongMs, 0, 0}, 100, std::string(100, 'a'), "", 100, 0, true},
      {"command port, nothing comes", {kMax, 1, 0, 0, 0}, 100, "", "", 0, 100, false},
      {"command port, short reply", {kMax, 1, 0, 0, 0}, 100, "OK\r\n\n", "", 5, 100, false},
      {"command port, reply arrives later", {kMax, 1, kLongMs, 0, 0}, 13, "", "R.Kaltoren\r\n\n", 13, 30, true},
      {"read-out port, byte waiting", {1, 0, kLongMs, 0, 0}, 1, "x", "", 1, 0, true},
      {"read-out port, nothing comes", {1, 0, 200, 0, 0}, 1, "", "", 0, 200, false},
      {"read-out port, byte comes", {1, 0, kLongMs, 0, 0}, 1, "", "y", 1, 30, true},
      {"return at once", {kMax, 0, 0, 0, 0}, 10, "abc", "", 3, 0, true},
      {"return at once, empty", {kMax, 0, 0, 0, 0}, 10, "", "", 0, 0, true},
      {"first bytes or constant", {kMax, kMax, kLongMs, 0, 0}, 10, "", "zz", 2, 30, true},
      {"first bytes or constant, none", {kMax, kMax, 150, 0, 0}, 10, "", "", 0, 150, false},
      {"interval after the first byte", {20, 0, 0, 0, 0}, 10, "abc", "", 3, 20, false},
  };
  for (const Case& c : cases) {
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    auto device = OpenPty(pty);
    ASSERT_TRUE(device);
    ASSERT_EQ(device->setTimeouts(c.timeouts), 0);
    if (!c.before.empty()) {
      ASSERT_TRUE(pty.send(c.before));
      ASSERT_TRUE(WaitQueued(*device, static_cast<uint32_t>(c.before.size()))) << c.what;
    }
    // One clock: the sender's 30 ms count from the same start as the
    // read's measured time.
    const auto start = Clock::now();
    std::thread sender;
    if (!c.during.empty()) {
      sender = std::thread([&] {
        std::this_thread::sleep_until(start + std::chrono::milliseconds(30));
        pty.send(c.during);
      });
    }
    std::string buffer(c.count, '\0');
    size_t got = 99;
    const int error = device->read(buffer.data(), c.count, got);
    const int64_t ms = MsSince(start);
    if (sender.joinable()) sender.join();
    EXPECT_EQ(error, 0) << c.what;
    EXPECT_EQ(got, c.expected) << c.what;
    EXPECT_EQ(buffer.substr(0, got), (c.before + c.during).substr(0, got)) << c.what;
    EXPECT_GE(ms, c.minMs) << c.what;
    if (c.byEvent) {
      EXPECT_LT(ms, kLongMs) << c.what;
    }
  }
}

// On a busy machine the device's reader thread may not run before a read's
// time is up. Bytes that reached the line in time count all the same: here
// the reader thread shares one CPU with a spinning real-time thread, so it
// never runs while the read waits.
TEST(SerialDevicePosix, BytesThatCameInTimeCountWhenTheReaderThreadIsLate) {
  cpu_set_t all;
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(sched_getcpu(), &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);  // the reader thread inherits it
  PtyPair pty;
  ASSERT_TRUE(pty.ok());
  auto device = OpenPty(pty);
  ASSERT_TRUE(device);
  ASSERT_EQ(device->setTimeouts({kMax, 0, 30, 0, 0}), 0);

  sched_param high{};
  high.sched_priority = 2;
  if (pthread_setschedparam(pthread_self(), SCHED_FIFO, &high) != 0) {
    sched_setaffinity(0, sizeof all, &all);
    GTEST_SKIP() << "real-time scheduling is not allowed here";
  }
  std::atomic<bool> stop{false};
  std::atomic<bool> spinning{false};
  std::thread busy([&] {
    sched_param low{};
    low.sched_priority = 1;
    pthread_setschedparam(pthread_self(), SCHED_FIFO, &low);
    spinning = true;
    while (!stop) {
    }
  });
  // This thread sleeps while it waits, so that the busy thread takes the CPU.
  const auto waitFor = [](const std::function<bool()>& done) {
    const auto end = Clock::now() + std::chrono::seconds(5);
    while (!done() && Clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return done();
  };
  const bool busyRuns = waitFor([&] { return spinning.load(); });
  const bool sent = pty.send("0123456789");
  // The bytes are on the terminal's side of the line (or, should the
  // reader thread run after all, in the device's queue).
  int waiting = -1;
  CommStatus status;
  int statusError = 0;
  const bool arrived = waitFor([&] {
    waiting = pty.waitingAtTerminal();
    statusError = device->clearError(status);
    return waiting < 0 || waiting >= 10 || statusError != 0 || status.inQueue != 0;
  });
  std::string buffer(10, '\0');
  size_t got = 0;
  const int error = device->read(buffer.data(), buffer.size(), got);
  stop = true;
  busy.join();
  sched_param normal{};
  pthread_setschedparam(pthread_self(), SCHED_OTHER, &normal);
  sched_setaffinity(0, sizeof all, &all);

  ASSERT_TRUE(busyRuns);
  ASSERT_TRUE(sent);
  ASSERT_TRUE(arrived);
  if (waiting < 0) GTEST_SKIP() << "the terminal side cannot be looked at here";
  ASSERT_EQ(statusError, 0);
  if (status.inQueue != 0) GTEST_SKIP() << "the reader thread ran anyway; nothing to show";
  EXPECT_EQ(error, 0);
  EXPECT_EQ(got, 10u);
  EXPECT_EQ(buffer, "0123456789");
}

TEST(SerialDevicePosix, PurgeDropsReceivedBytesAndAbortsReads) {
  PtyPair pty;
  ASSERT_TRUE(pty.ok());
  auto device = OpenPty(pty);
  ASSERT_TRUE(device);
  ASSERT_TRUE(pty.send("stale reply\r\n\n"));
  ASSERT_TRUE(WaitQueued(*device, 14));
  ASSERT_EQ(device->purge(kPurgeRxClear | kPurgeTxClear), 0);
  CommStatus status;
  ASSERT_EQ(device->clearError(status), 0);
  EXPECT_EQ(status.inQueue, 0u);
  ASSERT_EQ(device->setTimeouts({kMax, 0, 0, 0, 0}), 0);
  char c;
  size_t got = 9;
  EXPECT_EQ(device->read(&c, 1, got), 0);
  EXPECT_EQ(got, 0u);

  // A read without time limits ends when aborted from another thread.
  ASSERT_EQ(device->setTimeouts({0, 0, 0, 0, 0}), 0);
  const auto start = Clock::now();
  std::thread aborter([&] {
    std::this_thread::sleep_until(start + std::chrono::milliseconds(50));
    device->purge(kPurgeRxAbort);
  });
  EXPECT_EQ(device->read(&c, 1, got), ECANCELED);
  EXPECT_GE(MsSince(start), 50) << "it waited until the abort";
  aborter.join();
  // An abort ends only what runs: the next read waits again.
  ASSERT_TRUE(pty.send("n"));
  EXPECT_EQ(device->read(&c, 1, got), 0);
  EXPECT_EQ(got, 1u);

  // Before closing, everything running and everything later ends at once.
  ASSERT_EQ(device->setEventMask(kEvRxChar), 0);
  device->cancelAll();
  uint32_t events = 0;
  size_t written = 0;
  EXPECT_EQ(device->read(&c, 1, got), ECANCELED);
  EXPECT_EQ(device->write("x", 1, written), ECANCELED);
  EXPECT_EQ(device->waitEvent(events), ECANCELED);
}

TEST(SerialDevicePosix, ArrivalsRaiseOneEventEach) {
  PtyPair pty;
  ASSERT_TRUE(pty.ok());
  auto device = OpenPty(pty);
  ASSERT_TRUE(device);
  LineState s;
  s.eventChar = '\x03';
  ASSERT_EQ(device->setLineState(s), 0);
  uint32_t events = 0;
  EXPECT_EQ(device->waitEvent(events), EINVAL) << "empty mask";
  ASSERT_EQ(device->setEventMask(kEvRxChar | kEvRxFlag), 0);

  ASSERT_TRUE(pty.send("abc"));
  ASSERT_EQ(device->waitEvent(events), 0);
  EXPECT_EQ(events, kEvRxChar);
  ASSERT_TRUE(pty.send("\x03"));
  ASSERT_EQ(device->waitEvent(events), 0);
  EXPECT_EQ(events, kEvRxChar | kEvRxFlag);

  // Nothing more arrived: the next wait blocks until cancelled, and stays
  // cancelled until the mask is set again.
  const auto start = Clock::now();
  std::thread canceller([&] {
    std::this_thread::sleep_until(start + std::chrono::milliseconds(50));
    device->cancelWait();
  });
  EXPECT_EQ(device->waitEvent(events), ECANCELED);
  canceller.join();
  EXPECT_GE(MsSince(start), 50);
  EXPECT_EQ(device->waitEvent(events), ECANCELED);
  ASSERT_EQ(device->setEventMask(kEvRxChar), 0);
  ASSERT_TRUE(pty.send("d"));
  ASSERT_EQ(device->waitEvent(events), 0);
  EXPECT_EQ(events, kEvRxChar);
}

TEST(SerialDevicePosix, OtherSideClosingEndsAReadWithAnError) {
  PtyPair pty;
  ASSERT_TRUE(pty.ok());
  auto device = OpenPty(pty);
  ASSERT_TRUE(device);
  ASSERT_EQ(device->setTimeouts({0, 0, kLongMs, 0, 0}), 0);
  ASSERT_EQ(device->setEventMask(kEvRxChar), 0);
  const auto start = Clock::now();
  std::thread unplug([&] {
    std::this_thread::sleep_until(start + std::chrono::milliseconds(50));
    pty.closeMaster();
  });
  char buffer[100];
  size_t got = 0;
  EXPECT_EQ(device->read(buffer, sizeof buffer, got), EIO);
  unplug.join();
  EXPECT_LT(MsSince(start), kLongMs) << "no waiting for the time-out";

  // Every later call fails the same way; closing still works.
  CommStatus status;
  uint32_t events = 0;
  size_t written = 0;
  EXPECT_EQ(device->clearError(status), EIO);
  EXPECT_EQ(device->purge(kPurgeRxClear), EIO);
  EXPECT_EQ(device->waitEvent(events), EIO);
  EXPECT_EQ(device->write("at\r\n", 4, written), EIO);
  EXPECT_EQ(device->read(buffer, 1, got), EIO);
  device.reset();
}

// Bytes that came before the hang-up are read first; the next read fails.
TEST(SerialDevicePosix, BytesBeforeAHangUpAreReadFirst) {
  PtyPair pty;
  ASSERT_TRUE(pty.ok());
  auto device = OpenPty(pty);
  ASSERT_TRUE(device);
  ASSERT_EQ(device->setTimeouts({kMax, 0, 0, 0, 0}), 0);
  ASSERT_EQ(device->setEventMask(kEvRxChar), 0);
  ASSERT_TRUE(pty.send("bye\r\n"));
  uint32_t events = 0;
  ASSERT_EQ(device->waitEvent(events), 0);
  ASSERT_TRUE(WaitQueued(*device, 5));
  pty.closeMaster();
  EXPECT_EQ(device->waitEvent(events), EIO) << "the device has seen the hang-up";
  CommStatus status;
  ASSERT_EQ(device->clearError(status), 0) << "bytes wait";
  EXPECT_EQ(status.inQueue, 5u);
  char buffer[16];
  size_t got = 0;
  ASSERT_EQ(device->read(buffer, 3, got), 0);
  EXPECT_EQ(std::string(buffer, got), "bye");
  ASSERT_EQ(device->read(buffer, sizeof buffer, got), 0);
  EXPECT_EQ(std::string(buffer, got), "\r\n");
  EXPECT_EQ(device->read(buffer, sizeof buffer, got), EIO);
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(device->clearError(status), EIO);
}

// Input flow control: the device stops taking bytes at its Xoff limit, so
// that the driver holds the sender; nothing is lost, and taking resumes
// once reads bring the queue down to the Xon limit.
TEST(SerialDevicePosix, FlowControlHoldsTheSenderInsteadOfDroppingBytes) {
  PtyPair pty;
  ASSERT_TRUE(pty.ok());
  auto device = OpenPty(pty);
  ASSERT_TRUE(device);
  ASSERT_EQ(device->setQueueSizes(1024, 1024), 0);
  LineState s;
  s.inX = true;
  s.xonLimit = 256;
  s.xoffLimit = 256;
  ASSERT_EQ(device->setLineState(s), 0);
  ASSERT_EQ(device->setTimeouts({kMax, 0, 0, 0, 0}), 0);

  // The other end sends without blocking until the line holds it.
  const int fd = pty.masterFd();
  ASSERT_EQ(fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK), 0);
  std::string sent;
  auto sendSome = [&](size_t limit) {
    // Sends until the line stays full for 300 ms or `limit` bytes went.
    while (sent.size() < limit) {
      char chunk[512];
      for (size_t i = 0; i < sizeof chunk; ++i) chunk[i] = static_cast<char>('A' + (sent.size() + i) % 26);
      const ssize_t n = ::write(fd, chunk, sizeof chunk);
      if (n > 0) {
        sent.append(chunk, static_cast<size_t>(n));
        continue;
      }
      pollfd p{fd, POLLOUT, 0};
      if (poll(&p, 1, 300) == 0) return true;  // held
    }
    return false;
  };
  ASSERT_TRUE(sendSome(4 << 20)) << "the sender was never held";
  CommStatus status;
  ASSERT_EQ(device->clearError(status), 0);
  EXPECT_LE(status.inQueue, 768u) << "the queue stops at the input size less the Xoff limit";
  EXPECT_EQ(status.errors, 0u);

  // Reading takes everything in order; the sender goes on where it stopped.
  std::string received;
  const auto end = Clock::now() + std::chrono::seconds(20);
  bool moreSent = false;
  while (received.size() < sent.size() && Clock::now() < end) {
    char buffer[300];
    size_t got = 0;
    ASSERT_EQ(device->read(buffer, sizeof buffer, got), 0);
    received.append(buffer, got);
    if (got == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!moreSent && received.size() > 2048) {
      sendSome(sent.size() + 4096);
      moreSent = true;
    }
  }
  EXPECT_EQ(received.size(), sent.size());
  EXPECT_TRUE(received == sent) << "every byte once, in order";
  ASSERT_EQ(device->clearError(status), 0);
  EXPECT_EQ(status.errors, 0u) << "nothing was lost";
}

// The stand-in shares the time-outs and the queue with the real device.
TEST(SerialDeviceScripted, RecordsSettingsAndPlaysTheLine) {
  ScriptedSerialPorts ports;
  ScriptedPort& port = ports.add("ttyS7");
  std::unique_ptr<SerialDevice> device;
  EXPECT_TRUE(SerialDeviceExists("ttyS7"));
  EXPECT_FALSE(SerialDeviceExists("ttyS8"));
  EXPECT_EQ(OpenSerialDevice("ttyS8", device), ENOENT);
  ASSERT_EQ(OpenSerialDevice("ttyS7", device), 0);
  std::unique_ptr<SerialDevice> second;
  EXPECT_EQ(OpenSerialDevice("ttyS7", second), EBUSY);
  EXPECT_TRUE(port.isOpen());

  LineState s;
  s.baudRate = 115200;
  s.parity = Parity::Even;
  ASSERT_EQ(device->setLineState(s), 0);
  EXPECT_EQ(port.lineState(), s);
  const Timeouts t{1, 0, 200, 100, 1000};
  ASSERT_EQ(device->setTimeouts(t), 0);
  EXPECT_EQ(port.timeouts(), t);
  ASSERT_EQ(device->setQueueSizes(2048, 512), 0);
  EXPECT_EQ(port.inputSize(), 2048);
  EXPECT_EQ(port.outputSize(), 512);

  port.receive("hello");
  port.raiseLineErrors(kErrFrame | kErrOverrun);
  CommStatus status;
  ASSERT_EQ(device->clearError(status), 0);
  EXPECT_EQ(status.inQueue, 5u);
  EXPECT_EQ(status.errors, kErrFrame | kErrOverrun);
  ASSERT_EQ(device->clearError(status), 0);
  EXPECT_EQ(status.errors, 0u) << "reading the errors clears them";

  port.setModemLines(kModemCts | kModemRlsd);
  uint32_t lines = 0;
  ASSERT_EQ(device->modemStatus(lines), 0);
  EXPECT_EQ(lines, kModemCts | kModemRlsd);

  char buffer[8];
  size_t got = 0;
  const auto start = Clock::now();
  ASSERT_EQ(device->read(buffer, 8, got), 0);
  EXPECT_EQ(std::string(buffer, got), "hello");
  EXPECT_GE(MsSince(start), 1) << "the interval limit runs after the last byte";

  size_t written = 0;
  ASSERT_EQ(device->write("at\r\n", 4, written), 0);
  EXPECT_EQ(port.written(), "at\r\n");
  ASSERT_EQ(device->purge(kPurgeRxClear | kPurgeTxClear), 0);
  EXPECT_EQ(port.purges(), std::vector<uint32_t>{kPurgeRxClear | kPurgeTxClear});

  port.failCall(DeviceCall::Write, EPIPE);
  EXPECT_EQ(device->write("x", 1, written), EPIPE);
  port.failCall(DeviceCall::Write, 0);
  EXPECT_EQ(device->write("x", 1, written), 0);

  port.vanish();
  EXPECT_EQ(device->read(buffer, 1, got), EIO);
  device.reset();
  EXPECT_FALSE(port.isOpen());
  EXPECT_EQ(port.calls().back(), DeviceCall::Close);
  EXPECT_EQ(OpenSerialDevice("ttyS7", device), ENOENT) << "a vanished device cannot be opened";
  EXPECT_FALSE(SerialDeviceExists("ttyS7"));
  port.restore();
  EXPECT_EQ(OpenSerialDevice("ttyS7", device), 0);
  EXPECT_EQ(port.openCount(), 2);
}

TEST(SerialDeviceScripted, ModemLineChangesRaiseTheirEvents) {
  ScriptedSerialPorts ports;
  ScriptedPort& port = ports.add("ttyS0");
  std::unique_ptr<SerialDevice> device;
  ASSERT_EQ(OpenSerialDevice("ttyS0", device), 0);
  ASSERT_EQ(device->setEventMask(kAllEvents), 0);
  struct Case {
    uint32_t lines;
    uint32_t events;
  };
  const Case cases[] = {
      {kModemCts, kEvCts},
      {kModemCts | kModemDsr, kEvDsr},
      {kModemDsr | kModemRlsd, kEvCts | kEvRlsd},
      {kModemDsr | kModemRlsd | kModemRing, kEvRing},
      {kModemDsr | kModemRlsd, 0},  // ring going off is no event
  };
  for (const Case& c : cases) {
    port.setModemLines(c.lines);
    if (c.events == 0) continue;
    uint32_t events = 0;
    ASSERT_EQ(device->waitEvent(events), 0);
    EXPECT_EQ(events, c.events) << c.lines;
  }
  port.raiseLineErrors(kErrBreak);
  uint32_t events = 0;
  ASSERT_EQ(device->waitEvent(events), 0);
  EXPECT_EQ(events, kEvErr);
}

// A driver that cannot report line changes: the device reads the lines
// while line events are asked for and raises their events itself.
TEST(SerialDeviceScripted, LineChangesAreFoundByReadingTheLines) {
  ScriptedSerialPorts ports;
  ScriptedPort& port = ports.add("ttyS0");
  port.reportLineChanges(false);
  port.setModemLines(kModemDsr);
  std::unique_ptr<SerialDevice> device;
  ASSERT_EQ(OpenSerialDevice("ttyS0", device), 0);
  ASSERT_EQ(device->setEventMask(kAllEvents), 0);
  struct Case {
    uint32_t lines;
    uint32_t events;
  };
  const Case cases[] = {
      {kModemDsr | kModemCts, kEvCts},
      {kModemCts | kModemRlsd, kEvDsr | kEvRlsd},
      {kModemCts | kModemRlsd | kModemRing, kEvRing},
      {0, kEvCts | kEvRlsd},  // ring going off is no event
  };
  for (const Case& c : cases) {
    port.setModemLines(c.lines);
    uint32_t events = 0;
    ASSERT_EQ(device->waitEvent(events), 0);
    EXPECT_EQ(events, c.events) << c.lines;
  }
}

// The queue: at least 64 KiB, whatever the input size; bytes beyond it are
// lost and recorded; "80 % full" counts against the configured input size.
TEST(SerialDeviceScripted, QueueSizeOverrunAndEightyPercent) {
  ScriptedSerialPorts ports;
  ScriptedPort& port = ports.add("ttyS0");
  std::unique_ptr<SerialDevice> device;
  ASSERT_EQ(OpenSerialDevice("ttyS0", device), 0);
  ASSERT_EQ(device->setQueueSizes(1024, 1024), 0);
  ASSERT_EQ(device->setEventMask(kEvRx80Full | kEvErr), 0);
  port.receive(std::string(818, 'a'));
  port.receive(std::string(1, 'b'));  // 819 of 1024: not yet
  port.receive(std::string(1, 'c'));  // 820: 80 %
  uint32_t events = 0;
  ASSERT_EQ(WaitEventOrGiveUp(*device, events), 0);
  EXPECT_EQ(events, kEvRx80Full);
  CommStatus status;
  ASSERT_EQ(device->clearError(status), 0);
  EXPECT_EQ(status.inQueue, 820u);
  port.receive(std::string(64 * 1024 - 820, 'd'));
  ASSERT_EQ(device->clearError(status), 0);
  EXPECT_EQ(status.inQueue, 64u * 1024) << "64 KiB are kept";
  EXPECT_EQ(status.errors, 0u);
  port.receive("lost");
  ASSERT_EQ(device->waitEvent(events), 0);
  EXPECT_EQ(events, kEvErr);
  ASSERT_EQ(device->clearError(status), 0);
  EXPECT_EQ(status.errors, kErrRxOver | kErrOverrun);
  EXPECT_EQ(status.inQueue, 64u * 1024);
}

}  // namespace
