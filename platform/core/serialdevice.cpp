/*
 * Serial device support: it picks the device provider, compares a requested line state with the
 * one the driver took, and implements QueuedSerialDevice. Received bytes come in through deliver
 * into queue_, and read takes them out under the read time-outs. Line events build up in
 * pendingEvents_, limited to eventMask_, until waitEvent takes them. One mutex_ guards all of this
 * state, and changed_ is notified whenever something a blocked read, waitEvent or modem poll waits
 * on changes. Abort generation counters and closing_ let purge and wakeAll end calls already in
 * progress.
 */
#include "platform/core/serialdevice.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "platform/core/serialqueue.h"

namespace serialdev {

// ---------------------------------------------------------------------------
// Provider

namespace {
// The default provider, used whenever none is installed; it hands every call to the POSIX
// functions.
class PosixProvider : public SerialDeviceProvider {
 public:
  int open(const std::string& portName, std::unique_ptr<SerialDevice>& device) override {
    return OpenPosixSerialDevice(portName, device);
  }
  bool exists(const std::string& portName) override { return PosixSerialDeviceExists(portName); }
};

// Returns a reference to a function-local static, so setInstance can write it; null means the
// POSIX provider.
SerialDeviceProvider*& Installed() {
  static SerialDeviceProvider* installed = nullptr;
  return installed;
}
}  // namespace

// Passing nullptr to setInstance brings back the POSIX fallback.
SerialDeviceProvider& SerialDeviceProvider::instance() {
  static PosixProvider posix;
  SerialDeviceProvider* p = Installed();
  return p ? *p : posix;
}

void SerialDeviceProvider::setInstance(SerialDeviceProvider* provider) { Installed() = provider; }

// Reset first so the caller's previous device is destroyed, and so closed, before the port is
// opened again; a failed open also leaves device empty.
int OpenSerialDevice(const std::string& portName, std::unique_ptr<SerialDevice>& device) {
  device.reset();
  return SerialDeviceProvider::instance().open(portName, device);
}

bool SerialDeviceExists(const std::string& portName) { return SerialDeviceProvider::instance().exists(portName); }

// Example: wanted 115200 and taken 117000 gives off 1800, and 180000 is not above 345600, so the
// rate passes; taken 119000 gives 380000 and fails. The remaining fields are compared as whole
// copies after the ignored ones are set equal.
bool LineStateTaken(const LineState& wanted, const LineState& taken) {
  // The rate may come out a little off (the divisor of the chip); a UART
  // still reads a line up to about 3 % off.
  const int64_t rate = wanted.baudRate;
  const int64_t off = std::abs(static_cast<int64_t>(taken.baudRate) - rate);
  if (off * 100 > rate * 3) return false;
  LineState a = wanted;
  LineState b = taken;
  a.baudRate = b.baudRate = 0;
  // The limits are the queue's own thresholds; the error character only
  // counts when replacing is on.
  a.xonLimit = b.xonLimit = a.xoffLimit = b.xoffLimit = 0;
  // The wanted flag decides; if the two enable flags differ, the comparison below still fails on
  // the flags themselves.
  if (!a.errorCharEnabled) a.errorChar = b.errorChar = 0;
  // binary and abortOnError are forced equal, so they are never compared.
  a.binary = b.binary = true;
  a.abortOnError = b.abortOnError = false;
  return a == b;
}

// ---------------------------------------------------------------------------
// Input queue, read time-outs, events

namespace {
using Ms = std::chrono::milliseconds;
using SteadyTime = std::chrono::steady_clock::time_point;

// 2^40 ms is about 35 years. Returning max avoids overflow from multiplier * count and lets
// callers treat max as meaning no deadline.
SteadyTime After(SteadyTime start, uint64_t ms) {
  // Far-off limits (tens of years and more) count as none.
  if (ms >= (uint64_t{1} << 40)) return SteadyTime::max();
  return start + Ms(static_cast<int64_t>(ms));
}
}  // namespace

// A failed device refuses the change with its failure number. read copies the time-outs when it
// starts, so a change only affects later reads.
int QueuedSerialDevice::setTimeouts(const Timeouts& timeouts) {
  std::lock_guard lock(mutex_);
  if (failure_) return failure_;
  timeouts_ = timeouts;
  return 0;
}

// Events pending under the old mask are dropped. The generation bump ends a waitEvent in progress
// with no events.
int QueuedSerialDevice::setEventMask(uint32_t mask) {
  std::lock_guard lock(mutex_);
  if (failure_) return failure_;
  eventMask_ = mask & kAllEvents;
  pendingEvents_ = 0;
  waitCancelled_ = false;
  ++maskGeneration_;
  changed_.notify_all();
  return 0;
}

int QueuedSerialDevice::waitEvent(uint32_t& events) {
  events = 0;
  std::unique_lock lock(mutex_);
  // An empty mask is refused here, because only a failure or a cancel could ever end the wait.
  if (eventMask_ == 0) return EINVAL;
  const uint64_t generation = maskGeneration_;
  changed_.wait(lock,
                [&] { return failure_ || waitCancelled_ || generation != maskGeneration_ || eventPendingLocked(); });
  // A cancel is checked before a mask change; wakeAll sets both closing_ and waitCancelled_.
  if (waitCancelled_ || closing_) return ECANCELED;
  if (generation != maskGeneration_) return 0;
  // Events that happened before a failure (the arrival of the last bytes
  // before a hang-up) are reported first, as a completed wait would have
  // them; the failure at the next wait.
  events = pendingEvents_ & eventMask_;
  pendingEvents_ &= ~events;
  // Pending masked events are returned as success even after a failure; the failure is returned
  // only once nothing is pending.
  if (events == 0 && failure_) return failure_;
  return 0;
}

void QueuedSerialDevice::cancelWait() {
  std::lock_guard lock(mutex_);
  waitCancelled_ = true;
  changed_.notify_all();
}

int QueuedSerialDevice::read(char* buffer, size_t count, size_t& got) {
  got = 0;
  // The start time is taken before locking, so time spent waiting for mutex_ counts against the
  // total limit.
  const Clock::time_point start = Clock::now();
  std::unique_lock lock(mutex_);
  if (closing_) return ECANCELED;
  // Bytes that arrived before a hang-up are read first; the next read
  // reports it.
  if (failure_ && queue_.empty()) return failure_;
  const Timeouts t = timeouts_;
  // A purge with kPurgeRxAbort, or wakeAll, during the read changes this generation and ends the
  // read with ECANCELED, even after bytes were copied into got.
  const uint64_t abortGeneration = rxAbortGeneration_;

  // Copies as much as both the queue and the buffer allow, then updates the 80 % flag and the
  // flow-control hold for the smaller queue.
  auto take = [&] {
    const size_t n = std::min(count - got, queue_.size());
    std::copy_n(queue_.begin(), n, buffer + got);
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(n));
    // With an input size of 1000, dropping below 800 bytes re-arms kEvRx80Full.
    if (queue_.size() * 5 < inputSizeLocked() * 4) eightyFull_ = false;
    if (held_ && queue_.size() <= resumeAtLocked()) {
      held_ = false;
      inputResumed();
    }
    got += n;
    return n;
  };

