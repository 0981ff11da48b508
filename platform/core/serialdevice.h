#pragma once
// The operating system's serial device, as the port object uses it: open a
// port exclusively by name, set its line state, time-outs and queue sizes,
// purge, read the error state and queued count, the modem lines, wait for
// line events, read and write.
//
// Every call returns 0 on success or the system's error number (errno), so
// that the caller can report it. The structures are our own; no system
// layout leaks through this header.
//
// The POSIX device: the port name "ttyUSB0" opens "/dev/ttyUSB0". Another
// implementation (the tests' scripted device) is installed as a provider
// and then serves every open.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace serialdev {

enum class DtrControl : uint8_t { Disable, Enable, Handshake };
enum class RtsControl : uint8_t { Disable, Enable, Handshake, Toggle };
enum class Parity : uint8_t { None, Odd, Even, Mark, Space };
enum class StopBits : uint8_t { One, OneAndHalf, Two };

// The full line configuration; a new state is always set as a whole.
struct LineState {
  int32_t baudRate = 9600;  // bit/s; 0 or less is refused
  bool binary = true;
  bool parityCheck = false;  // check received parity, report parity errors
  bool outCtsFlow = false;   // hold sending while CTS is off
  bool outDsrFlow = false;   // hold sending while DSR is off
  DtrControl dtrControl = DtrControl::Disable;
  bool dsrSensitivity = false;
  bool txContinueOnXoff = false;
  bool outX = false;  // obey XOFF/XON from the other side
  bool inX = false;   // send XOFF/XON when our queue fills/empties
  bool errorCharEnabled = false;
  bool discardNull = false;  // received zero bytes are dropped
  RtsControl rtsControl = RtsControl::Disable;
  bool abortOnError = false;
  uint16_t xonLimit = 0;
  uint16_t xoffLimit = 0;
  uint8_t byteSize = 8;  // 5 to 8
  Parity parity = Parity::None;
  StopBits stopBits = StopBits::One;
  char xonChar = 17;
  char xoffChar = 19;
  char errorChar = 0;
  char eventChar = 0;  // its arrival raises kEvRxFlag

  bool operator==(const LineState&) const = default;
};

// Read and write time-outs in milliseconds, as unsigned 32-bit values.
// A read ends when the requested count has arrived, or when
// multiplier * count + constant ms have passed since it started (no total
// limit when both are 0), or when more than `readInterval` ms pass between
// two bytes after the first (0 or kNoInterval: no interval limit).
// Special forms: interval kNoInterval with both totals 0 returns at once
// with what is queued; interval and multiplier kNoInterval with a constant
// between 1 and kNoInterval-1 returns at once when bytes are queued, else
// with the first bytes to arrive or after the constant.
// A write that does not finish within its total limit returns the count
// written so far, without error.
// True when the device took `wanted`: every setting as given, the rate
// within 3 %; the Xon/Xoff limits are not compared.
bool LineStateTaken(const LineState& wanted, const LineState& taken);

struct Timeouts {
  static constexpr uint32_t kNoInterval = 0xFFFFFFFFu;
  uint32_t readInterval = 0;
  uint32_t readTotalMultiplier = 0;
  uint32_t readTotalConstant = 0;
  uint32_t writeTotalMultiplier = 0;
  uint32_t writeTotalConstant = 0;

  bool operator==(const Timeouts&) const = default;
};

// Purge flags.
constexpr uint32_t kPurgeTxAbort = 1;  // a write in progress ends with ECANCELED
constexpr uint32_t kPurgeRxAbort = 2;  // a read in progress ends with ECANCELED
constexpr uint32_t kPurgeTxClear = 4;  // drop bytes not yet sent
constexpr uint32_t kPurgeRxClear = 8;  // drop received bytes not yet read (also those on their way to the queue)

// Line error bits (reported and cleared by clearError).
constexpr uint32_t kErrFrame = 1u << 0;
constexpr uint32_t kErrRxParity = 1u << 1;
constexpr uint32_t kErrOverrun = 1u << 2;
constexpr uint32_t kErrBreak = 1u << 3;
constexpr uint32_t kErrIO = 1u << 4;
constexpr uint32_t kErrMode = 1u << 5;
constexpr uint32_t kErrRxOver = 1u << 6;  // our input queue was full; bytes were dropped
constexpr uint32_t kErrTxFull = 1u << 7;

// Modem input lines that are on.
constexpr uint32_t kModemCts = 1u << 0;
constexpr uint32_t kModemDsr = 1u << 1;
constexpr uint32_t kModemRing = 1u << 2;
constexpr uint32_t kModemRlsd = 1u << 3;

