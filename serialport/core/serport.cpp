/*
 * Implements the serial port object around a platform SerialDevice that exists only while the port
 * is open. Property setters store a value and push it to the device through ApplyDCB,
 * ApplyTimeouts or ApplyBuffer, which do nothing while closed. Open creates the device, applies
 * all three, creates the event thread and starts it only after the open notifications. Close runs
 * every teardown step even when one fails and rethrows the first failure at the end. Events passed
 * to DispatchEvents reach registered TSerLink slots and the port's own handlers, and overlapped
 * transfers run on worker threads held in TAsync records that the port tracks until they are
 * waited for or the port closes.
 */
#include "serialport/core/serport.h"

#include <algorithm>
#include <cerrno>
#include <exception>
#include <thread>

#include "platform/core/serialdevice.h"
#include "serialport/core/serthread.h"

namespace {

// Pairs a port error code with the errno-style number the device returned.
[[noreturn]] void Raise(int32_t code, int error) { throw ESerPort(code, static_cast<int32_t>(error)); }

}  // namespace

// ---------------------------------------------------------------------------
// Port: construction, properties

TCustomSerPort::TCustomSerPort() = default;

TCustomSerPort::~TCustomSerPort() {
  // Events stop first so no event handler runs during the teardown; Close then finds no thread
  // left to destroy.
  StopEvents();
  try {
    Close();
  } catch (...) {
    // Close has released the device; a handler's failure has no one to go to.
  }
  // Everyone bound to the port forgets it now; the order in which the
  // program destroys its objects does not matter.
  while (!freeNotifies_.empty()) {
    // The entry is moved out and erased before its callback runs, so a callback that calls
    // FreeNotification or RemoveFreeNotification on this port does not disturb the loop.
    FreeNotify notify = std::move(freeNotifies_.front());
    freeNotifies_.erase(freeNotifies_.begin());
    try {
      if (notify.gone) notify.gone(*this);
    } catch (...) {
      // A control that forgets its port has nothing to fail on.
    }
  }
}

void TCustomSerPort::StopEvents() {
  // A handler on the event thread itself (smNone) may wait in a read: it
  // ends at once. The other methods run what was handed over first, with
  // the device still working.
  if (syncMethod_ == smNone && eventThread_ && device_) device_->cancelAll();
  try {
    DestroyEventThread();
  } catch (...) {
    // Stopping the thread does not throw; a hand-over run on the way has
    // been reported already.
  }
}

// One entry per key: registering the same key again replaces its callback instead of adding a
// second entry.
void TCustomSerPort::FreeNotification(const void* key, std::function<void(TCustomSerPort&)> gone) {
  for (FreeNotify& n : freeNotifies_) {
    if (n.key == key) {
      n.gone = std::move(gone);
      return;
    }
  }
  freeNotifies_.push_back({key, std::move(gone)});
}

// Removes the key's entry; an unknown key is ignored.
void TCustomSerPort::RemoveFreeNotification(const void* key) {
  freeNotifies_.erase(
      std::remove_if(freeNotifies_.begin(), freeNotifies_.end(), [key](const FreeNotify& n) { return n.key == key; }),
      freeNotifies_.end());
}

void TCustomSerPort::SetConnected(bool value) {
  if (value == connected_) return;
  if (value)
    Open();
  else
    Close();
}

void TCustomSerPort::SetBaudRate(TBaudRate v) {
  if (baudRate_ == v) return;
  // The member changes before ApplyDCB, so if the device rejects it the port keeps the new value;
  // while closed the value is only stored.
  baudRate_ = v;
  ApplyDCB();
}

void TCustomSerPort::SetCustomBaudRate(int32_t v) {
  if (customBaudRate_ == v) return;
  customBaudRate_ = v;
  ApplyDCB();
}

void TCustomSerPort::SetPort(const std::string& v) {
  if (port_ == v) return;
  port_ = v;
  // A rename while open reopens the device under the new name; if Close rethrows a handler's
  // failure, Open is not reached and the port stays closed.
  if (connected_) {
    Close();
    Open();
  }
}

void TCustomSerPort::SetStopBits(TStopBits v) {
  if (stopBits_ == v) return;
  stopBits_ = v;
  ApplyDCB();
}

