#pragma once
// The types of the serial-port library: the enumerations of the port's
// properties and events, their sets, and ESerPort, its one exception.

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>

// ---------------------------------------------------------------------------
// Enumerations (the order matters: stored settings convert by position)

enum TBaudRate {
  brCustom,
  br110,
  br300,
  br600,
  br1200,
  br2400,
  br4800,
  br9600,
  br14400,
  br19200,
  br38400,
  br56000,
  br57600,
  br115200,
  br128000,
  br256000,
};
// The rate in bit/s that a value stands for; brCustom gives 0 (the port
// uses its CustomBaudRate).
int32_t BaudRateValue(TBaudRate rate);

enum TStopBits { sbOneStopBit, sbOne5StopBits, sbTwoStopBits };
enum TDataBits { dbFive, dbSix, dbSeven, dbEight };
enum TParityBits { prNone, prOdd, prEven, prMark, prSpace };
enum TDTRFlowControl { dtrDisable, dtrEnable, dtrHandshake };
enum TRTSFlowControl { rtsDisable, rtsEnable, rtsHandshake, rtsToggle };
enum TFlowControl { fcHardware, fcSoftware, fcNone, fcCustom };
enum TSerEvent { evRxChar, evTxEmpty, evRxFlag, evRing, evBreak, evCTS, evDSR, evError, evRLSD, evRx80Full };
enum TSyncMethod { smThreadSync, smWindowSync, smNone };
enum TSerError { erFrame, erParity, erOverrun, erBreak, erIO, erMode, erRxOver, erTxFull };
enum TSerModemLine { mlCTS, mlDSR, mlRing, mlRLSD };
enum TStoredProp { sgBasic, sgFlowControl, sgBuffer, sgTimeouts, sgParity, sgOthers };
enum TThreadPriority { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };

// A set of enumeration values with Count elements.
template <typename E, int Count>
class TEnumSet {
 public:
  constexpr TEnumSet() = default;
  constexpr TEnumSet(std::initializer_list<E> values) {
    for (E v : values) Include(v);
  }
  static constexpr TEnumSet All() {
    TEnumSet s;
    s.bits_ = (1u << Count) - 1;
    return s;
  }
  static constexpr TEnumSet FromBits(uint32_t bits) {
    TEnumSet s;
    s.bits_ = bits & ((1u << Count) - 1);
    return s;
  }
  constexpr bool Contains(E v) const { return (bits_ >> static_cast<int>(v)) & 1u; }
  constexpr void Include(E v) { bits_ |= 1u << static_cast<int>(v); }
  constexpr void Exclude(E v) { bits_ &= ~(1u << static_cast<int>(v)); }
  constexpr bool Empty() const { return bits_ == 0; }
  constexpr uint32_t Bits() const { return bits_; }
  constexpr bool operator==(const TEnumSet&) const = default;

 private:
  uint32_t bits_ = 0;
};

using TSerEvents = TEnumSet<TSerEvent, 10>;
using TSerErrors = TEnumSet<TSerError, 8>;
using TSerModemLines = TEnumSet<TSerModemLine, 4>;
using TStoredProps = TEnumSet<TStoredProp, 6>;

// The device's event mask (serialdev::kEv* bits) of a set of line events,
// and back; bits without an event are dropped.
uint32_t EventsToInt(TSerEvents events);
TSerEvents IntToEvents(uint32_t mask);
// The order in which the events of one batch are dispatched.
constexpr TSerEvent kSerDispatchOrder[] = {evError, evRxChar, evTxEmpty, evBreak, evRing,
                                           evCTS,   evDSR,    evRxFlag,  evRLSD,  evRx80Full};

// ---------------------------------------------------------------------------
// ESerPort

// Codes of ESerPort.
namespace serport_error {
constexpr int32_t kOpenFailed = 1;
constexpr int32_t kWriteFailed = 2;
constexpr int32_t kReadFailed = 3;
constexpr int32_t kInvalidAsync = 4;
constexpr int32_t kPurgeFailed = 5;
constexpr int32_t kAsyncStatus = 6;
constexpr int32_t kSetStateFailed = 7;
constexpr int32_t kSetTimeoutsFailed = 8;
constexpr int32_t kSetupFailed = 9;
constexpr int32_t kClearErrorFailed = 10;
constexpr int32_t kModemStatusFailed = 11;
constexpr int32_t kEscapeFailed = 12;
constexpr int32_t kTransmitFailed = 13;
constexpr int32_t kSetWhileConnected = 14;
constexpr int32_t kEnumPortsFailed = 15;
constexpr int32_t kStoreFailed = 16;
constexpr int32_t kLoadFailed = 17;
constexpr int32_t kLinkRegistration = 18;
constexpr int32_t kLedState = 19;
constexpr int32_t kEventThreadExists = 20;
constexpr int32_t kWaitForEventFailed = 21;
constexpr int32_t kRxBufLinked = 22;
constexpr int32_t kRegistryError = 23;
}  // namespace serport_error

// The one exception of the serial-port library: a code (1 to 23) and the
// system's error number (errno; -1 when it carries none). The message is the
// code's text, followed by " (win error code: N)" when it carries one.
class ESerPort : public std::runtime_error {
 public:
  explicit ESerPort(int32_t code);
  ESerPort(int32_t code, int32_t winErrorCode);

  int32_t Code() const { return code_; }
  int32_t WinErrorCode() const { return winErrorCode_; }

  // The fixed English text of a code ("" for an unknown code).
  static std::string Text(int32_t code);

 private:
  int32_t code_;
  int32_t winErrorCode_;
};
