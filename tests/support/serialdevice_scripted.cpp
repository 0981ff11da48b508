/*
 * Simulates named serial ports for tests. ScriptedSerialPorts replaces the device provider and
 * opens a ScriptedSerialDevice onto a registered ScriptedPort. The port holds line settings, modem
 * lines, injected failures and a record of calls. Most device calls pass through
 * ScriptedPort::enter, which logs them and returns any injected or vanish error, while incoming
 * bytes and events sit in the QueuedSerialDevice base. The test drives the far end through the
 * port, which reaches the live device under mutex_. Peer callbacks about writes, purges and
 * finished reads are guarded by a separate peerMutex_.
 */
#include "tests/support/serialdevice_scripted.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <stdexcept>

#include "platform/core/serialqueue.h"

namespace serialdev {

class ScriptedSerialDevice final : public QueuedSerialDevice {
 public:
  // open passes the negation of reportsLineChanges_, so polling starts only when the port raises
  // no line-change events itself.
  explicit ScriptedSerialDevice(ScriptedPort& port, bool pollLines) : port_(port) {
    if (pollLines) startModemPoll();
  }

  // Waiters are woken before mutex_ is taken, then device_ is cleared so the port stops reaching
  // this object and a new open can succeed.
  ~ScriptedSerialDevice() override {
    stopModemPoll();
    wakeAll();
    std::lock_guard lock(port_.mutex_);
    port_.calls_.push_back(DeviceCall::Close);
    port_.device_ = nullptr;
    port_.called_.notify_all();
  }

  int setLineState(const LineState& state) override {
    if (int e = port_.enter(DeviceCall::SetLineState)) return e;
    // The check comes after enter, so a rejected setting is still logged; byte sizes 5 to 8 only.
    if (state.baudRate <= 0 || state.byteSize < 5 || state.byteSize > 8) return EINVAL;
    LineState taken = state;
    {
      std::lock_guard lock(port_.mutex_);
      // The driver hook may change the settings, and the changed copy is what lineState later
      // returns.
      if (port_.driver_) port_.driver_(taken);
      port_.lineState_ = taken;
    }
    noteLineState(taken);
    return 0;
  }

  // Not logged through enter and ignores failCall; only a vanish error fails it.
  int lineState(LineState& state) override {
    std::lock_guard lock(port_.mutex_);
    if (port_.vanished_) return port_.vanished_;
    state = port_.lineState_;
    return 0;
  }

  // Not logged and never fails, even after vanish, unlike modemStatus.
  int pollModemLines(uint32_t& lines) override {
    std::lock_guard lock(port_.mutex_);
    lines = port_.modemLines_;
    return 0;
  }

  int setTimeouts(const Timeouts& timeouts) override {
    if (int e = port_.enter(DeviceCall::SetTimeouts)) return e;
    {
      std::lock_guard lock(port_.mutex_);
      port_.timeouts_ = timeouts;
    }
    return QueuedSerialDevice::setTimeouts(timeouts);
  }

  int setQueueSizes(int32_t inputSize, int32_t outputSize) override {
    if (int e = port_.enter(DeviceCall::SetQueueSizes)) return e;
    if (inputSize < 0 || outputSize < 0) return EINVAL;
    {
      std::lock_guard lock(port_.mutex_);
      port_.inputSize_ = inputSize;
      port_.outputSize_ = outputSize;
    }
    // Only the input size grows the queue; the output size is just recorded.
    growQueue(inputSize);
    return 0;
  }

  int purge(uint32_t flags) override {
    if (int e = port_.enter(DeviceCall::Purge)) return e;
    {
      std::lock_guard lock(port_.mutex_);
      port_.purges_.push_back(flags);
    }
    purgeQueue(flags);
    port_.tellPurged(flags);
    return 0;
  }

  int clearError(CommStatus& status) override {
    // Outputs are zeroed before enter, so a failing call still leaves them cleared; read, write,
    // waitEvent and modemStatus do the same.
    status = {};
    if (int e = port_.enter(DeviceCall::ClearError)) return e;
    takeStatus(status);
    return 0;
  }

  int modemStatus(uint32_t& lines) override {
    lines = 0;
    if (int e = port_.enter(DeviceCall::ModemStatus)) return e;
    std::lock_guard lock(port_.mutex_);
    lines = port_.modemLines_;
    return 0;
  }

  int setEventMask(uint32_t mask) override {
    if (int e = port_.enter(DeviceCall::SetEventMask)) return e;
    {
      std::lock_guard lock(port_.mutex_);
      port_.eventMask_ = mask;
    }
    return QueuedSerialDevice::setEventMask(mask);
  }

