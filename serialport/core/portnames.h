#pragma once
// Words for the port's settings: the names of the enumeration values (a
// value's position in its table is its ordinal), "Yes"/"No" for switches and
// the text form of a character. Stored port settings and the choice lists of
// the port combo box use them.
//
// A name converts back ignoring letter case; a text that is no name gives
// the fallback named at each conversion.

#include <cstdint>
#include <string>
#include <vector>

#include "serialport/core/serport.h"

// The name tables, in the order of their enumerations.
const std::vector<std::string>& BaudRateNames();     // "Custom", "110", ... "256000"
const std::vector<std::string>& StopBitsNames();     // "1", "1.5", "2"
const std::vector<std::string>& DataBitsNames();     // "5" to "8"
const std::vector<std::string>& ParityNames();       // "None", "Odd", "Even", "Mark", "Space"
const std::vector<std::string>& FlowControlNames();  // "Hardware", "Software", "None", "Custom"
const std::vector<std::string>& DTRNames();          // "Disable", "Enable", "Handshake"
const std::vector<std::string>& RTSNames();          // "Disable", "Enable", "Handshake", "Toggle"

std::string BaudRateToStr(TBaudRate value);
std::string StopBitsToStr(TStopBits value);
std::string DataBitsToStr(TDataBits value);
std::string ParityToStr(TParityBits value);
std::string FlowControlToStr(TFlowControl value);
std::string DTRToStr(TDTRFlowControl value);
std::string RTSToStr(TRTSFlowControl value);

TBaudRate StrToBaudRate(const std::string& text);        // fallback br9600
TStopBits StrToStopBits(const std::string& text);        // fallback sbOneStopBit
TDataBits StrToDataBits(const std::string& text);        // fallback dbEight
TParityBits StrToParity(const std::string& text);        // fallback prNone
TFlowControl StrToFlowControl(const std::string& text);  // fallback fcCustom
TDTRFlowControl StrToDTR(const std::string& text);       // fallback dtrDisable
TRTSFlowControl StrToRTS(const std::string& text);       // fallback rtsDisable

// "Yes" or "No"; a text is true exactly when it is "YES" in any letter case.
std::string BoolToStr(bool value);
bool StrToBool(const std::string& text);

// Codes 33 to 127 stand for themselves; every other character is "#" and
// its decimal code (#0, #17, #32, #200).
std::string CharToStr(char ch);
// Empty text: character 0. "#" and more: the rest as an integer (decimal,
// or hexadecimal after "$" or "0x"), its low 8 bits; not a number gives 0.
// Otherwise the first character ("#" alone is "#", "AB" is "A").
char StrToChar(const std::string& text);

// The integer of a text as the class library reads one: leading blanks, an
// optional sign, decimal digits or hexadecimal ones after "$" or "0x"; the
// value must fit 32 bits. False (out unchanged) when the text is no number.
bool TextToInt32(const std::string& text, int32_t& out);

// The upper-case form of an ASCII text (other bytes unchanged).
std::string UpperCaseAscii(std::string text);