  // This comes after the closing and failure checks, so a zero-length read still reports them.
  if (count == 0) return 0;
  constexpr uint32_t kMax = Timeouts::kNoInterval;
  if (t.readInterval == kMax && t.readTotalMultiplier == 0 && t.readTotalConstant == 0) {
    take();  // return at once with what is there
    return 0;
  }
  bool returnOnFirst = false;
  Clock::time_point totalEnd = Clock::time_point::max();
  if (t.readInterval == kMax && t.readTotalMultiplier == kMax && t.readTotalConstant != 0 &&
      t.readTotalConstant != kMax) {
    returnOnFirst = true;
    totalEnd = After(start, t.readTotalConstant);
  } else if (t.readTotalMultiplier != 0 || t.readTotalConstant != 0) {
    // Example: multiplier 10, count 50 and constant 100 end the read 600 ms after start.
    totalEnd = After(start, uint64_t{t.readTotalMultiplier} * count + t.readTotalConstant);
  }
  // intervalEnd stays at max until the first byte is taken, so the interval limit only runs
  // between bytes.
  const bool useInterval = !returnOnFirst && t.readInterval != 0 && t.readInterval != kMax;
  Clock::time_point intervalEnd = Clock::time_point::max();

  for (;;) {
    if (rxAbortGeneration_ != abortGeneration || closing_) return ECANCELED;
    if (take() > 0 && useInterval) intervalEnd = After(Clock::now(), t.readInterval);
    // Bytes already read are returned as success; since the queue is then drained, the next read
    // returns the failure.
    if (failure_) return got > 0 ? 0 : failure_;
    if (got == count || (returnOnFirst && got > 0)) return 0;
    const Clock::time_point end = std::min(totalEnd, intervalEnd);
    if (end == Clock::time_point::max()) {
      // With no deadline, only a notification from deliver, fail, purge, setEventMask or wakeAll
      // wakes the read.
      changed_.wait(lock);
    } else {
      // At the deadline, mutex_ is released around collectPending. If it reports more, the loop
      // takes those bytes; otherwise the read ends without error with what it has.
      if (Clock::now() >= end) {
        lock.unlock();
        const bool more = collectPending();
        lock.lock();
        if (more) continue;
        return 0;
      }
      changed_.wait_until(lock, end);
    }
  }
}