  int waitEvent(uint32_t& events) override {
    events = 0;
    if (int e = port_.enter(DeviceCall::WaitEvent)) return e;
    return QueuedSerialDevice::waitEvent(events);
  }

  int read(char* buffer, size_t count, size_t& got) override {
    got = 0;
    if (int e = port_.enter(DeviceCall::Read)) return e;
    const int e = QueuedSerialDevice::read(buffer, count, got);
    // The peer hears only of successful reads, including ones that got zero bytes.
    if (e == 0) port_.tellReadEnded(got);
    return e;
  }

  int write(const char* buffer, size_t count, size_t& written) override {
    written = 0;
    if (int e = port_.enter(DeviceCall::Write)) return e;
    if (closing()) return ECANCELED;
    {
      std::lock_guard lock(port_.mutex_);
      // Every write succeeds in full; bytes are only recorded, never looped back into the read
      // queue.
      port_.written_.append(buffer, count);
    }
    written = count;
    // A nonempty write raises kEvTxEmpty at once, as nothing waits in an output queue.
    if (count > 0) raiseEvents(kEvTxEmpty);
    if (count > 0) port_.tellWritten(std::string_view(buffer, count));
    return 0;
  }

  // Reached from the test through ScriptedPort.
  using QueuedSerialDevice::addErrors;
  using QueuedSerialDevice::deliver;
  using QueuedSerialDevice::fail;
  using QueuedSerialDevice::raiseEvents;

 private:
  ScriptedPort& port_;
};

// ---------------------------------------------------------------------------

int ScriptedPort::enter(DeviceCall call) {
  // The call is logged and waiters woken before the error is chosen, so failed calls appear too;
  // vanish takes precedence over a per-call failure.
  std::lock_guard lock(mutex_);
  calls_.push_back(call);
  called_.notify_all();
  if (vanished_) return vanished_;
  auto it = failures_.find(call);
  return it == failures_.end() ? 0 : it->second;
}

bool ScriptedPort::isOpen() const {
  std::lock_guard lock(mutex_);
  return device_ != nullptr;
}

int ScriptedPort::openCount() const {
  std::lock_guard lock(mutex_);
  return opens_;
}

LineState ScriptedPort::lineState() const {
  std::lock_guard lock(mutex_);
  return lineState_;
}

Timeouts ScriptedPort::timeouts() const {
  std::lock_guard lock(mutex_);
  return timeouts_;
}

int32_t ScriptedPort::inputSize() const {
  std::lock_guard lock(mutex_);
  return inputSize_;
}

int32_t ScriptedPort::outputSize() const {
  std::lock_guard lock(mutex_);
  return outputSize_;
}

uint32_t ScriptedPort::eventMask() const {
  std::lock_guard lock(mutex_);
  return eventMask_;
}

std::vector<uint32_t> ScriptedPort::purges() const {
  std::lock_guard lock(mutex_);
  return purges_;
}

std::string ScriptedPort::written() const {
  std::lock_guard lock(mutex_);
  return written_;
}

std::vector<DeviceCall> ScriptedPort::calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

void ScriptedPort::clearRecord() {
  std::lock_guard lock(mutex_);
  calls_.clear();
  purges_.clear();
  written_.clear();
}

bool ScriptedPort::waitForCall(DeviceCall call, int timeoutMs) const {
  std::unique_lock lock(mutex_);
  // A call already in the record returns true at once; clearRecord first to wait for a new one.
  return called_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                          [&] { return std::find(calls_.begin(), calls_.end(), call) != calls_.end(); });
}

void ScriptedPort::attach(Peer peer) {
  // tell* is called without mutex_ held, so a callback may use the port's other methods.
  std::lock_guard lock(peerMutex_);
  peer_ = std::move(peer);
}

void ScriptedPort::detach() {
  std::lock_guard lock(peerMutex_);
  peer_ = {};
}

void ScriptedPort::tellWritten(std::string_view bytes) {
  std::lock_guard lock(peerMutex_);
  if (peer_.written) peer_.written(bytes);
}

void ScriptedPort::tellPurged(uint32_t flags) {
  std::lock_guard lock(peerMutex_);
  if (peer_.purged) peer_.purged(flags);
}

void ScriptedPort::tellReadEnded(size_t got) {
  std::lock_guard lock(peerMutex_);
  if (peer_.readEnded) peer_.readEnded(got);
}

void ScriptedPort::receive(const std::string& bytes) {
  std::lock_guard lock(mutex_);
  // mutex_ keeps the device destructor from clearing device_ during delivery; without an open
  // device the bytes are dropped.
  if (device_) device_->deliver(bytes.data(), bytes.size());
}

