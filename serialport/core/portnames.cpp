/*
 * Converts port settings to and from text. Each enumeration value maps to the name at its ordinal
 * in a fixed table, and a name maps back by a case-insensitive search. Switches become "Yes" or
 * "No". A character becomes itself, or "#" followed by a code that is read back through
 * TextToInt32's number parser.
 */
#include "serialport/core/portnames.h"

#include <cstdint>

namespace {

template <typename E>
std::string NameOf(const std::vector<std::string>& table, E value) {
  const auto i = static_cast<size_t>(value);
  // An ordinal past the end of the table gives an empty string.
  return i < table.size() ? table[i] : std::string();
}

template <typename E>
E ValueOf(const std::vector<std::string>& table, const std::string& text, E fallback) {
  // The search compares upper-cased names in table order, and the index of the first match becomes
  // the value.
  const std::string upper = UpperCaseAscii(text);
  for (size_t i = 0; i < table.size(); ++i)
    if (UpperCaseAscii(table[i]) == upper) return static_cast<E>(i);
  return fallback;
}

bool IsDigitIn(char c, int base) {
  if (c >= '0' && c <= '9') return true;
  if (base == 16) return (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
  return false;
}

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  // This is only called after IsDigitIn has passed, so any other character here is 'A' to 'F'.
  return c - 'A' + 10;
}

}  // namespace

bool TextToInt32(const std::string& text, int32_t& out) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  // A sign or prefix with no digits after it ("-", "$", "0x") is no number.
  if (i >= text.size()) return false;
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    if (!IsDigitIn(text[i], base)) return false;
    value = value * base + DigitValue(text[i]);
    // Stopping once past 2^32 keeps the 64-bit accumulator from overflowing on long digit strings;
    // the range tests below then decide.
    if (value > (int64_t{1} << 32)) return false;
  }
  if (negative) value = -value;
  // Hexadecimal numbers may use all 32 bits.
  if (base == 16 && !negative && value <= UINT32_MAX) {
    out = static_cast<int32_t>(static_cast<uint32_t>(value));
    return true;
  }
  if (value < INT32_MIN || value > INT32_MAX) return false;
  out = static_cast<int32_t>(value);
  return true;
}

const std::vector<std::string>& BaudRateNames() {
  static const std::vector<std::string> names = {"Custom", "110",    "300",    "600",   "1200",  "2400",
                                                 "4800",   "9600",   "14400",  "19200", "38400", "56000",
                                                 "57600",  "115200", "128000", "256000"};
  return names;
}
const std::vector<std::string>& StopBitsNames() {
  static const std::vector<std::string> names = {"1", "1.5", "2"};
  return names;
}
const std::vector<std::string>& DataBitsNames() {
  static const std::vector<std::string> names = {"5", "6", "7", "8"};
  return names;
}
const std::vector<std::string>& ParityNames() {
  static const std::vector<std::string> names = {"None", "Odd", "Even", "Mark", "Space"};
  return names;
}
const std::vector<std::string>& FlowControlNames() {
  static const std::vector<std::string> names = {"Hardware", "Software", "None", "Custom"};
  return names;
}
const std::vector<std::string>& DTRNames() {
  static const std::vector<std::string> names = {"Disable", "Enable", "Handshake"};
  return names;
}
const std::vector<std::string>& RTSNames() {
  static const std::vector<std::string> names = {"Disable", "Enable", "Handshake", "Toggle"};
  return names;
}

std::string BaudRateToStr(TBaudRate value) { return NameOf(BaudRateNames(), value); }
std::string StopBitsToStr(TStopBits value) { return NameOf(StopBitsNames(), value); }
std::string DataBitsToStr(TDataBits value) { return NameOf(DataBitsNames(), value); }
std::string ParityToStr(TParityBits value) { return NameOf(ParityNames(), value); }
std::string FlowControlToStr(TFlowControl value) { return NameOf(FlowControlNames(), value); }
std::string DTRToStr(TDTRFlowControl value) { return NameOf(DTRNames(), value); }
std::string RTSToStr(TRTSFlowControl value) { return NameOf(RTSNames(), value); }

TBaudRate StrToBaudRate(const std::string& text) { return ValueOf(BaudRateNames(), text, br9600); }
TStopBits StrToStopBits(const std::string& text) { return ValueOf(StopBitsNames(), text, sbOneStopBit); }
TDataBits StrToDataBits(const std::string& text) { return ValueOf(DataBitsNames(), text, dbEight); }
TParityBits StrToParity(const std::string& text) { return ValueOf(ParityNames(), text, prNone); }
TFlowControl StrToFlowControl(const std::string& text) { return ValueOf(FlowControlNames(), text, fcCustom); }
TDTRFlowControl StrToDTR(const std::string& text) { return ValueOf(DTRNames(), text, dtrDisable); }
TRTSFlowControl StrToRTS(const std::string& text) { return ValueOf(RTSNames(), text, rtsDisable); }

std::string BoolToStr(bool value) { return value ? "Yes" : "No"; }
// "yes" and "YES" are true; "Y", "1" and "true" are false.
bool StrToBool(const std::string& text) { return UpperCaseAscii(text) == "YES"; }

std::string CharToStr(char ch) {
  const auto code = static_cast<unsigned char>(ch);
  // The cast keeps bytes above 127 positive, so 0xC8 gives "#200"; the space, code 32, is written
  // "#32".
  if (code >= 33 && code <= 127) return std::string(1, ch);
  std::string text = "#";
  text += std::to_string(code);
  return text;
}

char StrToChar(const std::string& text) {
  if (text.empty()) return 0;
  // A single "#" is the character itself. "#65" and "#$41" both give 'A', and "#300" keeps its low
  // byte, 44.
  if (text.size() > 1 && text[0] == '#') {
    int32_t value = 0;
    if (!TextToInt32(text.substr(1), value)) return 0;
    return static_cast<char>(static_cast<uint8_t>(value & 0xFF));
  }
  return text[0];
}

std::string UpperCaseAscii(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}