void QueuedSerialDevice::deliver(const char* data, size_t size) {
  std::lock_guard lock(mutex_);
  uint32_t events = 0;
  size_t added = 0;
  for (size_t i = 0; i < size; ++i) {
    const char c = data[i];
    if (c == '\0' && discardNull_) continue;
    // When the queue is at capacity, the byte is dropped and an overrun is recorded, which raises
    // kEvErr.
    if (queue_.size() >= capacity_) {
      errors_ |= kErrRxOver | kErrOverrun;  // bytes lost
      events |= kEvErr;
      continue;
    }
    queue_.push_back(c);
    ++added;
    if (c == eventChar_) events |= kEvRxFlag;
  }
  if (added > 0) events |= kEvRxChar;
  // Once held_ is set, room() reports 0 until a read drains the queue down to resumeAtLocked.
  if (flowControlLocked() && queue_.size() >= holdAtLocked()) held_ = true;
  // The event fires once when the queue crosses 80 %, for example 800 of 1000 bytes, and fires
  // again only after take or a purge clears eightyFull_.
  if (!eightyFull_ && queue_.size() * 5 >= inputSizeLocked() * 4) {
    eightyFull_ = true;
    events |= kEvRx80Full;
  }
  pendingEvents_ |= events & eventMask_;
  changed_.notify_all();
}

// Errors accumulate until takeStatus reads and clears them.
void QueuedSerialDevice::addErrors(uint32_t errors) {
  if (errors == 0) return;
  std::lock_guard lock(mutex_);
  errors_ |= errors;
  pendingEvents_ |= kEvErr & eventMask_;
  changed_.notify_all();
}

void QueuedSerialDevice::raiseEvents(uint32_t events) {
  std::lock_guard lock(mutex_);
  pendingEvents_ |= events & eventMask_;
  changed_.notify_all();
}

void QueuedSerialDevice::fail(int error) {
  std::lock_guard lock(mutex_);
  // The first failure is kept. A zero error becomes EIO, so failure_ is always nonzero once fail
  // has been called.
  if (!failure_) failure_ = error ? error : EIO;
  changed_.notify_all();
}

int QueuedSerialDevice::failure() const {
  std::lock_guard lock(mutex_);
  return failure_;
}

