/*
 * Turns a stream of received characters into terminal escape codes, one character per ProcessChar
 * call, and turns codes back into the byte sequences to send, for VT52 and VT100. ProcessChar
 * passes plain characters through in Character and, from ESC on, collects the following characters
 * in Data. It asks Detect, or DetectShort or DetectExtended, whether Data is complete yet. When a
 * sequence ends, Code holds the result, and for parameterised codes so does Params. InSequence,
 * plus InExtSequence for VT100, carries the parser's position from one call to the next. GetParam
 * and ParamValues read the textual parameters back as numbers.
 */
#include "serialport/core/serportesc.h"

#include <cstdio>

namespace {

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
// The intermediate range is the characters from space (0x20) to "/" (0x2F).
bool IsIntermediate(char c) { return c >= ' ' && c <= '/'; }

// Decimal integer with an optional sign; false for anything else.
bool ParseInt(const std::string& text, int32_t& value) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // An empty text or a lone sign is rejected.
  if (i == text.size()) return false;
  int64_t v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + (text[i] - '0');
    // Values up to 2147483648 are let through so that "-2147483648" can reach INT32_MIN after
    // negation; "+2147483648" then fails the range check below.
    if (v > 2147483648LL) return false;
  }
  if (negative) v = -v;
  if (v > INT32_MAX || v < INT32_MIN) return false;
  value = static_cast<int32_t>(v);
  return true;
}

// The buffer sizes leave room for the longest formats used here: "\033[%d;%df" with two ten-digit
// negative numbers is 26 characters.
std::string Format2(const char* format, int32_t a, int32_t b) {
  char text[64];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

std::string Format1(const char* format, int32_t a) {
  char text[48];
  std::snprintf(text, sizeof text, format, a);
  return text;
}

}  // namespace

int32_t TEscapeCodes::GetParam(int n, const TEscapeParams* list) {
  // n counts from 1. A missing list, an n out of range or a text that does not parse all give 1;
  // for example GetParam(2, {"5"}) returns 1.
  if (!list || n < 1 || static_cast<size_t>(n) > list->size()) return 1;
  int32_t value = 1;
  return ParseInt((*list)[static_cast<size_t>(n) - 1], value) ? value : 1;
}

// Each empty entry becomes `empty` and each unparsable one becomes 1. Example: {"5", ";7"} with
// empty 0 yields {5, 0, 7}.
std::vector<int32_t> TEscapeCodes::ParamValues(const TEscapeParams* list, int32_t empty) {
  std::vector<int32_t> values;
  if (!list) return values;
  auto read = [&](const std::string& text) {
    int32_t value = 1;
    values.push_back(text.empty() ? empty : ParseInt(text, value) ? value : 1);
  };
  for (const std::string& entry : *list) {
    // The parser keeps an empty parameter as a ";" in front of the one
    // after it (";7" is an empty one and 7; ";" alone two empty ones).
    if (!entry.empty() && entry[0] == ';') {
      values.push_back(empty);
      read(entry.substr(1));
    } else {
      read(entry);
    }
  }
  return values;
}

// ---------------------------------------------------------------------------
// VT52

TEscapeResult TEscapeCodesVT52::ProcessChar(char ch) {
  // Outside a sequence, only ESC starts one; every other character is handed back at once as
  // erPlainChar.
  if (!InSequence) {
    if (ch != kEsc) {
      Character = ch;
      return erPlainChar;
    }
    Data.clear();
    InSequence = true;
    return erPending;
  }
  Data += ch;
  TEscapeCode code = Detect();
  if (code == ecIncomplete) {
    // A sequence that is still incomplete when Data reaches kMaxSequence is closed as ecUnknown,
    // so that the parser cannot stay stuck inside a sequence.
    if (Data.size() < kMaxSequence) return erPending;
    code = ecUnknown;
  }
  Code = code;
  InSequence = false;
  return erCodeComplete;
}

TEscapeCode TEscapeCodesVT52::Detect() {
  // Data holds everything after ESC, so Data[0] is the command letter; "Y" needs two more bytes
  // and "/" needs one more.
  switch (Data[0]) {
    case 'A':
      return ecCursorUp;
    case 'B':
      return ecCursorDown;
    case 'C':
      return ecCursorRight;
    case 'D':
      return ecCursorLeft;
    case 'H':
      return ecCursorHome;
    case 'I':
      return ecReverseLineFeed;
    case 'J':
      return ecEraseToScreenEnd;
    case 'K':
      return ecEraseToLineEnd;
    case 'Z':
      return ecIdentifyQuery;
    case '/':
      if (Data.size() < 2) return ecIncomplete;
      return Data[1] == 'Z' ? ecIdentifyReply : ecUnknown;
    case 'Y':
      if (Data.size() < 3) return ecIncomplete;
      // Row and column from 1, each sent as its number plus 31.
      Params.push_back(std::to_string(static_cast<unsigned char>(Data[1]) - 31));
      Params.push_back(std::to_string(static_cast<unsigned char>(Data[2]) - 31));
      return ecCursorMove;
    default:
      return ecUnknown;
  }
}

