/*
 * Maps the library's codes to text and numbers. ESerPort builds its message from a code's fixed
 * text plus an optional system error number, and BaudRateValue turns a rate enumeration into bit/s
 * by its position. EventsToInt and IntToEvents translate line-event sets to the device's event
 * mask and back through one shared table.
 */
#include "serialport/core/sertypes.h"

#include "platform/core/serialdevice.h"

namespace {

// Entry i holds the text of code i+1, so the order must follow the serport_error numbering.
const char* const kErrorTexts[] = {
    "Unable to open com port",
    "WriteFile function failed",
    "ReadFile function failed",
    "Invalid Async parameter",
    "PurgeComm function failed",
    "Unable to get async status",
    "SetCommState function failed",
    "SetCommTimeouts failed",
    "SetupComm function failed",
    "ClearCommError function failed",
    "GetCommModemStatus function failed",
    "EscapeCommFunction function failed",
    "TransmitCommChar function failed",
    "Cannot set property while connected",
    "EnumPorts function failed",
    "Failed to store settings",
    "Failed to load settings",
    "Link (un)registration failed",
    "Cannot change led state if SerPort is selected",
    "Cannot wait for event if event thread is created",
    "WaitForEvent method failed",
    "A component is linked to OnRxBuf event",
    "Registry error",
};
constexpr int32_t kErrorCount = static_cast<int32_t>(sizeof kErrorTexts / sizeof kErrorTexts[0]);

// Only the two-argument constructor asks for the suffix: ESerPort(1, 5) reads "Unable to open com
// port (win error code: 5)", while ESerPort(1) keeps just the text and stores -1.
std::string MessageOf(int32_t code, int32_t winErrorCode, bool withError) {
  std::string text = ESerPort::Text(code);
  if (withError) text += " (win error code: " + std::to_string(winErrorCode) + ")";
  return text;
}

}  // namespace

int32_t BaudRateValue(TBaudRate rate) {
  // Indexed by the enumeration's position, so br9600 (position 7) gives 9600. Any value outside
  // 0..15 gives 0, as brCustom does.
  static const int32_t kRates[] = {0,     110,   300,   600,   1200,  2400,   4800,   9600,
                                   14400, 19200, 38400, 56000, 57600, 115200, 128000, 256000};
  const int i = static_cast<int>(rate);
  return i >= 0 && i < 16 ? kRates[i] : 0;
}

ESerPort::ESerPort(int32_t code) : std::runtime_error(MessageOf(code, -1, false)), code_(code), winErrorCode_(-1) {}

ESerPort::ESerPort(int32_t code, int32_t winErrorCode)
    : std::runtime_error(MessageOf(code, winErrorCode, true)), code_(code), winErrorCode_(winErrorCode) {}

std::string ESerPort::Text(int32_t code) {
  // Codes outside 1..kErrorCount give an empty text, so such an exception's message is empty or
  // only the suffix.
  return code >= 1 && code <= kErrorCount ? kErrorTexts[code - 1] : std::string();
}

// ---------------------------------------------------------------------------
// Line events

namespace {
struct EventBit {
  TSerEvent event;
  uint32_t bit;
};
// Both conversions walk this one table; device bits not listed here are dropped by IntToEvents.
// For example, evRxChar plus evCTS gives kEvRxChar | kEvCts.
constexpr EventBit kEventBits[] = {
    {evRxChar, serialdev::kEvRxChar},     {evTxEmpty, serialdev::kEvTxEmpty}, {evRxFlag, serialdev::kEvRxFlag},
    {evRing, serialdev::kEvRing},         {evBreak, serialdev::kEvBreak},     {evCTS, serialdev::kEvCts},
    {evDSR, serialdev::kEvDsr},           {evError, serialdev::kEvErr},       {evRLSD, serialdev::kEvRlsd},
    {evRx80Full, serialdev::kEvRx80Full},
};
}  // namespace

uint32_t EventsToInt(TSerEvents events) {
  uint32_t mask = 0;
  for (const EventBit& e : kEventBits)
    if (events.Contains(e.event)) mask |= e.bit;
  return mask;
}

TSerEvents IntToEvents(uint32_t mask) {
  TSerEvents events;
  for (const EventBit& e : kEventBits)
    if (mask & e.bit) events.Include(e.event);
  return events;
}
