#pragma once
// Scriptable stand-in for the serial devices, for tests. While a
// ScriptedSerialPorts object lives, every open goes to it: it knows the
// ports that the test added, records every setting the port object makes,
// and lets the test feed received bytes, raise modem lines, line errors and
// events, make any call fail with a chosen error number, or make the device
// vanish as an unplugged adapter does.
//
// Reads follow the same time-outs as the real device (the bytes come from
// receive()). The ScriptedSerialPorts object must outlive the devices that
// were opened through it.

#include <cerrno>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/serialdevice.h"

namespace serialdev {

enum class DeviceCall {
  Open,
  SetLineState,
  SetTimeouts,
  SetQueueSizes,
  Purge,
  ClearError,
  ModemStatus,
  SetEventMask,
  WaitEvent,
  Read,
  Write,
  Close,
};

class ScriptedSerialDevice;

class ScriptedPort {
 public:
  explicit ScriptedPort(std::string name) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }

  // What the port object did (the last value set; calls in order).
  bool isOpen() const;
  int openCount() const;
  LineState lineState() const;
  Timeouts timeouts() const;
  int32_t inputSize() const;
  int32_t outputSize() const;
  uint32_t eventMask() const;
  std::vector<uint32_t> purges() const;
  std::string written() const;
  std::vector<DeviceCall> calls() const;
  void clearRecord();  // forgets calls, purges and written bytes
  // Waits until the port object has made a call of this kind since the
  // record was cleared, from any of its threads (the event thread's first
  // wait, for one); false after `timeoutMs`.
  bool waitForCall(DeviceCall call, int timeoutMs = 5000) const;

  // The other end of the line: a peer that answers what the port object
  // does (the controller simulator). Each hook runs on the thread of the
  // port object's call, once the call has done its work and before it
  // returns: `written` with the bytes of every write, `purged` with the
  // flags of every purge, `readEnded` after every read (with the bytes it
  // got, or none when its time ran out). A hook may feed the line
  // (receive, vanish) but not attach or detach.
  struct Peer {
    std::function<void(std::string_view bytes)> written;
    std::function<void(uint32_t flags)> purged;
    std::function<void(size_t got)> readEnded;
  };
  void attach(Peer peer);
  // Removes the peer; when it returns, no hook runs any more.
  void detach();

  // What the line does.
  void receive(const std::string& bytes);  // bytes arrive (the port must be open)
  // Sets the modem lines. A driver that reports line changes (the default)
  // raises the change events of the lines that changed at once; one that
  // does not (reportLineChanges(false), before opening) leaves the device
  // to find the change by reading the lines.
  void setModemLines(uint32_t lines);
  void reportLineChanges(bool reports);
  // A driver that does not take every setting: `takes` turns the line state
  // the port asks for into the one the driver keeps (and reports back).
  void setDriver(std::function<void(LineState&)> takes);
  void raiseLineErrors(uint32_t errors);  // kErr* bits; raises kEvErr
  void raiseEvents(uint32_t events);
  // Every later call of that kind fails with `error` (0: works again).
  void failCall(DeviceCall call, int error);
  // The device is gone: every waiting and later call fails with `error`,
  // and opening the name fails with ENOENT, until restore().
  void vanish(int error = EIO);
  void restore();

 private:
  friend class ScriptedSerialDevice;
  friend class ScriptedSerialPorts;
  int enter(DeviceCall call);  // records the call; its scripted failure or 0
  void tellWritten(std::string_view bytes);
  void tellPurged(uint32_t flags);
  void tellReadEnded(size_t got);

  const std::string name_;
  mutable std::mutex mutex_;
  mutable std::condition_variable called_;  // a call was recorded
  std::mutex peerMutex_;                    // held while a hook runs
  Peer peer_;
  ScriptedSerialDevice* device_ = nullptr;
  int opens_ = 0;
  LineState lineState_;
  Timeouts timeouts_;
  int32_t inputSize_ = 0;
  int32_t outputSize_ = 0;
  uint32_t eventMask_ = 0;
  uint32_t modemLines_ = 0;
  bool reportsLineChanges_ = true;
  std::function<void(LineState&)> driver_;
  std::vector<uint32_t> purges_;
  std::string written_;
  std::vector<DeviceCall> calls_;
  std::map<DeviceCall, int> failures_;
  int vanished_ = 0;
};

class ScriptedSerialPorts : public SerialDeviceProvider {
 public:
  ScriptedSerialPorts();
  ~ScriptedSerialPorts() override;

  ScriptedPort& add(const std::string& name);
  ScriptedPort& port(const std::string& name);  // added earlier

  int open(const std::string& portName, std::unique_ptr<SerialDevice>& device) override;
  // Added and not vanished.
  bool exists(const std::string& portName) override;

 private:
  SerialDeviceProvider* previous_;
  std::map<std::string, std::unique_ptr<ScriptedPort>> ports_;
};

}  // namespace serialdev