void ScriptedPort::setModemLines(uint32_t lines) {
  std::lock_guard lock(mutex_);
  const uint32_t events = ModemLineEvents(modemLines_, lines);
  modemLines_ = lines;
  // With reportsLineChanges_ false no events are raised, and the new lines are only seen through
  // polling.
  if (device_ && events && reportsLineChanges_) device_->raiseEvents(events);
}

void ScriptedPort::reportLineChanges(bool reports) {
  std::lock_guard lock(mutex_);
  reportsLineChanges_ = reports;
}

void ScriptedPort::setDriver(std::function<void(LineState&)> takes) {
  std::lock_guard lock(mutex_);
  driver_ = std::move(takes);
}

void ScriptedPort::raiseLineErrors(uint32_t errors) {
  std::lock_guard lock(mutex_);
  if (device_) device_->addErrors(errors);
}

void ScriptedPort::raiseEvents(uint32_t events) {
  std::lock_guard lock(mutex_);
  if (device_) device_->raiseEvents(events);
}

void ScriptedPort::failCall(DeviceCall call, int error) {
  std::lock_guard lock(mutex_);
  // An error of zero removes the injected failure for that call.
  if (error)
    failures_[call] = error;
  else
    failures_.erase(call);
}

void ScriptedPort::vanish(int error) {
  std::lock_guard lock(mutex_);
  // A zero error still marks the port gone, as EIO.
  vanished_ = error ? error : EIO;
  if (device_) device_->fail(vanished_);
}

void ScriptedPort::restore() {
  std::lock_guard lock(mutex_);
  // Only the vanish state is cleared; injected per-call failures remain.
  vanished_ = 0;
}

// ---------------------------------------------------------------------------

ScriptedSerialPorts::ScriptedSerialPorts() : previous_(&SerialDeviceProvider::instance()) {
  SerialDeviceProvider::setInstance(this);
}

ScriptedSerialPorts::~ScriptedSerialPorts() {
  // The POSIX provider is the built-in default; put back whatever was
  // installed before (nothing, or an outer stand-in).
  SerialDeviceProvider::setInstance(nullptr);
  // After setInstance(nullptr), instance() is the default, so previous_ is reinstalled only if it
  // was something else.
  if (previous_ != &SerialDeviceProvider::instance()) SerialDeviceProvider::setInstance(previous_);
}

ScriptedPort& ScriptedSerialPorts::add(const std::string& name) {
  // Adding an existing name returns that port with its state kept.
  auto& slot = ports_[name];
  if (!slot) slot = std::make_unique<ScriptedPort>(name);
  return *slot;
}

ScriptedPort& ScriptedSerialPorts::port(const std::string& name) {
  auto it = ports_.find(name);
  // Unlike open, an unknown name throws instead of returning an error.
  if (it == ports_.end()) throw std::out_of_range("no scripted port " + name);
  return *it->second;
}

bool ScriptedSerialPorts::exists(const std::string& portName) {
  auto it = ports_.find(portName);
  if (it == ports_.end()) return false;
  std::lock_guard lock(it->second->mutex_);
  // A vanished port stays in the map but is reported absent.
  return it->second->vanished_ == 0;
}

int ScriptedSerialPorts::open(const std::string& portName, std::unique_ptr<SerialDevice>& device) {
  device.reset();
  auto it = ports_.find(portName);  // names compare exactly
  if (it == ports_.end()) return ENOENT;
  ScriptedPort& port = *it->second;
  {
    std::lock_guard lock(port.mutex_);
    port.calls_.push_back(DeviceCall::Open);
    port.called_.notify_all();
    // Open is logged before any check; order is vanished as ENOENT, injected Open failure, then
    // EBUSY while a device lives.
    if (port.vanished_) return ENOENT;
    if (auto f = port.failures_.find(DeviceCall::Open); f != port.failures_.end()) return f->second;
    if (port.device_) return EBUSY;
  }
  // mutex_ is not held while the device is built, since its constructor may start the modem poll.
  bool pollLines = false;
  {
    std::lock_guard lock(port.mutex_);
    pollLines = !port.reportsLineChanges_;
  }
  auto made = std::make_unique<ScriptedSerialDevice>(port, pollLines);
  {
    std::lock_guard lock(port.mutex_);
    // device_ is set only after construction, so the port's drivers reach only a whole device.
    port.device_ = made.get();
    ++port.opens_;
  }
  device = std::move(made);
  return 0;
}

}  // namespace serialdev