// Line events for setEventMask/waitEvent.
constexpr uint32_t kEvRxChar = 0x0001;   // bytes arrived (once per arrival)
constexpr uint32_t kEvRxFlag = 0x0002;   // the event character arrived
constexpr uint32_t kEvTxEmpty = 0x0004;  // the last byte written has left
constexpr uint32_t kEvCts = 0x0008;
constexpr uint32_t kEvDsr = 0x0010;
constexpr uint32_t kEvRlsd = 0x0020;
constexpr uint32_t kEvBreak = 0x0040;
constexpr uint32_t kEvErr = 0x0080;  // a line error was recorded
constexpr uint32_t kEvRing = 0x0100;
constexpr uint32_t kEvRx80Full = 0x0400;  // the input queue is 80 % full
constexpr uint32_t kAllEvents = 0x05FF;

// The line events that a change of the modem lines from `before` to `now`
// raises: a change of CTS, DSR or carrier either way, the ring line only
// when it comes on.
constexpr uint32_t ModemLineEvents(uint32_t before, uint32_t now) {
  const uint32_t changed = before ^ now;
  uint32_t events = 0;
  if (changed & kModemCts) events |= kEvCts;
  if (changed & kModemDsr) events |= kEvDsr;
  if (changed & kModemRlsd) events |= kEvRlsd;
  if (changed & now & kModemRing) events |= kEvRing;
  return events;
}

struct CommStatus {
  uint32_t errors = 0;    // kErr* bits since the last call
  uint32_t inQueue = 0;   // received bytes waiting to be read
  uint32_t outQueue = 0;  // bytes waiting to be sent
};

// An open serial device. Every call may come from any thread; read, write
// and waitEvent block and can run at the same time as each other and as
// the other calls. Destroying the device closes it; that always succeeds.
class SerialDevice {
 public:
  virtual ~SerialDevice() = default;

  virtual int setLineState(const LineState& state) = 0;
  // The line state the device has now, read back from its driver: a
  // setting the driver did not take comes back as what it has instead
  // (see LineStateTaken).
  virtual int lineState(LineState& state) = 0;
  virtual int setTimeouts(const Timeouts& timeouts) = 0;
  // Recommended queue sizes in bytes; negative sizes are refused (EINVAL).
  virtual int setQueueSizes(int32_t inputSize, int32_t outputSize) = 0;
  virtual int purge(uint32_t flags) = 0;
  // Reads and clears the line errors; also gives the queued counts.
  virtual int clearError(CommStatus& status) = 0;
  virtual int modemStatus(uint32_t& lines) = 0;
  // Sets the events that waitEvent waits for. A wait in progress ends with
  // no events; a cancelled wait (cancelWait) is armed again.
  virtual int setEventMask(uint32_t mask) = 0;
  // Blocks until one of the masked events occurs (events: those that
  // occurred since the last wait), until the mask is set again (events 0),
  // until cancelWait (ECANCELED) or until the device fails. Events that
  // occurred before a failure are reported first; the failure comes at the
  // next wait. An empty mask is refused (EINVAL).
  virtual int waitEvent(uint32_t& events) = 0;
  // Ends the present wait and makes every later wait return ECANCELED at
  // once, until the mask is set again.
  virtual void cancelWait() = 0;
  // Blocking read under the time-outs; `got` is the count read (also when
  // the read times out, which is no failure).
  virtual int read(char* buffer, size_t count, size_t& got) = 0;
  virtual int write(const char* buffer, size_t count, size_t& written) = 0;
  // Ends every read, write and wait in progress and every later one
  // (ECANCELED); cannot fail. Used when the device is about to be closed.
  virtual void cancelAll() = 0;
};

// Opens devices by port name. The POSIX provider is used unless another
// one is installed (the scripted stand-in installs itself while it lives).
class SerialDeviceProvider {
 public:
  virtual ~SerialDeviceProvider() = default;
  virtual int open(const std::string& portName, std::unique_ptr<SerialDevice>& device) = 0;
  // True when a serial device of that name is installed, whether or not
  // someone holds it open.
  virtual bool exists(const std::string& portName) = 0;

  static SerialDeviceProvider& instance();
  static void setInstance(SerialDeviceProvider* provider);
};

// Opens a port through the installed provider: exclusively, for reading
// and writing. A port that another program (or another port object) holds
// open is refused with EBUSY; a name that is no serial device gives ENOENT
// or ENOTTY.
int OpenSerialDevice(const std::string& portName, std::unique_ptr<SerialDevice>& device);

// The port-exists probe through the installed provider.
bool SerialDeviceExists(const std::string& portName);

// The POSIX device directly: "/dev/" + portName.
int OpenPosixSerialDevice(const std::string& portName, std::unique_ptr<SerialDevice>& device);
bool PosixSerialDeviceExists(const std::string& portName);

}  // namespace serialdev