std::string TEscapeCodesVT52::EscCodeToStr(TEscapeCode code, const TEscapeParams* params) const {
  const std::string esc(1, kEsc);
  switch (code) {
    case ecCursorUp:
      return esc + "A";
    case ecCursorDown:
      return esc + "B";
    case ecCursorLeft:
      return esc + "D";
    case ecCursorRight:
      return esc + "C";
    case ecCursorHome:
      return esc + "H";
    case ecCursorMove:
      // This is the reverse of the offset in Detect: row 5 is sent as byte 36.
      return esc + "Y" + static_cast<char>(GetParam(1, params) + 31) + static_cast<char>(GetParam(2, params) + 31);
    case ecReverseLineFeed:
      return esc + "I";
    case ecEraseToLineEnd:
      return esc + "K";
    case ecEraseToScreenEnd:
      return esc + "J";
    case ecIdentifyQuery:
      return esc + "Z";
    case ecIdentifyReply:
      return esc + "/Z";
    default:
      return std::string();
  }
}

// ---------------------------------------------------------------------------
// VT100

TEscapeResult TEscapeCodesVT100::ProcessChar(char ch) {
  if (!InSequence) {
    if (ch != kEsc) {
      Character = ch;
      return erPlainChar;
    }
    Data.clear();
    InSequence = true;
    return erPending;
  }
  Data += ch;  // an ESC too: it does not restart the sequence
  TEscapeCode code;
  // Once "[" has been seen, every later character goes to DetectExtended until a letter ends the
  // sequence.
  if (InExtSequence) {
    code = DetectExtended();
  } else if (Data[0] == '[') {
    InExtSequence = true;
    return erPending;
  } else {
    code = DetectShort();
  }
  if (code == ecIncomplete) {
    if (Data.size() < kMaxSequence) return erPending;
    code = ecUnknown;
  }
  Code = code;
  InSequence = false;
  InExtSequence = false;
  return erCodeComplete;
}

TEscapeCode TEscapeCodesVT100::DetectShort() const {
  // Intermediate characters (space to "/": character-set selection with
  // "(", ")", "*", "+" or "%", line attributes with "#", and the like) wait
  // for the final character, which ends the sequence; of these only ESC#8
  // is known.
  if (IsIntermediate(Data[0])) {
    // The sequence goes on for as long as intermediates keep arriving. Example: "(" waits, and
    // then "B" ends "(B" as ecUnknown.
    if (IsIntermediate(Data.back())) return ecIncomplete;
    return Data == "#8" ? ecAlignmentTest : ecUnknown;
  }
  if (Data.size() == 1) {
    switch (Data[0]) {
      // "O" is the first byte of the application cursor keys and waits for the letter handled
      // below.
      case 'O':
        return ecIncomplete;
      case '7':
        return ecSaveCursorAttr;
      case '8':
        return ecRestoreCursorAttr;
      case 'H':
        return ecTabSet;
      case 'c':
        return ecTerminalReset;
      default:
        return ecUnknown;
    }
  }
  if (Data == "OA") return ecAppCursorUp;
  if (Data == "OB") return ecAppCursorDown;
  if (Data == "OC") return ecAppCursorRight;
  if (Data == "OD") return ecAppCursorLeft;
  return ecUnknown;
}