int QueuedSerialDevice::failureUnlessQueued() const {
  std::lock_guard lock(mutex_);
  // Returns 0 while bytes remain, so the queued bytes are read before the failure is seen.
  return queue_.empty() ? failure_ : 0;
}

void QueuedSerialDevice::noteLineState(const LineState& state) {
  std::lock_guard lock(mutex_);
  discardNull_ = state.discardNull;
  eventChar_ = state.eventChar;
  lineState_ = state;
  // A new state that turns off flow control, or that raises the hold threshold above the queue
  // size, releases the hold.
  if (held_ && (!flowControlLocked() || queue_.size() < holdAtLocked())) {
    held_ = false;
    inputResumed();
  }
}

LineState QueuedSerialDevice::requestedLineState() const {
  std::lock_guard lock(mutex_);
  return lineState_;
}

void QueuedSerialDevice::growQueue(int32_t inputSize) {
  std::lock_guard lock(mutex_);
  // A size of 0 or less means use the capacity. The capacity only ever grows, so queued bytes are
  // never cut off.
  inputSize_ = inputSize > 0 ? static_cast<size_t>(inputSize) : 0;
  capacity_ = std::max(capacity_, inputSize_);
}

size_t QueuedSerialDevice::inputSizeLocked() const { return inputSize_ > 0 ? inputSize_ : capacity_; }

bool QueuedSerialDevice::flowControlLocked() const {
  return lineState_.inX || lineState_.outCtsFlow || lineState_.rtsControl == RtsControl::Handshake ||
         lineState_.dtrControl == DtrControl::Handshake;
}

size_t QueuedSerialDevice::holdAtLocked() const {
  const size_t size = std::min(inputSizeLocked(), capacity_);
  const size_t xoff = lineState_.xoffLimit;
  // Example: a size of 1000 with xoffLimit 200 holds at 800. An xoffLimit at or above the size
  // holds at the full size, and the result is never below 1.
  return std::max<size_t>(size > xoff ? size - xoff : size, 1);
}

// This stays below holdAt. With the default xonLimit of 0, input resumes only when the queue is
// empty.
size_t QueuedSerialDevice::resumeAtLocked() const { return std::min<size_t>(lineState_.xonLimit, holdAtLocked() - 1); }

size_t QueuedSerialDevice::room() const {
  std::lock_guard lock(mutex_);
  // Without flow control the queue is always drained, and overflow is recorded by deliver.
  if (!flowControlLocked()) return static_cast<size_t>(-1);  // drained always; an overflow is recorded
  if (held_) return 0;
  const size_t holdAt = holdAtLocked();
  return queue_.size() < holdAt ? holdAt - queue_.size() : 0;
}

// ---------------------------------------------------------------------------
// Modem lines

namespace {
constexpr uint32_t kLineEvents = kEvCts | kEvDsr | kEvRlsd | kEvRing;
}

void QueuedSerialDevice::noteModemLines(uint32_t lines) {
  std::lock_guard lock(mutex_);
  // The first reading only sets the baseline, so opening raises no line events.
  if (!modemKnown_) {
    modemKnown_ = true;
    modemLines_ = lines;
    return;
  }
  const uint32_t events = ModemLineEvents(modemLines_, lines);
  modemLines_ = lines;
  if (events & eventMask_) {
    pendingEvents_ |= events & eventMask_;
    changed_.notify_all();
  }
}

void QueuedSerialDevice::startModemPoll() {
  uint32_t lines = 0;
  // The baseline is read before the thread starts, so the first poll compares against the lines as
  // they were at opening.
  if (pollModemLines(lines) == 0) noteModemLines(lines);  // the lines as they are at opening
  std::lock_guard lock(mutex_);
  if (modemPoll_.joinable()) return;
  stopModemPoll_ = false;
  modemPoll_ = std::thread([this] { modemPollLoop(); });
}