void TCustomSerPort::SetDataBits(TDataBits v) {
  if (dataBits_ == v) return;
  dataBits_ = v;
  ApplyDCB();
}

void TCustomSerPort::SetDiscardNull(bool v) {
  if (discardNull_ == v) return;
  discardNull_ = v;
  ApplyDCB();
}

void TCustomSerPort::SetEventChar(char v) {
  if (eventChar_ == v) return;
  eventChar_ = v;
  ApplyDCB();
}

// Only stored: the event thread reads events_ when Open creates it, so a change takes effect at
// the next open.
void TCustomSerPort::SetEvents(TSerEvents v) { events_ = v; }

void TCustomSerPort::SetBuffer(const TSerBuffer& v) {
  // Assign copies without per-field device calls, so the whole object reaches the device in one
  // step.
  buffer_.Assign(v);
  ApplyBuffer();
}

void TCustomSerPort::SetParity(const TSerParity& v) {
  parity_.Assign(v);
  ApplyDCB();
}

void TCustomSerPort::SetTimeouts(const TSerTimeouts& v) {
  timeouts_.Assign(v);
  ApplyTimeouts();
}

void TCustomSerPort::SetFlowControl(const TSerFlowControl& v) {
  flowControl_.Assign(v);
  ApplyDCB();
}

void TCustomSerPort::SetSyncMethod(TSyncMethod v) {
  if (syncMethod_ == v) return;
  // The event thread is built with the sync method at open, so the method cannot change under a
  // running port; setting the same value while open is allowed.
  if (connected_) throw ESerPort(serport_error::kSetWhileConnected);
  syncMethod_ = v;
}

// ---------------------------------------------------------------------------
// Opening and closing

void TCustomSerPort::Open() {
  if (connected_) return;
  // Runs before the device exists; a throwing handler leaves the port closed and untouched.
  DoBeforeOpen();
  CreateHandle();
  // Set before SetupSerPort because the Apply methods do nothing while connected_ is false.
  connected_ = true;
  try {
    SetupSerPort();
  } catch (...) {
    // A failed setup releases the device so that a later Open starts from scratch; the event
    // thread does not exist yet.
    DestroyHandle();
    connected_ = false;
    throw;
  }
  CreateEventThread();
  // Events are delivered only once the opening is complete, also when one
  // of its notifications fails.
  struct StartEvents {
    TCustomSerPort* port;
    ~StartEvents() {
      if (port->eventThread_) port->eventThread_->Start();
    }
  } startEvents{this};
  NotifyLinks(&TSerLink::OnConn, true);
  DoAfterOpen();
  // Report the initial CTS, DSR and RLSD states to links and handlers; these read the modem status
  // and may throw, in which case Open throws with the port left open.
  CallCTSChange();
  CallDSRChange();
  CallRLSDChange();
}

