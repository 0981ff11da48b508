#pragma once
// Escape codes of the terminal: VT52 and VT100 (ANSI).
//
// Receiving: an object is fed one character at a time (ProcessChar) and
// answers whether the character is plain text, whether it completed an
// escape sequence (named by Code, with its parameters in Params and the
// characters after ESC in Data), or whether it only continued one. A
// sequence may arrive split over any number of calls.
//
// Sending: EscCodeToStr turns a code with parameters into the text of the
// sequence (empty for a code the dialect cannot send).
//
// Characters are 8-bit; ESC is 27.

#include <cstdint>
#include <string>
#include <vector>

enum TEscapeCode {
  ecUnknown,      // a complete sequence that no rule knows
  ecIncomplete,   // only inside the parsers: more characters are needed
  ecCursorUp,     // P1 rows
  ecCursorDown,   // P1 rows
  ecCursorLeft,   // P1 columns
  ecCursorRight,  // P1 columns
  ecCursorHome,   // VT100 also with row P1, column P2
  ecCursorMove,   // row P1, column P2
  ecReverseLineFeed,
  ecAppCursorLeft,
  ecAppCursorRight,
  ecAppCursorUp,
  ecAppCursorDown,
  ecEraseToLineEnd,
  ecEraseToScreenEnd,
  ecEraseLine,
  ecEraseScreen,
  ecTabSet,
  ecTabClear,
  ecTabClearAll,
  ecIdentifyQuery,
  ecIdentifyReply,  // VT100: option number P1
  ecStatusQuery,
  ecStatusReportOk,
  ecStatusReportFault,
  ecCursorQuery,
  ecCursorReport,  // row P1, column P2
  ecAttributes,    // parameter list
  ecModeSet,       // parameter list
  ecModeReset,     // parameter list
  ecTerminalReset,
  ecSaveCursorAttr,
  ecRestoreCursorAttr,
  ecSaveCursor,
  ecRestoreCursor,
  ecAlignmentTest,
};

enum TEscapeResult {
  erPlainChar,     // the character is text (in Character)
  erCodeComplete,  // a sequence is complete (Code, Params, Data)
  erPending,       // nothing to do yet
};

using TEscapeParams = std::vector<std::string>;

constexpr char kEsc = '\033';

class TEscapeCodes {
 public:
  TEscapeCodes() = default;
  virtual ~TEscapeCodes() = default;
  TEscapeCodes(const TEscapeCodes&) = delete;
  TEscapeCodes& operator=(const TEscapeCodes&) = delete;

  virtual TEscapeResult ProcessChar(char ch) = 0;
  // `params` may be null (every parameter then reads as 1).
  virtual std::string EscCodeToStr(TEscapeCode code, const TEscapeParams* params) const = 0;

  // The n-th parameter (from 1) as an integer; 1 when there is no list,
  // the list is shorter, or the entry is no integer.
  static int32_t GetParam(int n, const TEscapeParams* list);
  // The parameters as a VT100 host means them, in order: an empty
  // parameter (as in ESC[;7m or ESC[1;;7m) counts on its own and reads as
  // `empty`; one that is no integer reads as 1, as with GetParam. A list
  // from the VT52 parser holds no empty parameters.
  static std::vector<int32_t> ParamValues(const TEscapeParams* list, int32_t empty);

  char Character = 0;            // the last plain character
  TEscapeCode Code = ecUnknown;  // the last completed code
  std::string Data;              // the characters after the last ESC (kept until the next ESC)
  TEscapeParams Params;          // parameters of the last completed code; the user clears them

  // A sequence never grows beyond this many characters after ESC: at the
  // limit it completes as ecUnknown, so that a stream without the final
  // letter cannot swallow the rest of the session.
  static constexpr size_t kMaxSequence = 256;
};

class TEscapeCodesVT52 : public TEscapeCodes {
 public:
  TEscapeResult ProcessChar(char ch) override;
  std::string EscCodeToStr(TEscapeCode code, const TEscapeParams* params) const override;

  bool InSequence = false;

 private:
  TEscapeCode Detect();
};

class TEscapeCodesVT100 : public TEscapeCodes {
 public:
  TEscapeResult ProcessChar(char ch) override;
  std::string EscCodeToStr(TEscapeCode code, const TEscapeParams* params) const override;

  bool InSequence = false;
  bool InExtSequence = false;

  // The parameter text between "[" and the final letter split at ";": an
  // empty parameter is not added, a ";" met while the current parameter is
  // empty becomes part of it ("5;;7" gives 5 and ;7).
  static TEscapeParams SplitParams(const std::string& text);

 private:
  TEscapeCode DetectShort() const;
  TEscapeCode DetectExtended();
};
