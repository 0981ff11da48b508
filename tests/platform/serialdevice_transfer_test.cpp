// Bytes on their way from the driver to the queue: what a purge does to
// bytes a reader has taken but not yet delivered, and the events of bytes
// that came just before a hang-up.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "platform/core/serialqueue.h"
#include "tests/common/ptypair.h"
#include "tests/common/testutil.h"

using namespace serialdev;
using testutil::PtyPair;

namespace {

constexpr uint32_t kMax = Timeouts::kNoInterval;
constexpr Timeouts kReturnAtOnce{kMax, 0, 0, 0, 0};

// A signal that one thread gives and others wait for; a wait gives up
// after a generous limit, so that a missing signal fails the test instead of
// hanging it.
class Latch {
 public:
  void open() {
    {
      std::lock_guard lock(mutex_);
      open_ = true;
    }
    changed_.notify_all();
  }
  bool wait() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(10), [this] { return open_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = false;
};

// A device whose driver is a string of ours and whose reader moves bytes as
// the POSIX reader thread does: under the transfer lock, takes what the
// driver holds, then delivers it. The test drives each pass of the reader
// and may hold it between the two steps, and may hold a purge before it
// flushes the driver.
class TwoStepDevice final : public QueuedSerialDevice {
 public:
  ~TwoStepDevice() override { wakeAll(); }

  int setLineState(const LineState& state) override {
    noteLineState(state);
    return 0;
  }
  int lineState(LineState& state) override {
    state = requestedLineState();
    return 0;
  }
  int setQueueSizes(int32_t inputSize, int32_t) override {
    growQueue(inputSize);
    return 0;
  }
  int purge(uint32_t flags) override { return purgeDriverAndQueue(flags); }
  int clearError(CommStatus& status) override {
    status = {};
    takeStatus(status);
    return 0;
  }
  int modemStatus(uint32_t& lines) override {
    lines = 0;
    return failure();
  }
  int write(const char*, size_t count, size_t& written) override {
    written = count;
    return 0;
  }

  // The far end: bytes reach the driver.
  void arrive(const std::string& bytes) {
    std::lock_guard lock(driverMutex_);
    driver_ += bytes;
  }
  // One pass of the reader. `started` learns whether the transfer lock was
  // free (false: the pass now waits for it); `between` runs after the bytes
  // were taken from the driver and before they are delivered.
  void transfer(const std::function<void(bool lockWasFree)>& started = {}, const std::function<void()>& between = {}) {
    std::unique_lock hold(transferMutex(), std::try_to_lock);
    if (started) started(hold.owns_lock());
    if (!hold.owns_lock()) hold.lock();
    std::string bytes;
    {
      std::lock_guard lock(driverMutex_);
      bytes.swap(driver_);
    }
    if (between) between();
    if (!bytes.empty()) deliver(bytes.data(), bytes.size());
  }
  void lineErrors(uint32_t errors) { addErrors(errors); }
  void hangUp() { fail(EIO); }

  // Runs in a purge before the driver is flushed.
  std::function<void()> beforeFlush;

 private:
  int flushDriver(uint32_t flags) override {
    if (beforeFlush) beforeFlush();
    if (flags & kPurgeRxClear) {
      std::lock_guard lock(driverMutex_);
      driver_.clear();
    }
    return 0;
  }