void TCustomSerPort::Close() {
  // closing_ makes a Close that a handler or link calls during closing return at once.
  if (!connected_ || closing_) return;
  closing_ = true;
  struct EndClosing {
    bool& closing;
    ~EndClosing() { closing = false; }
  } endClosing{closing_};
  // Whatever a handler, a link or the device does, the device is released:
  // with an unplugged adapter every call fails, and the port must still
  // close so that it can be opened again.
  std::exception_ptr failure;
  // Runs one step and keeps only the first exception, so later steps still run and the earliest
  // failure is the one the caller sees.
  auto run = [&failure](auto&& step) {
    try {
      step();
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
  };
  // Links and handlers see the modem lines go off before the device goes away.
  run([&] { NotifyLinks(&TSerLink::OnCTSChange, false); });
  run([&] { NotifyLinks(&TSerLink::OnDSRChange, false); });
  run([&] { NotifyLinks(&TSerLink::OnRLSDChange, false); });
  run([&] { DoCTSChange(false); });
  run([&] { DoDSRChange(false); });
  run([&] { DoRLSDChange(false); });
  run([&] { DoBeforeClose(); });
  try {
    AbortAllAsync();
  } catch (const ESerPort&) {
    // The device is closed below in any case.
  }
  // The event thread runs what it has handed over, then ends.
  if (syncMethod_ == smNone && device_) device_->cancelAll();
  run([&] { DestroyEventThread(); });
  if (device_) device_->cancelAll();  // ends whatever the abort could not reach
  // Pending overlapped transfers are joined after cancelAll, so a worker blocked in the device
  // returns, and before DestroyHandle, because workers hold the raw device pointer.
  EndPendingAsync();
  DestroyHandle();
  // Error bits kept for LastErrors belong to this session only.
  keptErrors_ = 0;
  // Cleared before the closed notifications so their handlers see the port as closed.
  connected_ = false;
  run([&] { NotifyLinks(&TSerLink::OnConn, false); });
  run([&] { DoAfterClose(); });
  if (failure) std::rethrow_exception(failure);
}

void TCustomSerPort::CreateHandle() {
  std::unique_ptr<serialdev::SerialDevice> device;
  // The device is kept only on success; a nonzero error number becomes kOpenFailed.
  if (int e = serialdev::OpenSerialDevice(port_, device)) Raise(serport_error::kOpenFailed, e);
  device_ = std::move(device);
}

void TCustomSerPort::DestroyHandle() { device_.reset(); }

void TCustomSerPort::SetupSerPort() {
  // Each step throws ESerPort on failure and skips the rest; Open then releases the device.
  ApplyBuffer();
  ApplyDCB();
  ApplyTimeouts();
}

void TCustomSerPort::CreateEventThread() {
  // With no events selected no thread is made, and the port is driven only by explicit calls.
  if (events_.Empty() || !device_) return;
  eventThread_ = std::make_unique<TSerThread>(*this, device_.get(), syncMethod_, events_);
}

void TCustomSerPort::DestroyEventThread() { eventThread_.reset(); }

// ---------------------------------------------------------------------------
// Configuration

void TCustomSerPort::ApplyDCB() {
  if (!connected_ || !device_) return;
  serialdev::LineState s;
  // brCustom sends customBaudRate_ as it is; a preset is turned into its number by BaudRateValue.
  s.baudRate = baudRate_ == brCustom ? customBaudRate_ : BaudRateValue(baudRate_);
  s.binary = true;
  s.parityCheck = parity_.Check();
  s.outCtsFlow = flowControl_.OutCTSFlow();
  s.outDsrFlow = flowControl_.OutDSRFlow();
  // These casts keep enumerator values, so the port's DTR, RTS, parity and stop-bit enumerations
  // must list their values in the same order as the serialdev ones.
  s.dtrControl = static_cast<serialdev::DtrControl>(flowControl_.ControlDTR());
  s.dsrSensitivity = flowControl_.DSRSensitivity();
  s.txContinueOnXoff = flowControl_.TxContinueOnXoff();
  s.outX = flowControl_.XonXoffOut();
  s.inX = flowControl_.XonXoffIn();
  // The replacement character is enabled only when parity checking and replacing are both on, and
  // is 0 otherwise.
  s.errorCharEnabled = parity_.Check() && parity_.Replace();
  s.errorChar = s.errorCharEnabled ? parity_.ReplaceChar() : '\0';
  s.discardNull = discardNull_;
  s.rtsControl = static_cast<serialdev::RtsControl>(flowControl_.ControlRTS());
  s.abortOnError = false;
  // Both flow limits are a quarter of the input queue size: 1024 gives 256.
  s.xonLimit = static_cast<uint16_t>(buffer_.InputSize() / 4);
  s.xoffLimit = static_cast<uint16_t>(buffer_.InputSize() / 4);
  // The data-bits enumerator's ordinal plus 5, so ordinal 3 gives 8 bits.
  s.byteSize = static_cast<uint8_t>(5 + static_cast<int>(dataBits_));
  s.parity = static_cast<serialdev::Parity>(parity_.Bits());
  s.stopBits = static_cast<serialdev::StopBits>(stopBits_);
  s.xonChar = flowControl_.XonChar();
  s.xoffChar = flowControl_.XoffChar();
  s.eventChar = eventChar_;
  if (int e = device_->setLineState(s)) Raise(serport_error::kSetStateFailed, e);
  CheckLineState(s);
}

void TCustomSerPort::CheckLineState(const serialdev::LineState& wanted) {
  // A driver that cannot do a setting often keeps what it can without a
  // word; what it reports back shows whether the line is as asked.
  serialdev::LineState taken;
  if (int e = device_->lineState(taken)) Raise(serport_error::kSetStateFailed, e);
  // The device calls themselves succeeded here, so the mismatch is reported with EINVAL.
  if (!serialdev::LineStateTaken(wanted, taken)) Raise(serport_error::kSetStateFailed, EINVAL);
}

void TCustomSerPort::ApplyTimeouts() {
  if (!connected_ || !device_) return;
  serialdev::Timeouts t;  // passed on bit for bit: -1 is the largest value
  t.readInterval = static_cast<uint32_t>(timeouts_.ReadInterval());
  t.readTotalMultiplier = static_cast<uint32_t>(timeouts_.ReadTotalMultiplier());
  t.readTotalConstant = static_cast<uint32_t>(timeouts_.ReadTotalConstant());
  t.writeTotalMultiplier = static_cast<uint32_t>(timeouts_.WriteTotalMultiplier());
  t.writeTotalConstant = static_cast<uint32_t>(timeouts_.WriteTotalConstant());
  if (int e = device_->setTimeouts(t)) Raise(serport_error::kSetTimeoutsFailed, e);
}

void TCustomSerPort::ApplyBuffer() {
  if (!connected_ || !device_) return;
  // The queue sizes go out as stored, already made even by TSerBuffer.
  if (int e = device_->setQueueSizes(buffer_.InputSize(), buffer_.OutputSize())) Raise(serport_error::kSetupFailed, e);
}

// ---------------------------------------------------------------------------
// Status and purge

int TCustomSerPort::TakeStatus(uint32_t& errors, uint32_t& inQueue) {
  // Outputs are zeroed first so a caller that ignores the return value sees no errors and an empty
  // queue.
  errors = 0;
  inQueue = 0;
  // Returns an error number instead of throwing, so Read and WaitForAsync can treat a failed
  // status as an empty queue.
  if (!device_) return EBADF;
  serialdev::CommStatus status;
  if (int e = device_->clearError(status)) return e;
  // Lost bytes must reach LastErrors whoever asked the device first.
  keptErrors_ |= status.errors & (serialdev::kErrOverrun | serialdev::kErrRxOver);
  errors = status.errors | keptErrors_;
  inQueue = status.inQueue;
  return 0;
}

int32_t TCustomSerPort::InputCount() {
  uint32_t errors = 0;
  uint32_t inQueue = 0;
  if (int e = TakeStatus(errors, inQueue)) Raise(serport_error::kClearErrorFailed, e);
  return static_cast<int32_t>(inQueue);
}

TSerErrors TCustomSerPort::LastErrors() {
  uint32_t bits = 0;
  uint32_t inQueue = 0;
  if (int e = TakeStatus(bits, inQueue)) Raise(serport_error::kClearErrorFailed, e);
  // Kept bits are used up by this call, so the next call reports only fresh device errors.
  keptErrors_ = 0;
  TSerErrors errors;
  if (bits & serialdev::kErrFrame) errors.Include(erFrame);
  // A parity error counts only while parity checking is on.
  if ((bits & serialdev::kErrRxParity) && parity_.Check()) errors.Include(erParity);
  if (bits & serialdev::kErrOverrun) errors.Include(erOverrun);
  if (bits & serialdev::kErrBreak) errors.Include(erBreak);
  if (bits & serialdev::kErrIO) errors.Include(erIO);
  if (bits & serialdev::kErrMode) errors.Include(erMode);
  if (bits & serialdev::kErrRxOver) errors.Include(erRxOver);
  if (bits & serialdev::kErrTxFull) errors.Include(erTxFull);
  return errors;
}

TSerModemLines TCustomSerPort::Signals() {
  if (!device_) Raise(serport_error::kModemStatusFailed, EBADF);
  uint32_t lines = 0;
  if (int e = device_->modemStatus(lines)) Raise(serport_error::kModemStatusFailed, e);
  TSerModemLines result;
  if (lines & serialdev::kModemCts) result.Include(mlCTS);
  if (lines & serialdev::kModemDsr) result.Include(mlDSR);
  if (lines & serialdev::kModemRing) result.Include(mlRing);
  if (lines & serialdev::kModemRlsd) result.Include(mlRLSD);
  return result;
}

void TCustomSerPort::ClearBuffer(bool input, bool output) {
  if (!device_) Raise(serport_error::kPurgeFailed, EBADF);
  uint32_t flags = 0;
  // Either flag alone purges just that direction; with both false the device gets an empty flag
  // set.
  if (input) flags |= serialdev::kPurgeRxClear;
  if (output) flags |= serialdev::kPurgeTxClear;
  if (int e = device_->purge(flags)) Raise(serport_error::kPurgeFailed, e);
}

void TCustomSerPort::AbortAllAsync() {
  // Close calls this first and ignores its ESerPort, so a failure here never blocks closing.
  if (!device_) Raise(serport_error::kPurgeFailed, EBADF);
  if (int e = device_->purge(serialdev::kPurgeTxAbort | serialdev::kPurgeRxAbort))
    Raise(serport_error::kPurgeFailed, e);
}

// ---------------------------------------------------------------------------
// Reads and writes

int32_t TCustomSerPort::Write(const void* buffer, int32_t count) {
  if (!device_) Raise(serport_error::kWriteFailed, EBADF);
  // A zero count may come with a null buffer; a negative count, or a null buffer with bytes to
  // send, is EINVAL.
  if (count < 0 || (count > 0 && !buffer)) Raise(serport_error::kWriteFailed, EINVAL);
  const char* bytes = static_cast<const char*>(buffer);
  // OnTx(true) goes out before the write, and OnTxBuf only after the device call succeeded with
  // bytes to send.
  NotifyLinks(&TSerLink::OnTx, true);
  size_t written = 0;
  if (int e = device_->write(bytes, static_cast<size_t>(count), written)) Raise(serport_error::kWriteFailed, e);
  if (count > 0) NotifyLinks(&TSerLink::OnTxBuf, bytes, count);
  return static_cast<int32_t>(written);
}

int32_t TCustomSerPort::WriteStr(const std::string& str) {
  if (str.empty()) return 0;
  // Strings longer than INT32_MAX bytes are cut to that length.
  return Write(str.data(), static_cast<int32_t>(std::min<size_t>(str.size(), INT32_MAX)));
}

int32_t TCustomSerPort::Read(void* buffer, int32_t count) {
  if (!device_) Raise(serport_error::kReadFailed, EBADF);
  if (count < 0 || (count > 0 && !buffer)) Raise(serport_error::kReadFailed, EINVAL);
  size_t got = 0;
  if (int e = device_->read(static_cast<char*>(buffer), static_cast<size_t>(count), got))
    Raise(serport_error::kReadFailed, e);
  // After a hang-up the bytes that came before it are returned first; the
  // device then reports the hang-up at the next call, not at this count.
  uint32_t errors = 0;
  uint32_t inQueue = 0;
  // OnRx(false) tells links that reception is idle when nothing is left to read or the status
  // could not be read; a status failure does not fail the read.
  if (TakeStatus(errors, inQueue) != 0 || inQueue == 0) NotifyLinks(&TSerLink::OnRx, false);
  return static_cast<int32_t>(got);
}

int32_t TCustomSerPort::ReadStr(std::string& str, int32_t count) {
  str.clear();
  if (count < 1) return 0;
  // The string is sized to count for the read and shrunk to the bytes received; on any exception
  // it is left empty.
  str.resize(static_cast<size_t>(count));
  try {
    const int32_t got = Read(str.data(), count);
    str.resize(static_cast<size_t>(got));
    return got;
  } catch (...) {
    str.clear();
    throw;
  }
}

// ---------------------------------------------------------------------------
// Overlapped reads and writes

struct TAsync {
  enum Kind { kNone, kWrite, kRead };
  Kind kind = kNone;
  // The worker writes from this copy, so the caller's buffer may be reused once WriteAsync
  // returns; a read fills the caller's buffer directly, which must stay valid until the wait.
  std::string data;  // private copy of the bytes being written
  std::thread worker;
  int error = 0;
  size_t transferred = 0;
  // Non-null exactly while the record is in that port's pendingAsync_ list.
  TCustomSerPort* port = nullptr;  // while started and not waited for
};

void InitAsync(TAsync*& async) { async = new TAsync; }

// Joins a running worker before freeing and detaches the record from its port, so Close never
// joins freed memory; a null pointer is ignored.
void DoneAsync(TAsync*& async) {
  if (!async) return;
  if (async->worker.joinable()) async->worker.join();
  if (async->port) async->port->ForgetAsync(async);  // freed without its wait
  delete async;
  async = nullptr;
}

void TCustomSerPort::ForgetAsync(TAsync* async) {
  pendingAsync_.erase(std::remove(pendingAsync_.begin(), pendingAsync_.end(), async), pendingAsync_.end());
  async->port = nullptr;
}

// The worker writes error and transferred, which are read only after joining. It uses the raw
// device pointer, which stays valid because Close joins every pending worker before releasing the
// device.
void TCustomSerPort::StartAsync(TAsync* async, bool write, char* readBuffer, size_t count) {
  async->error = 0;
  async->transferred = 0;
  serialdev::SerialDevice* device = device_.get();
  if (write) {
    async->worker = std::thread(
        [device, async, count] { async->error = device->write(async->data.data(), count, async->transferred); });
  } else {
    async->worker = std::thread(
        [device, async, readBuffer, count] { async->error = device->read(readBuffer, count, async->transferred); });
  }
  async->port = this;
  pendingAsync_.push_back(async);
}

void TCustomSerPort::EndPendingAsync() {
  // The device was cancelled before this, so each join returns; the records stay with their
  // owners, keep their results and no longer point at the port.
  for (TAsync* async : pendingAsync_) {
    if (async->worker.joinable()) async->worker.join();
    async->port = nullptr;
  }
  pendingAsync_.clear();
}

int32_t TCustomSerPort::WriteAsync(const void* buffer, int32_t count, TAsync* async) {
  if (!async) throw ESerPort(serport_error::kInvalidAsync);
  // The wait on the previous operation may throw that operation's error, in which case the new
  // write is not started.
  if (async->worker.joinable()) WaitForAsync(async);  // a record runs one operation at a time
  async->kind = TAsync::kWrite;
  async->data.clear();
  if (!device_) Raise(serport_error::kWriteFailed, EBADF);
  if (count < 0 || (count > 0 && !buffer)) Raise(serport_error::kWriteFailed, EINVAL);
  async->data.assign(static_cast<const char*>(buffer), static_cast<size_t>(count));
  StartAsync(async, true, nullptr, static_cast<size_t>(count));
  NotifyLinks(&TSerLink::OnTx, true);
  // The transferred count comes from WaitForAsync; 0 here only means started.
  return 0;
}

int32_t TCustomSerPort::WriteStrAsync(const std::string& str, TAsync* async) {
  if (str.empty()) return 0;
  return WriteAsync(str.data(), static_cast<int32_t>(std::min<size_t>(str.size(), INT32_MAX)), async);
}

int32_t TCustomSerPort::ReadAsync(void* buffer, int32_t count, TAsync* async) {
  if (!async) throw ESerPort(serport_error::kInvalidAsync);
  if (async->worker.joinable()) WaitForAsync(async);
  async->kind = TAsync::kRead;
  async->data.clear();
  if (!device_) Raise(serport_error::kReadFailed, EBADF);
  if (count < 0 || (count > 0 && !buffer)) Raise(serport_error::kReadFailed, EINVAL);
  StartAsync(async, false, static_cast<char*>(buffer), static_cast<size_t>(count));
  return 0;
}

int32_t TCustomSerPort::ReadStrAsync(std::string& str, int32_t count, TAsync* async) {
  if (!async) throw ESerPort(serport_error::kInvalidAsync);
  // str is sized to count and keeps that length; after the wait only the first returned count
  // bytes hold data, and str must not be resized or destroyed until then.
  str.assign(static_cast<size_t>(std::max(count, 0)), '\0');
  if (count < 1) return 0;
  return ReadAsync(str.data(), count, async);
}

int32_t TCustomSerPort::WaitForAsync(TAsync* async) {
  if (!async) throw ESerPort(serport_error::kInvalidAsync);
  if (async->worker.joinable()) async->worker.join();
  if (async->port) async->port->ForgetAsync(async);
  // The error is cleared before raising, so a second wait on the same record does not report it
  // again.
  if (async->error) {
    const int error = async->error;
    async->error = 0;
    Raise(async->kind == TAsync::kWrite ? serport_error::kWriteFailed : serport_error::kReadFailed, error);
  }
  uint32_t errors = 0;
  uint32_t inQueue = 0;
  // A read with nothing left queued, or an unreadable status, turns the links' receive indicator
  // off; a write hands its copied bytes to OnTxBuf, while a read that still has bytes queued
  // reaches the else branch with empty data and notifies nothing.
  if (async->kind == TAsync::kRead && (TakeStatus(errors, inQueue) != 0 || inQueue == 0)) {
    NotifyLinks(&TSerLink::OnRx, false);
  } else if (!async->data.empty()) {
    NotifyLinks(&TSerLink::OnTxBuf, static_cast<const char*>(async->data.data()),
                static_cast<int32_t>(async->data.size()));
  }
  return static_cast<int32_t>(async->transferred);
}

// ---------------------------------------------------------------------------
// Links and notifications

void TCustomSerPort::RegisterLink(TSerLink* link) {
  // Null or already registered links are rejected with kLinkRegistration.
  if (!link || std::find(links_.begin(), links_.end(), link) != links_.end())
    throw ESerPort(serport_error::kLinkRegistration);
  links_.push_back(link);
  // hasReceiveLink_ caches whether any link has OnRxBuf; it is recomputed only here and in
  // UnRegisterLink, so an OnRxBuf assigned later counts only after the next registration change.
  hasReceiveLink_ = std::any_of(links_.begin(), links_.end(), [](TSerLink* l) { return bool(l->OnRxBuf); });
}

void TCustomSerPort::UnRegisterLink(TSerLink* link) {
  auto it = std::find(links_.begin(), links_.end(), link);
  if (!link || it == links_.end()) throw ESerPort(serport_error::kLinkRegistration);
  links_.erase(it);
  hasReceiveLink_ = std::any_of(links_.begin(), links_.end(), [](TSerLink* l) { return bool(l->OnRxBuf); });
}

void TCustomSerPort::ReportSignal(TSerModemLine line, TSerSignalEvent TSerLink::*slot,
                                  void (TCustomSerPort::*handler)(bool)) {
  // Reads the live line through Signals, which raises ESerPort when there is no device, then tells
  // the links before the port's handler.
  const bool on = Signals().Contains(line);
  NotifyLinks(slot, on);
  (this->*handler)(on);
}

void TCustomSerPort::CallCTSChange() { ReportSignal(mlCTS, &TSerLink::OnCTSChange, &TCustomSerPort::DoCTSChange); }
void TCustomSerPort::CallDSRChange() { ReportSignal(mlDSR, &TSerLink::OnDSRChange, &TCustomSerPort::DoDSRChange); }
void TCustomSerPort::CallRLSDChange() { ReportSignal(mlRLSD, &TSerLink::OnRLSDChange, &TCustomSerPort::DoRLSDChange); }

void TCustomSerPort::DoAfterClose() {
  if (OnAfterClose) OnAfterClose(*this);
}
void TCustomSerPort::DoAfterOpen() {
  if (OnAfterOpen) OnAfterOpen(*this);
}
void TCustomSerPort::DoBeforeClose() {
  if (OnBeforeClose) OnBeforeClose(*this);
}
void TCustomSerPort::DoBeforeOpen() {
  if (OnBeforeOpen) OnBeforeOpen(*this);
}
void TCustomSerPort::DoRxChar(int32_t count) {
  if (OnRxChar) OnRxChar(*this, count);
}
void TCustomSerPort::DoRxBuf(const char* buffer, int32_t count) {
  if (OnRxBuf) OnRxBuf(*this, buffer, count);
}
void TCustomSerPort::DoTxEmpty() {
  if (OnTxEmpty) OnTxEmpty(*this);
}
void TCustomSerPort::DoBreak() {
  if (OnBreak) OnBreak(*this);
}
void TCustomSerPort::DoRing() {
  if (OnRing) OnRing(*this);
}
void TCustomSerPort::DoRxFlag() {
  if (OnRxFlag) OnRxFlag(*this);
}
void TCustomSerPort::DoCTSChange(bool onOff) {
  if (OnCTSChange) OnCTSChange(*this, onOff);
}
void TCustomSerPort::DoDSRChange(bool onOff) {
  if (OnDSRChange) OnDSRChange(*this, onOff);
}
void TCustomSerPort::DoError(TSerErrors errors) {
  if (OnError) OnError(*this, errors);
}
void TCustomSerPort::DoRLSDChange(bool onOff) {
  if (OnRLSDChange) OnRLSDChange(*this, onOff);
}
void TCustomSerPort::DoRx80Full() {
  if (OnRx80Full) OnRx80Full(*this);
}

// ---------------------------------------------------------------------------
// Line events

void TCustomSerPort::CallError() {
  // LastErrors also clears the kept error bits; DoError runs only for a non-empty set.
  const TSerErrors errors = LastErrors();
  if (!errors.Empty()) DoError(errors);
}

void TCustomSerPort::CallRxChar() {
  int32_t count = InputCount();
  if (count > 0) NotifyLinks(&TSerLink::OnRx, true);
  // With a receiving link the bytes are read once, at the first link that has OnRxBuf, then handed
  // to DoRxBuf and to every such link, and OnRxChar is skipped. For example, if 10 bytes are
  // counted but 6 are read, each link gets 6.
  if (count > 0 && hasReceiveLink_) {
    const std::vector<TSerLink*> links = links_;  // a slot may unregister a link
    std::vector<char> buffer;
    bool taken = false;
    int32_t got = 0;
    for (TSerLink* link : links) {
      // Skips links that an earlier slot removed and links without OnRxBuf.
      if (std::find(links_.begin(), links_.end(), link) == links_.end() || !link->OnRxBuf) continue;
      if (!taken) {
        taken = true;
        buffer.resize(static_cast<size_t>(count));
        // Only the bytes actually read are handed on (a purge may have
        // dropped some since they were counted).
        got = Read(buffer.data(), count);
        // Nothing read: no link or handler gets a buffer, and because taken is set, OnRxChar is
        // not called either.
        if (got <= 0) break;
        DoRxBuf(buffer.data(), got);
      }
      link->OnRxBuf(*this, buffer.data(), got);
    }
    if (taken) count = 0;
  }
  // Still positive only when no link receives the bytes itself.
  if (count > 0) DoRxChar(count);
}

void TCustomSerPort::CallTxEmpty() {
  // Links first see transmission end, then the empty queue, then the port's handler runs.
  NotifyLinks(&TSerLink::OnTx, false);
  NotifyLinks(&TSerLink::OnTxEmpty);
  DoTxEmpty();
}

// Break and Rx80Full have no link slot; only the port's handler runs.
void TCustomSerPort::CallBreak() { DoBreak(); }

void TCustomSerPort::CallRing() {
  NotifyLinks(&TSerLink::OnRing);
  DoRing();
}

void TCustomSerPort::CallRxFlag() {
  NotifyLinks(&TSerLink::OnRxFlag);
  DoRxFlag();
}

void TCustomSerPort::CallRx80Full() { DoRx80Full(); }

void TCustomSerPort::DispatchEvent(TSerEvent event) {
  switch (event) {
    case evError:
      CallError();
      break;
    case evRxChar:
      CallRxChar();
      break;
    case evTxEmpty:
      CallTxEmpty();
      break;
    case evBreak:
      CallBreak();
      break;
    case evRing:
      CallRing();
      break;
    case evCTS:
      CallCTSChange();
      break;
    case evDSR:
      CallDSRChange();
      break;
    case evRxFlag:
      CallRxFlag();
      break;
    case evRLSD:
      CallRLSDChange();
      break;
    case evRx80Full:
      CallRx80Full();
      break;
  }
}

void TCustomSerPort::DispatchEvents(TSerEvents events) {
  // Events run in kSerDispatchOrder, whatever order the set holds them in.
  for (TSerEvent event : kSerDispatchOrder)
    if (events.Contains(event)) DispatchEvent(event);
}
