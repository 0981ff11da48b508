/*
 * Turns one log entry line into the grid's event name and two information texts, and holds the
 * shared text forms that the rule families use. Event names come from a table indexed by code and
 * built on first use, converted once from UTF-8 to Windows-1252. Literals go through the same
 * conversion once, into function-local statics. DecodeRow sets the line and code, then runs the
 * event-name decoder and the two information decoders, each of which tries its rule families in a
 * fixed order until one claims the code.
 */
#include "decoding/decoder.h"

#include <array>

#include "decoding/event_names.h"
#include "platform/core/cp1252.h"

namespace decoding {
namespace {

// Codes from 0 to 999 index the table; a code without a row keeps an empty name, which
// DecodeEventName treats as unknown.
constexpr int kTableSize = 1000;

const std::array<std::string, kTableSize>& NameTable() {
  // A function-local static, so the conversion of every row runs once, on the first call.
  static const std::array<std::string, kTableSize> table = [] {
    std::array<std::string, kTableSize> t;
    for (const auto& row : EventNameTable()) t[static_cast<size_t>(row.code)] = cp1252::FromUtf8(row.utf8);
    return t;
  }();
  return table;
}

// The caller's static slot keeps the converted text, so the conversion runs on the first call
// only.
const std::string& Lit(const char* utf8, std::string& slot) {
  if (slot.empty()) slot = cp1252::FromUtf8(utf8);
  return slot;
}

// True when the line ends in a CPU-version trailer "^xxxx^".
bool HasTrailer(std::string_view line) {
  // Example: for a line ending in "^0A12^", l - 6 is the first caret and l - 1 the last, with four
  // characters between them.
  const size_t l = line.size();
  return l >= 6 && line[l - 6] == '^' && line[l - 1] == '^';
}

}  // namespace

int EventCodeOf(std::string_view line) { return bytes::ToIntDef(bytes::FieldView(line, 1, 3), kCodeNotANumber); }

void EntryDecoder::DecodeRow(std::string_view line, int32_t eventCode) {
  CurrentEntryLine = line;
  CurrentEventCode = eventCode;
  DecodeEventName();
  DecodeInformation1();
  DecodeInformation2();
}

void EntryDecoder::DecodeEventName() {
  const int code = CurrentEventCode;
  // The group-status codes name a group range taken from [30,2] (default 1, cut to its low byte);
  // for example, field "04" with code 30 gives "Status letzter Umlauf, Gruppe 1 - 4".
  if (code == 25 || code == 30 || code == 186) {
    GroupCount = bytes::LowByte(bytes::ToIntDef(F(30, 2), 1));
    const std::string n = std::to_string(GroupCount);
    static std::string s25, s30, s186;
    if (code == 25)
      EventText = Lit("Status bei Ausfall  (Gruppe 1 - ", s25) + n + ")";
    else if (code == 30)
      EventText = Lit("Status letzter Umlauf, Gruppe 1 - ", s30) + n;
    else
      EventText = Lit("Gruppenstatus (Gruppe 1 - ", s186) + n + ")";
    return;
  }
  // Both special codes lie above the table's range, so they are tested before it.
  if (code == kCodeNotANumber) {
    static std::string s;
    EventText = Lit("Fehlercode Ereignis fehlerhaft!", s);
    return;
  }
  if (code == kCodeBadLayout) {
    static std::string s;
    EventText = Lit("Defekter Datensatz!", s);
    return;
  }
  // Negative codes, codes of 1000 or more and codes with an empty name fall through to the unknown
  // text with the number.
  if (code >= 0 && code < kTableSize) {
    const std::string& name = NameTable()[static_cast<size_t>(code)];
    if (!name.empty()) {
      EventText = name;
      return;
    }
  }
  EventText = "Unbekanntes Ereignis (" + std::to_string(code) + ")";
}

// Clears the previous row's text and tail, then tries the families in order; the first that claims
// the code ends the search, and Info1Init is tried last.
void EntryDecoder::DecodeInformation1() {
  InfoText1.clear();
  InfoTail1 = {};
  if (Info1Faults(*this)) return;
  if (Info1Operation(*this)) return;
  if (Info1Program(*this)) return;
  Info1Init(*this);
}

// The same order for the second column; Info2Program is tried last.
void EntryDecoder::DecodeInformation2() {
  InfoText2.clear();
  InfoTail2 = {};
  if (Info2Faults(*this)) return;
  if (Info2Operation(*this)) return;
  Info2Program(*this);
}

void EntryDecoder::GetPayloadLength() {
  // Computed as a signed number on the line's true length: a short line
  // gives 0 instead of wrapping around into the trailer.
  const int l = static_cast<int>(CurrentEntryLine.size());
  const int t = HasTrailer(CurrentEntryLine) ? 6 : 0;
  // k is the extra fixed width that follows the 29 leading characters; it stays -1 for codes
  // without a payload, which get length 0.
  int k = -1;
  switch (CurrentEventCode) {
    case 245:
    case 504:
      k = 0;
      break;
    case 247:
      k = 3;
      break;
    case 507:
      k = 6;
      break;
    case 508:
    case 522:
      k = 4;
      break;
    default:
      break;
  }
  int len = 0;
  if (k >= 0) len = l - t - 29 - k;
  // Example: a 60-character line with code 247 and no trailer gives 60 - 29 - 3 = 28, or 22 with a
  // trailer; at 78 characters or more the payload is 40 whatever the trailer.
  if (CurrentEventCode == 247 && l >= 78) len = 40;
  PayloadLength = len < 0 ? 0 : len;
}

// Takes the four characters between the carets; a line without a trailer leaves the version empty.
void EntryDecoder::GetEntryCpuVersion(std::string_view selectedLine) {
  EntryCpuVersion.clear();
  if (HasTrailer(selectedLine)) EntryCpuVersion.assign(selectedLine.substr(selectedLine.size() - 5, 4));
}

void EntryDecoder::CountTrailingBlanks() {
  int count = 0;
  // The count restarts at every non-blank, so only the run of blanks at the end remains; "Name"
  // followed by six blanks gives 6.
  for (int i = 1; i <= NameFieldWidth; ++i) {
    if (bytes::CharAt(NameField, i) == ' ')
      ++count;
    else
      count = 0;
  }
  TrailingBlankCount = bytes::LowByte(count);
}

// Sets NameField and NameFieldWidth as shared state, trims the trailing blanks and brackets what
// is left; a field of ten blanks gives an empty text, not "()".
std::string EntryDecoder::NamePart(int p) {
  NameField = bytes::Field(CurrentEntryLine, p, 10);
  NameFieldWidth = 10;
  CountTrailingBlanks();
  const std::string_view name = F(p, 10 - TrailingBlankCount);
  if (name.empty()) return {};
  std::string out;
  out.reserve(name.size() + 2);
  out += '(';
  out += name;
  out += ')';
  return out;
}

// Any field other than "00" is appended after the separator, including a field that the line's end
// cuts short.
std::string EntryDecoder::CardPart(std::string_view separator, int q) const {
  const std::string_view card = F(q, 2);
  if (card == "00") return {};
  std::string out(separator);
  out += card;
  return out;
}

std::string EntryDecoder::ModelOutputText(int p) const { return ModelOutputText(p, 30); }

std::string EntryDecoder::ModelOutputText(int p, int q) const {
  // Compared as Windows-1252 bytes because the lines are; the ß and ä make those bytes differ from
  // the UTF-8 literals.
  static const std::string kF1 = cp1252::FromUtf8("Fahrbahn 1"), kF2 = cp1252::FromUtf8("Fahrbahn 2"),
                           kP1 = cp1252::FromUtf8("Fußgänger1"), kP2 = cp1252::FromUtf8("Fußgänger2"),
                           kP1Shown = cp1252::FromUtf8("(Fußgänger 1)"), kP2Shown = cp1252::FromUtf8("(Fußgänger 2)");
  const std::string_view name = F(p, 10);
  std::string shown;
  if (name == kF1)
    shown = "(Fahrbahn 1)";
  else if (name == kF2)
    shown = "(Fahrbahn 2)";
  else if (name == kP1)
    shown = kP1Shown;
  else if (name == kP2)
    shown = kP2Shown;
  else
    shown.assign(name);
  const std::string_view out = F(q, 2);
  // Outputs 05 and 06 show the name alone; otherwise output 03 with "Fahrbahn 1" gives "Ausgang 03
  // (Fahrbahn 1)".
  if (out == "05" || out == "06") return shown;
  std::string text = "Ausgang ";
  text += out;
  text += "   ";
  text += shown;
  return text;
}

// Recomputes the length for the current line and code on every call, so PayloadLength matches the
// view just returned.
std::string_view EntryDecoder::PayloadView(int p) {
  GetPayloadLength();
  return F(p, PayloadLength);
}

}  // namespace decoding
