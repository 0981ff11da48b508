#pragma once
// Common part of the serial devices: the input queue that received bytes
// are moved into, the read time-outs, the line errors, the event mask and
// the event wait. A device implementation feeds it (deliver, addErrors,
// raiseEvents, fail) and adds the calls that touch the real line.

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/core/serialdevice.h"

namespace serialdev {

class QueuedSerialDevice : public SerialDevice {
 public:
  // The queue holds at least this many bytes; a larger input size grows
  // it, a smaller one never shrinks it (bytes already queued are kept).
  static constexpr size_t kMinQueueCapacity = 64 * 1024;
  // While modem-line events are asked for and the driver cannot report line
  // changes itself, the lines are read this often.
  static constexpr int kModemPollMs = 20;

  int setTimeouts(const Timeouts& timeouts) override;
  int setEventMask(uint32_t mask) override;
  int waitEvent(uint32_t& events) override;
  void cancelWait() override;
  int read(char* buffer, size_t count, size_t& got) override;
  void cancelAll() override { wakeAll(); }

 protected:
  using Clock = std::chrono::steady_clock;

  // Received bytes: zero bytes are dropped when the line state says so;
  // bytes beyond the queue capacity are dropped and recorded as lost
  // (kErrRxOver | kErrOverrun).
  void deliver(const char* data, size_t size);
  // Input flow control. With flow control in the line state (Xon/Xoff in,
  // RTS or CTS handshake), the queue takes no more once it holds the
  // configured input size less the Xoff limit, and takes again once a read
  // has brought it down to the Xon limit: in between the bytes stay with
  // the system's driver, whose own flow control then holds the sender.
  // `room` is how many bytes the queue takes now (0 while held; without
  // flow control the free capacity).
  size_t room() const;
  // Called (under no lock) when a read ends a hold; the device wakes its
  // reader.
  virtual void inputResumed() {}
  // Called (under no lock) when a read's time is up: the device moves the
  // bytes that its driver already holds into the queue, so that bytes that
  // came in time count even when the device's reader thread has not run
  // since (a busy machine). True when it delivered any.
  virtual bool collectPending() { return false; }

  // Modem lines. noteModemLines compares the lines with the last ones and
  // raises kEvCts, kEvDsr, kEvRlsd for each change and kEvRing when ring
  // comes on. startModemPoll runs a thread that reads the lines with
  // pollModemLines every kModemPollMs while such events are masked, for
  // drivers that cannot report line changes; stopModemPoll (in the
  // device's destructor, first) ends it.
  void noteModemLines(uint32_t lines);
  virtual int pollModemLines(uint32_t& lines) { return lines = 0, ENOTSUP; }
  void startModemPoll();
  void stopModemPoll();
  bool modemPolling() const { return modemPoll_.joinable(); }
  // Records line errors (kEvErr) and raises events.
  void addErrors(uint32_t errors);
  void raiseEvents(uint32_t events);
  // The device has failed for good (unplugged, hung up): every waiting and
  // later read, write and wait ends with `error`.
  void fail(int error);
  int failure() const;
  // The failure, but 0 while bytes that came before it wait to be read.
  int failureUnlessQueued() const;

  // Parts of the calls that the implementations share.
  void noteLineState(const LineState& state);
  LineState requestedLineState() const;
  void growQueue(int32_t inputSize);
  void purgeQueue(uint32_t flags);  // clear and abort flags; wakes readers
  // A device whose bytes go from its driver to the queue in two steps (taken
  // from the driver, then delivered) holds the transfer lock across both, so
  // that they reach the queue in order. Its purge is purgeDriverAndQueue,
  // which holds the same lock across flushDriver and purgeQueue: bytes taken
  // before the purge go with it and are never delivered after it.
  std::mutex& transferMutex() const { return transferMutex_; }
  int purgeDriverAndQueue(uint32_t flags);
  // Drops what the driver holds (kPurgeRxClear, kPurgeTxClear); 0 or the
  // error.
  virtual int flushDriver(uint32_t /*flags*/) { return 0; }
  void takeStatus(CommStatus& status);
  Timeouts timeouts() const;
  uint32_t eventMask() const;
  uint64_t txAbortGeneration() const;
  // The moment a write of `count` bytes started at `start` must end, or
  // Clock::time_point::max() when writes have no limit.
  Clock::time_point writeDeadline(Clock::time_point start, size_t count) const;
  // Ends everything that waits, and makes every later read, write and wait
  // end at once (ECANCELED): the device is being closed.
  void wakeAll();
  bool closing() const;

  mutable std::mutex mutex_;
  std::condition_variable changed_;  // bytes, errors, events, purge, failure

 private:
  bool eventPendingLocked() const { return (pendingEvents_ & eventMask_) != 0; }
  size_t inputSizeLocked() const;  // the configured input size (the capacity when none)
  bool flowControlLocked() const;
  size_t holdAtLocked() const;
  size_t resumeAtLocked() const;
  void modemPollLoop();

  mutable std::mutex transferMutex_;
  std::deque<char> queue_;
  size_t capacity_ = kMinQueueCapacity;
  size_t inputSize_ = 0;
  bool held_ = false;
  LineState lineState_;
  uint32_t modemLines_ = 0;
  bool modemKnown_ = false;
  bool stopModemPoll_ = false;
  std::thread modemPoll_;
  bool eightyFull_ = false;
  uint32_t errors_ = 0;
  int failure_ = 0;
  Timeouts timeouts_;
  bool discardNull_ = false;
  char eventChar_ = 0;
  uint32_t eventMask_ = 0;
  uint32_t pendingEvents_ = 0;
  uint64_t maskGeneration_ = 0;
  bool waitCancelled_ = false;
  bool closing_ = false;
  uint64_t rxAbortGeneration_ = 0;
  uint64_t txAbortGeneration_ = 0;
};

}  // namespace serialdev
