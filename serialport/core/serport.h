#pragma once
// TSerPort: one serial port of the system. It opens the device exclusively,
// configures it from its properties, exchanges raw bytes with it through
// blocking reads and writes, purges its queues, reports its line state and
// raises ESerPort on every failure. Four owned option objects hold the
// time-outs, the flow control, the parity and the queue sizes
// (seroptions.h); the enumerations, sets and ESerPort are in sertypes.h.
//
// Setting a property to its current value does nothing; a new value is
// stored and, on an open port, pushed to the device at once (a new `Port`
// closes the port and opens it again on the new device).
//
// The port also keeps the registered links (TSerLink) and the event
// handlers. While the port is open and Events is not empty, an event thread
// (serthread.h) waits for the line events and hands them to the
// user-interface thread, which dispatches them to the links and handlers;
// the notifications of opening, closing, reading and writing reach them
// from the calling thread.
//
// All calls are made from one thread (the user-interface thread); a
// blocking read or write holds it until the device completes.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "serialport/core/seroptions.h"
#include "serialport/core/sertypes.h"

namespace serialdev {
class SerialDevice;
struct LineState;
}  // namespace serialdev

// ---------------------------------------------------------------------------
// Links and events

using TNotifyEvent = std::function<void(TCustomSerPort& sender)>;
using TRxCharEvent = std::function<void(TCustomSerPort& sender, int32_t count)>;
using TRxBufEvent = std::function<void(TCustomSerPort& sender, const char* buffer, int32_t count)>;
using TSerSignalEvent = std::function<void(TCustomSerPort& sender, bool onOff)>;
using TSerErrorEvent = std::function<void(TCustomSerPort& sender, TSerErrors errors)>;

// A set of notification slots through which another component attaches
// itself to a port. It has no behaviour of its own: its owner fills the
// slots, registers it, and unregisters it before freeing it. The sender is
// always the port.
class TSerLink {
 public:
  TSerSignalEvent OnConn;  // opened (true) or closed (false)
  TRxBufEvent OnRxBuf;     // received bytes handed over
  TRxBufEvent OnTxBuf;     // a write has completed: the bytes written
  TNotifyEvent OnTxEmpty;  // the output queue ran empty
  TNotifyEvent OnRxFlag;   // the event character arrived
  TSerSignalEvent OnCTSChange;
  TSerSignalEvent OnDSRChange;
  TSerSignalEvent OnRLSDChange;
  TNotifyEvent OnRing;
  TSerSignalEvent OnTx;  // a write has started (true); the output queue ran empty (false)
  TSerSignalEvent OnRx;  // bytes are waiting (true); a read left the input queue empty (false)
};

// One overlapped read or write: made by InitAsync, started by one of the
// port's ...Async operations, waited for by WaitForAsync, freed by
// DoneAsync. The bytes of a read go to the caller's buffer, which must live
// until the wait.
struct TAsync;
void InitAsync(TAsync*& async);
// Waits for an operation still running, frees the record and empties the
// reference.
void DoneAsync(TAsync*& async);

// What the port keeps of its event thread: destroying it stops the thread
// and waits for its end.
class SerEventThreadBase {
 public:
  virtual ~SerEventThreadBase() = default;
  // The port's opening is complete: events may be delivered from now on.
  virtual void Start() {}
};

// ---------------------------------------------------------------------------
// The port

class TCustomSerPort {
 public:
  TCustomSerPort();
  // Stops the event thread before anything else, closes the port (never
  // throws), then tells everyone who asked for a free notification. A
  // class derived from this one that overrides a Do operation stops the
  // events in its own destructor (StopEvents), before its parts go.
  virtual ~TCustomSerPort();
  TCustomSerPort(const TCustomSerPort&) = delete;
  TCustomSerPort& operator=(const TCustomSerPort&) = delete;

  // Whoever keeps a pointer to this port (a control bound to it) asks to be
  // told when the port goes away: `gone` runs once, from the destructor,
  // after the port has closed. `key` names the request; a requester that
  // goes away first withdraws it with RemoveFreeNotification. A second
  // request under the same key replaces the first.
  void FreeNotification(const void* key, std::function<void(TCustomSerPort&)> gone);
  void RemoveFreeNotification(const void* key);

