#pragma once
// Decoding of one log entry line into the texts of the grid.
//
// The decoders take no arguments and return nothing: they work on the state
// below, which the main window owns (one EntryDecoder object) and which the
// grid fill sets for each row: CurrentEntryLine and CurrentEventCode, then
// DecodeEventName, DecodeInformation1, DecodeInformation2 in that order.
//
// All texts are Windows-1252 bytes, like the lines. Literals written in the
// source (UTF-8) go through cp1252::FromUtf8 once, into static tables.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/bytes.h"

namespace decoding {

constexpr int kCodeNotANumber = 9999;  // [1,3] is not a decimal number
constexpr int kCodeBadLayout = 9998;   // the line failed the grid's layout check

// The event code of a line: [1,3] as a decimal number, 9999 when it is none.
int EventCodeOf(std::string_view line);

class EntryDecoder {
 public:
  // --- decoder state -------------------------------------------------------
  // The line being decoded: a view of the caller's line, which stays where
  // it is (a line of megabytes is not copied for every row it shows in).
  // The caller keeps the line alive while it decodes.
  std::string_view CurrentEntryLine;
  int32_t CurrentEventCode = 0;
  std::string EventText;  // grid column "Ereignis"
  std::string InfoText1;  // grid column "Information (1)", up to its tail
  std::string InfoText2;  // grid column "Information (2)", up to its tail
  // The end of an information text that runs to the line's end (the
  // payload of codes 504, 508 and 522): a view of the current line that
  // follows InfoText1 or InfoText2, so that a payload of any length is
  // decoded without a copy. Empty for every other text. The whole text is
  // InfoText1 + InfoTail1 (InfoText2 + InfoTail2).
  std::string_view InfoTail1;
  std::string_view InfoTail2;
  uint8_t GroupCount = 0;
  // Never below 0; lines of 256 characters or more use their true length.
  int PayloadLength = 0;
  std::string NameField;
  uint8_t NameFieldWidth = 10;
  uint8_t TrailingBlankCount = 0;
  std::string EntryCpuVersion;
  uint8_t HideCardNumber = 0;  // setting "Karteninfo Sisi"
  // Group states and flags
  std::string GroupStateField;
  std::string GroupStateText;

  // --- the three decoders ----------------------------------------------------
  void DecodeEventName();
  void DecodeInformation1();
  void DecodeInformation2();

  // Sets the line and its code and runs the three decoders in the grid
  // fill's order.
  void DecodeRow(std::string_view line, int32_t eventCode);

  // --- entry-line routines ---------------------------------------------------
  void GetPayloadLength();
  // Reads the CPU-version trailer of the selected row's line.
  void GetEntryCpuVersion(std::string_view selectedLine);
  void CountTrailingBlanks();

  // --- group states (groups as three-character cells, flags as four) -----------
  void DecodeGroupStates();
  void DecodeGroupFlags();

  // --- shared text forms of the information rules ------------------------------
  // N(p): the bracketed, right-trimmed 10-character group name at p.
  std::string NamePart(int p);
  // K(s,[q,2]): nothing when the card field is "00", else s + the field.
  std::string CardPart(std::string_view separator, int q) const;
  // M(p): the output text of an entry written by a TW model controller.
  std::string ModelOutputText(int p) const;
  // M(p,q): the same with the output number at [q,2] ("Information (2)"
  // takes the entry's second output from 34); M(p) is M(p,30).
  std::string ModelOutputText(int p, int q) const;
  // P(p): the payload text from p, its length by GetPayloadLength.
  std::string PayloadText(int p) { return std::string(PayloadView(p)); }
  // The same as a view of the current line.
  std::string_view PayloadView(int p);
  // The tail that follows `text`, InfoText1 or InfoText2.
  std::string_view& TailOf(const std::string& text) { return &text == &InfoText2 ? InfoTail2 : InfoTail1; }
  // The whole "Information (1)" and "Information (2)" texts, tail included
  // (a copy: for tests and small texts).
  std::string WholeInfoText1() const { return InfoText1 + std::string(InfoTail1); }
  std::string WholeInfoText2() const { return InfoText2 + std::string(InfoTail2); }
  // Group-status form: N := [30,2] (default 1) into GroupCount, states of
  // [fieldPos,12]; the first 3 x (N - firstGroup + 1) characters.
  std::string GroupStatusForm(int fieldPos, int firstGroup);
  // Group-flag form: N := [30,2] (default 0) into GroupCount, flags of
  // [fieldPos,12]; the first 4 x (N - firstGroup + 1) characters.
  std::string GroupFlagForm(int fieldPos, int firstGroup);

  // Field [p,n] of the current line.
  std::string_view F(int p, int n) const { return bytes::FieldView(CurrentEntryLine, p, n); }
  // Whole-field selector test: [p,n] equals the literal exactly (a field
  // that the line's end cuts short matches nothing).
  bool Is(int p, int n, std::string_view literal) const { return F(p, n) == literal; }
};

// Rule families of "Information (1)" and "Information (2)". Each returns
// true when it has a rule for CurrentEventCode (and then has written the
// text), false when the code is not its own.
bool Info1Faults(EntryDecoder& d);     // codes 1 to 120
bool Info1Operation(EntryDecoder& d);  // codes 151 to 250
bool Info1Program(EntryDecoder& d);    // codes 251 to 312
bool Info1Init(EntryDecoder& d);       // codes 449 to 522 and 999
bool Info2Faults(EntryDecoder& d);     // codes 1 to 120, 186
bool Info2Operation(EntryDecoder& d);  // codes 151 to 250
bool Info2Program(EntryDecoder& d);    // codes 251 to 522

}  // namespace decoding