void QueuedSerialDevice::stopModemPoll() {
  {
    std::lock_guard lock(mutex_);
    stopModemPoll_ = true;
    changed_.notify_all();
  }
  // The join happens outside the lock, because the loop needs mutex_ to see the flag and exit.
  if (modemPoll_.joinable()) modemPoll_.join();
}

void QueuedSerialDevice::modemPollLoop() {
  std::unique_lock lock(mutex_);
  while (!stopModemPoll_ && !closing_ && !failure_) {
    // Sleeps while no line event is asked for; reads the lines every
    // kModemPollMs while one is.
    changed_.wait(lock, [this] { return stopModemPoll_ || closing_ || failure_ || (eventMask_ & kLineEvents); });
    if (stopModemPoll_ || closing_ || failure_) break;
    changed_.wait_for(lock, std::chrono::milliseconds(kModemPollMs),
                      [this] { return stopModemPoll_ || closing_ || failure_; });
    if (stopModemPoll_ || closing_ || failure_) break;
    // noteModemLines takes mutex_ itself, and the poll runs unlocked so other calls are not held
    // up.
    lock.unlock();
    uint32_t lines = 0;
    const int error = pollModemLines(lines);
    if (error == 0) noteModemLines(lines);
    lock.lock();
  }
}

void QueuedSerialDevice::purgeQueue(uint32_t flags) {
  std::lock_guard lock(mutex_);
  if (flags & kPurgeRxClear) {
    queue_.clear();
    eightyFull_ = false;
    if (held_) {
      held_ = false;
      inputResumed();
    }
  }
  // A read in progress sees the new generation at its next loop pass and ends with ECANCELED.
  if (flags & kPurgeRxAbort) ++rxAbortGeneration_;
  if (flags & kPurgeTxAbort) ++txAbortGeneration_;
  changed_.notify_all();
}

int QueuedSerialDevice::purgeDriverAndQueue(uint32_t flags) {
  // Under the transfer lock: bytes that a reader has taken from the driver
  // but not yet delivered are in the queue before it is cleared, never
  // delivered after the purge.
  std::lock_guard hold(transferMutex_);
  // If the driver flush fails, the queue is left as it was.
  if (int e = flushDriver(flags)) return e;
  purgeQueue(flags);
  return 0;
}

void QueuedSerialDevice::takeStatus(CommStatus& status) {
  std::lock_guard lock(mutex_);
  // Errors are read and cleared under one lock, so none are lost in between; outQueue is left
  // untouched.
  status.errors = errors_;
  status.inQueue = static_cast<uint32_t>(queue_.size());
  errors_ = 0;
}

Timeouts QueuedSerialDevice::timeouts() const {
  std::lock_guard lock(mutex_);
  return timeouts_;
}

uint32_t QueuedSerialDevice::eventMask() const {
  std::lock_guard lock(mutex_);
  return eventMask_;
}

uint64_t QueuedSerialDevice::txAbortGeneration() const {
  std::lock_guard lock(mutex_);
  return txAbortGeneration_;
}

QueuedSerialDevice::Clock::time_point QueuedSerialDevice::writeDeadline(Clock::time_point start, size_t count) const {
  const Timeouts t = timeouts();
  // Both values at 0 mean the write has no deadline.
  if (t.writeTotalMultiplier == 0 && t.writeTotalConstant == 0) return Clock::time_point::max();
  return After(start, uint64_t{t.writeTotalMultiplier} * count + t.writeTotalConstant);
}

bool QueuedSerialDevice::closing() const {
  std::lock_guard lock(mutex_);
  return closing_;
}

void QueuedSerialDevice::wakeAll() {
  std::lock_guard lock(mutex_);
  // closing_ never resets: every later read and waitEvent returns ECANCELED, and the modem poll
  // exits.
  closing_ = true;
  ++rxAbortGeneration_;
  ++txAbortGeneration_;
  waitCancelled_ = true;
  changed_.notify_all();
}

}  // namespace serialdev