  // --- properties
  bool Connected() const { return connected_; }
  void SetConnected(bool value);  // true: Open, false: Close
  TBaudRate BaudRate() const { return baudRate_; }
  void SetBaudRate(TBaudRate value);
  int32_t CustomBaudRate() const { return customBaudRate_; }  // used when BaudRate is brCustom
  void SetCustomBaudRate(int32_t value);
  // Device name below /dev, such as "ttyUSB0" or "pts/3"; compared exactly.
  const std::string& Port() const { return port_; }
  void SetPort(const std::string& value);
  TStopBits StopBits() const { return stopBits_; }
  void SetStopBits(TStopBits value);
  TDataBits DataBits() const { return dataBits_; }
  void SetDataBits(TDataBits value);
  bool DiscardNull() const { return discardNull_; }
  void SetDiscardNull(bool value);
  char EventChar() const { return eventChar_; }
  void SetEventChar(char value);
  // Events the event thread waits for; a change takes effect at the next Open.
  TSerEvents Events() const { return events_; }
  void SetEvents(TSerEvents value);
  TSerBuffer& Buffer() { return buffer_; }
  const TSerBuffer& Buffer() const { return buffer_; }
  void SetBuffer(const TSerBuffer& value);
  TSerParity& Parity() { return parity_; }
  const TSerParity& Parity() const { return parity_; }
  void SetParity(const TSerParity& value);
  TSerTimeouts& Timeouts() { return timeouts_; }
  const TSerTimeouts& Timeouts() const { return timeouts_; }
  void SetTimeouts(const TSerTimeouts& value);
  TSerFlowControl& FlowControl() { return flowControl_; }
  const TSerFlowControl& FlowControl() const { return flowControl_; }
  void SetFlowControl(const TSerFlowControl& value);
  // How line events reach the handlers; only settable while closed (code 14).
  TSyncMethod SyncMethod() const { return syncMethod_; }
  void SetSyncMethod(TSyncMethod value);
  TThreadPriority EventThreadPriority() const { return eventThreadPriority_; }
  TStoredProps StoredProps() const { return storedProps_; }
  void SetStoredProps(TStoredProps value) { storedProps_ = value; }

  // --- operations
  // Opens the device and configures it; failure: code 1 (open), 7, 8 or 9
  // (configuration; the device is closed again). Open on an open port does
  // nothing.
  void Open();
  // Always completes and releases the device, also when the device has
  // vanished and every call on it fails. An exception of a handler or link
  // passes on after the port is closed. Events that the event thread had
  // handed over before are still dispatched (after OnBeforeClose); a Close
  // called while the port is closing does nothing.
  void Close();

  void ApplyDCB();       // line state to the open device (code 7)
  void ApplyTimeouts();  // time-outs to the open device (code 8)
  void ApplyBuffer();    // queue sizes to the open device (code 9)

  int32_t InputCount();      // bytes waiting (code 10)
  TSerModemLines Signals();  // input lines that are on (code 11)
  // Line errors since the last query, which clears them (code 10). Lost
  // received bytes (erOverrun, erRxOver) stay until this query reports
  // them, also when InputCount or a read has met them on the way.
  TSerErrors LastErrors();
  void ClearBuffer(bool input, bool output);  // purge (code 5)
  void AbortAllAsync();                       // ends reads and writes in progress (code 5)

  // Blocking write; returns the count written (fewer when the write
  // time-outs run out). Failure: code 2.
  int32_t Write(const void* buffer, int32_t count);
  int32_t WriteStr(const std::string& str);  // an empty string sends nothing and returns 0
  // Blocking read; ends when `count` bytes have arrived or the read
  // time-outs have run out (no failure; fewer bytes, or none). Failure
  // (device gone, port closed): code 3.
  int32_t Read(void* buffer, int32_t count);
  // Reads up to `count` bytes into `str`, which ends exactly as long as the
  // count read (empty on failure); a count below 1 reads nothing.
  int32_t ReadStr(std::string& str, int32_t count);

  // Overlapped forms: start the operation on a record made by InitAsync
  // and return at once (with 0); WaitForAsync waits for it and returns the
  // count transferred. No record: code 4. A failure to start or of the
  // operation: code 2 (write) or 3 (read). Closing the port ends every
  // operation still running.
  int32_t WriteAsync(const void* buffer, int32_t count, TAsync* async);
  int32_t WriteStrAsync(const std::string& str, TAsync* async);  // empty: starts nothing
  int32_t ReadAsync(void* buffer, int32_t count, TAsync* async);
  // Sets `str` to `count` bytes and reads into it; a count below 1 starts
  // nothing.
  int32_t ReadStrAsync(std::string& str, int32_t count, TAsync* async);
  int32_t WaitForAsync(TAsync* async);

  // Links, in registration order; a link registered twice, or unregistered
  // while not registered, raises code 18.
  void RegisterLink(TSerLink* link);
  void UnRegisterLink(TSerLink* link);
  const std::vector<TSerLink*>& Links() const { return links_; }
  bool HasReceiveLink() const { return hasReceiveLink_; }
  bool ThreadCreated() const { return eventThread_ != nullptr; }

  // Line state reports: read Signals, tell the links, then the handler.
  void CallCTSChange();
  void CallDSRChange();
  void CallRLSDChange();

  // Dispatch of line events (the event thread hands them over; each runs
  // the links first, then the port's own handler):
  void CallError();  // LastErrors; OnError when there are any
  // Receive path: with a link whose OnRxBuf is filled, the bytes waiting
  // are read and handed to OnRxBuf and then to every such link, and
  // OnRxChar does not fire; without one nothing is read and OnRxChar tells
  // how many bytes wait.
  void CallRxChar();
  void CallTxEmpty();   // links OnTx(false), links OnTxEmpty, OnTxEmpty
  void CallBreak();     // OnBreak
  void CallRing();      // links OnRing, OnRing
  void CallRxFlag();    // links OnRxFlag, OnRxFlag
  void CallRx80Full();  // OnRx80Full
  void DispatchEvent(TSerEvent event);
  // Every event of the set once, in kSerDispatchOrder.
  void DispatchEvents(TSerEvents events);