// A ";" that arrives while `current` is empty is kept in front of the next entry instead of
// splitting. Example: "5;;7" yields {"5", ";7"}, and ";" alone yields {";"}; ParamValues relies on
// this form.
TEscapeParams TEscapeCodesVT100::SplitParams(const std::string& text) {
  TEscapeParams list;
  std::string current;
  for (char c : text) {
    if (c == ';' && !current.empty()) {
      list.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) list.push_back(current);
  return list;
}

TEscapeCode TEscapeCodesVT100::DetectExtended() {
  const char final = Data.back();
  // Any character that is not a letter, such as a digit, ";" or "?", keeps the sequence going.
  if (!IsLetter(final)) return ecIncomplete;
  // Strips the leading "[" and the final letter. Example: Data "[10;20f" gives the text "10;20",
  // which becomes {"10", "20"}.
  TEscapeParams list = SplitParams(Data.substr(1, Data.size() - 2));
  // Only the first character of the first parameter picks the variant of J, K, g and n. Example:
  // "[2J" has first '2' and gives ecEraseScreen.
  const char first = list.empty() || list[0].empty() ? '\0' : list[0][0];
  TEscapeCode code = ecUnknown;
  switch (final) {
    case 'A':
      code = ecCursorUp;
      break;
    case 'B':
      code = ecCursorDown;
      break;
    case 'C':
      code = ecCursorRight;
      break;
    case 'D':
      code = ecCursorLeft;
      break;
    case 'H':
      code = ecCursorHome;
      break;
    case 'f':
      code = ecCursorMove;
      break;
    case 'R':
      code = ecCursorReport;
      break;
    case 'm':
      code = ecAttributes;
      break;
    case 'h':
      code = ecModeSet;
      break;
    case 'l':
      code = ecModeReset;
      break;
    case 's':
      code = ecSaveCursor;
      break;
    case 'u':
      code = ecRestoreCursor;
      break;
    case 'J':
      code = list.empty() || first == '0' ? ecEraseToScreenEnd : first == '2' ? ecEraseScreen : ecUnknown;
      // The selector has been used up in choosing the code, so these codes leave Params empty.
      list.clear();
      break;
    case 'K':
      code = list.empty() || first == '0' ? ecEraseToLineEnd : first == '2' ? ecEraseLine : ecUnknown;
      list.clear();
      break;
    case 'g':
      code = list.empty() || first == '0' ? ecTabClear : first == '3' ? ecTabClearAll : ecUnknown;
      list.clear();
      break;
    case 'n':
      if (list.empty())
        code = ecUnknown;
      else if (first == '0')
        code = ecStatusReportOk;
      else if (first == '3')
        code = ecStatusReportFault;
      else if (first == '5')
        code = ecStatusQuery;
      else if (first == '6')
        code = ecCursorQuery;
      list.clear();
      break;
    case 'c':
      // Example: "[?1;2c" splits into {"?1", "2"} and is read as ecIdentifyReply, and those two
      // entries remain in Params.
      if (list.empty() || (list.size() == 1 && list[0] == "0"))
        code = ecIdentifyQuery;
      else if (list.size() == 2 && list[0] == "?1")
        code = ecIdentifyReply;
      break;
    default:
      break;
  }
  // Params is overwritten with whatever remains of the list, which is empty for the selector codes
  // above.
  Params = list;
  return code;
}

std::string TEscapeCodesVT100::EscCodeToStr(TEscapeCode code, const TEscapeParams* params) const {
  const std::string esc(1, kEsc);
  switch (code) {
    case ecCursorUp:
      return esc + "[A";
    case ecCursorDown:
      return esc + "[B";
    case ecCursorLeft:
      return esc + "[D";
    case ecCursorRight:
      return esc + "[C";
    case ecCursorHome:
      return esc + "[H";
    case ecCursorMove:
      // Row and column come from the first two parameters, and each falls back to 1 through
      // GetParam.
      return Format2("\033[%d;%df", GetParam(1, params), GetParam(2, params));
    case ecAppCursorLeft:
      return esc + "OD";
    case ecAppCursorRight:
      return esc + "OC";
    case ecAppCursorUp:
      return esc + "OA";
    case ecAppCursorDown:
      return esc + "OB";
    case ecEraseToLineEnd:
      return esc + "[K";
    case ecEraseToScreenEnd:
      return esc + "[J";
    case ecEraseLine:
      return esc + "[2K";
    case ecEraseScreen:
      return esc + "[2J";
    case ecTabSet:
      return esc + "H";
    case ecTabClear:
      return esc + "[g";
    case ecTabClearAll:
      return esc + "[3g";
    case ecIdentifyQuery:
      return esc + "[c";
    case ecIdentifyReply:
      return Format1("\033[?1;%dc", GetParam(1, params));
    case ecStatusQuery:
      return esc + "[5n";
    case ecStatusReportOk:
      return esc + "[0n";
    case ecStatusReportFault:
      return esc + "[3n";
    case ecCursorQuery:
      return esc + "[6n";
    case ecCursorReport:
      return Format2("\033[%d;%dR", GetParam(1, params), GetParam(2, params));
    case ecAttributes:
      return esc + "[m";
    case ecModeSet:
      return esc + "[h";
    case ecModeReset:
      return esc + "[l";
    case ecTerminalReset:
      return esc + "c";
    case ecSaveCursorAttr:
      return esc + "7";
    case ecRestoreCursorAttr:
      return esc + "8";
    case ecSaveCursor:
      return esc + "[s";
    case ecRestoreCursor:
      return esc + "[u";
    case ecAlignmentTest:
      return esc + "#8";
    // A code without a sequence here yields an empty string.
    default:
      return std::string();
  }
}