  std::mutex driverMutex_;
  std::string driver_;
};

std::string ReadQueued(SerialDevice& device) {
  char buffer[256];
  size_t got = 0;
  EXPECT_EQ(device.read(buffer, sizeof buffer, got), 0);
  return std::string(buffer, got);
}

// A stale reply still in the driver when a command step purges: the reader
// takes it just before the flush and delivers it just after the purge. It
// must not prefix the next reply.
TEST(SerialDeviceTransfer, PurgeLeavesNoTakenBytesBehind) {
  TwoStepDevice device;
  ASSERT_EQ(device.setTimeouts(kReturnAtOnce), 0);
  device.arrive("stale reply\r\n");

  Latch flushing, flushMayGo, readerReady, readerMayDeliver;
  device.beforeFlush = [&] {
    flushing.open();
    flushMayGo.wait();
  };
  std::atomic<int> purged{-1};
  std::thread purger([&] { purged = device.purge(kPurgeRxClear | kPurgeTxClear); });
  ASSERT_TRUE(flushing.wait());
  // The reader comes while the purge runs: either it finds the transfer
  // locked and waits, or it takes the bytes and is held before delivering.
  std::thread reader([&] {
    device.transfer(
        [&](bool lockWasFree) {
          if (!lockWasFree) readerReady.open();
        },
        [&] {
          readerReady.open();
          readerMayDeliver.wait();
        });
  });
  const bool ready = readerReady.wait();
  flushMayGo.open();
  purger.join();
  readerMayDeliver.open();
  reader.join();
  ASSERT_TRUE(ready);
  EXPECT_EQ(purged, 0);

  CommStatus status;
  ASSERT_EQ(device.clearError(status), 0);
  EXPECT_EQ(status.inQueue, 0u) << "nothing of before the purge is left";
  device.arrive("at+sysinfo\r\n");
  device.transfer();
  EXPECT_EQ(ReadQueued(device), "at+sysinfo\r\n") << "the reply alone";
}

// Events that happened before the device failed are reported by the next
// wait, as a completed wait would have them; the failure comes at the wait
// after it.
TEST(SerialDeviceTransfer, EventsBeforeAFailureComeFirst) {
  struct Case {
    const char* what;
    uint32_t mask;
    std::function<void(TwoStepDevice&)> before;
    uint32_t events;  // 0: the first wait reports the failure
  };
  const auto bytes = [](TwoStepDevice& d) {
    d.arrive("last line\r\n");
    d.transfer();
  };
  const Case cases[] = {
      {"bytes", kEvRxChar | kEvErr, bytes, kEvRxChar},
      {"bytes with the event character", kAllEvents, bytes, kEvRxChar | kEvRxFlag},
      {"a line error", kEvRxChar | kEvErr, [](TwoStepDevice& d) { d.lineErrors(kErrFrame); }, kEvErr},
      {"bytes, not asked for", kEvErr, bytes, 0},
      {"nothing", kEvRxChar, [](TwoStepDevice&) {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TwoStepDevice device;
    LineState state;
    state.eventChar = '\n';
    ASSERT_EQ(device.setLineState(state), 0);
    ASSERT_EQ(device.setTimeouts(kReturnAtOnce), 0);
    ASSERT_EQ(device.setEventMask(c.mask), 0);
    c.before(device);
    device.hangUp();
    uint32_t events = 0;
    if (c.events != 0) {
      ASSERT_EQ(device.waitEvent(events), 0);
      EXPECT_EQ(events, c.events);
    }
    EXPECT_EQ(device.waitEvent(events), EIO);
    EXPECT_EQ(events, 0u);
  }

  // A cancelled wait stays cancelled, whatever is pending.
  TwoStepDevice device;
  ASSERT_EQ(device.setEventMask(kEvRxChar), 0);
  bytes(device);
  device.hangUp();
  device.cancelWait();
  uint32_t events = 0;
  EXPECT_EQ(device.waitEvent(events), ECANCELED);
}

// Over a pseudo-terminal: the far end sends a line while the receiver is
// still busy with the bytes before it, then hangs up. The line's arrival is
// reported before the hang-up, and the line can be read.
TEST(SerialDeviceTransfer, LastLineBeforeAHangUpIsReported) {
  PtyPair pty;
  ASSERT_TRUE(pty.ok());
  std::unique_ptr<SerialDevice> device;
  ASSERT_EQ(OpenPosixSerialDevice(pty.portName(), device), 0);
  ASSERT_EQ(device->setTimeouts(kReturnAtOnce), 0);
  ASSERT_EQ(device->setEventMask(kEvRxChar), 0);
  ASSERT_TRUE(pty.send("first|"));
  CommStatus status;
  ASSERT_TRUE(testutil::PumpUntil([&] { return device->clearError(status) == 0 && status.inQueue == 6; }, 5000));
  uint32_t events = 0;
  ASSERT_EQ(device->waitEvent(events), 0);
  EXPECT_EQ(events, kEvRxChar);

  // The receiver is busy with "first|" while the rest comes and the far end
  // hangs up. (What the driver holds at a hang-up is gone with it: the line
  // is taken first.)
  ASSERT_TRUE(pty.send("last line\r\n"));
  ASSERT_TRUE(testutil::PumpUntil([&] { return device->clearError(status) == 0 && status.inQueue == 17; }, 5000));
  pty.closeMaster();
  ASSERT_TRUE(testutil::PumpUntil([&] { return device->setTimeouts(kReturnAtOnce) == EIO; }, 5000))
      << "the device has seen the hang-up";

  ASSERT_EQ(device->waitEvent(events), 0) << "the arrival comes before the hang-up";
  EXPECT_EQ(events, kEvRxChar);
  EXPECT_EQ(ReadQueued(*device), "first|last line\r\n");
  EXPECT_EQ(device->waitEvent(events), EIO);
  char c = 0;
  size_t got = 0;
  EXPECT_EQ(device->read(&c, 1, got), EIO);
}

}  // namespace