  // --- event handlers (the sender is this port)
  TNotifyEvent OnAfterOpen;
  TNotifyEvent OnAfterClose;
  TNotifyEvent OnBeforeOpen;
  TNotifyEvent OnBeforeClose;
  TRxCharEvent OnRxChar;
  TRxBufEvent OnRxBuf;
  TNotifyEvent OnTxEmpty;
  TNotifyEvent OnBreak;
  TNotifyEvent OnRing;
  TSerSignalEvent OnCTSChange;
  TSerSignalEvent OnDSRChange;
  TSerSignalEvent OnRLSDChange;
  TNotifyEvent OnRxFlag;
  TSerErrorEvent OnError;
  TNotifyEvent OnRx80Full;

 protected:
  // Steps of Open and Close.
  virtual void CreateHandle();
  virtual void DestroyHandle();
  virtual void SetupSerPort();
  // Starts the event thread when Events is not empty; stops it (and waits
  // for its end) at closing. Must not throw while stopping.
  virtual void CreateEventThread();
  virtual void DestroyEventThread();
  // Stops the event thread and waits for its end; no event is delivered
  // afterwards until the port is opened again. For destructors.
  void StopEvents();

  // Each calls the handler of the same name when it is assigned.
  virtual void DoAfterClose();
  virtual void DoAfterOpen();
  virtual void DoBeforeClose();
  virtual void DoBeforeOpen();
  virtual void DoRxChar(int32_t count);
  virtual void DoRxBuf(const char* buffer, int32_t count);
  virtual void DoTxEmpty();
  virtual void DoBreak();
  virtual void DoRing();
  virtual void DoRxFlag();
  virtual void DoCTSChange(bool onOff);
  virtual void DoDSRChange(bool onOff);
  virtual void DoError(TSerErrors errors);
  virtual void DoRLSDChange(bool onOff);
  virtual void DoRx80Full();

  // The open device (null while closed), for the event thread.
  serialdev::SerialDevice* Device() const { return device_.get(); }
  // Calls `slot` of every registered link that has it filled, in order.
  template <typename Slot, typename... Args>
  void NotifyLinks(Slot TSerLink::*slot, Args... args);
  std::unique_ptr<SerEventThreadBase> eventThread_;

 private:
  friend void DoneAsync(TAsync*& async);
  void StartAsync(TAsync* async, bool write, char* readBuffer, size_t count);
  void ForgetAsync(TAsync* async);
  void EndPendingAsync();
  void ReportSignal(TSerModemLine line, TSerSignalEvent TSerLink::*slot, void (TCustomSerPort::*handler)(bool));
  // The device's status; lost-byte errors are kept for LastErrors.
  int TakeStatus(uint32_t& errors, uint32_t& inQueue);
  // Compares the line state the device reports with the one it was given.
  void CheckLineState(const serialdev::LineState& wanted);

  struct FreeNotify {
    const void* key;
    std::function<void(TCustomSerPort&)> gone;
  };
  std::vector<FreeNotify> freeNotifies_;
  uint32_t keptErrors_ = 0;  // lost-byte errors not yet reported by LastErrors
  bool closing_ = false;

  std::unique_ptr<serialdev::SerialDevice> device_;
  std::vector<TSerLink*> links_;
  std::vector<TAsync*> pendingAsync_;  // started and not yet waited for
  TThreadPriority eventThreadPriority_ = tpNormal;
  bool hasReceiveLink_ = false;
  bool connected_ = false;
  TBaudRate baudRate_ = br9600;
  int32_t customBaudRate_ = 9600;
  std::string port_ = "COM1";
  TStopBits stopBits_ = sbOneStopBit;
  TDataBits dataBits_ = dbEight;
  bool discardNull_ = false;
  char eventChar_ = 0;
  TSerEvents events_ = TSerEvents::All();
  TSerParity parity_{this};
  TSerFlowControl flowControl_{this};
  TSerTimeouts timeouts_{this};
  TSerBuffer buffer_{this};
  TSyncMethod syncMethod_ = smThreadSync;
  TStoredProps storedProps_{sgBasic};
};

class TSerPort : public TCustomSerPort {
 public:
  TSerPort() = default;
  ~TSerPort() override { StopEvents(); }
};

template <typename Slot, typename... Args>
void TCustomSerPort::NotifyLinks(Slot TSerLink::*slot, Args... args) {
  const std::vector<TSerLink*> links = links_;  // a slot may unregister its link
  for (TSerLink* link : links) {
    if (link->*slot) (link->*slot)(*this, args...);
  }
}
