// Group states and group flags, and the two group forms built on them.
//
// A group field holds one character per signal group, twelve groups a field.
// DecodeGroupStates turns it into twelve three-character cells, one
// abbreviation a group; DecodeGroupFlags into twelve four-character cells.
// Every character (and a missing one, past the end of a short field) gives a
// cell of the fixed width, so a cut by 3 or 4 characters per group always
// lands on a cell boundary.
#include <array>
#include <string_view>

#include "decoding/decoder.h"

namespace decoding {
namespace {

constexpr int kGroupsPerField = 12;
constexpr int kStateCellWidth = 3;
constexpr int kFlagCellWidth = 4;

// State character -> abbreviation. "5" and "9" both give "GB " (the legend
// has "Gelbblinken" and "Grün + Gelbblinken"); lower-case letters, other
// characters and a missing character give "?? ".
struct StateCell {
  char code;
  const char* cell;
};
constexpr StateCell kStateCells[] = {
    {'0', "-- "}, {'1', "RT "}, {'2', "GN "}, {'3', "RG "}, {'4', "GE "}, {'5', "GB "}, {'6', "RD "},
    {'7', "RB "}, {'8', "GD "}, {'9', "GB "}, {'A', "DU "}, {'B', "XX "}, {'C', "XB "}, {'D', "XD "},
    {'E', "QS "}, {'F', "WB "}, {'G', "PT "}, {'H', "RP "}, {'I', "GP "},
};
constexpr const char* kUnknownStateCell = "?? ";

// The 256 possible bytes mapped to their state cell, built from the table.
constexpr std::array<const char*, 256> MakeStateLookup() {
  std::array<const char*, 256> t{};
  for (auto& c : t) c = kUnknownStateCell;
  for (const auto& row : kStateCells) t[static_cast<unsigned char>(row.code)] = row.cell;
  return t;
}
constexpr std::array<const char*, 256> kStateLookup = MakeStateLookup();

// A flag digit shows as the digit and three blanks ("0   ", "1   "; "2" to
// "9" the same way); anything else, or nothing, as four blanks.
constexpr std::string_view kNoFlagCell = "    ";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The first `width` x (N - firstGroup + 1) characters of GroupStateText,
// computed in int from the byte N; a negative length gives nothing, one past
// the end all of it.
std::string GroupCut(const std::string& text, uint8_t n, int firstGroup, int width) {
  const int len = width * (static_cast<int>(n) - firstGroup + 1);
  if (len <= 0) return {};
  return text.substr(0, static_cast<size_t>(len));
}

}  // namespace

void EntryDecoder::DecodeGroupStates() {
  GroupStateText.clear();
  GroupStateText.reserve(kGroupsPerField * kStateCellWidth);
  for (int i = 1; i <= kGroupsPerField; ++i) {
    const size_t at = static_cast<size_t>(i) - 1;
    const char* cell =
        at < GroupStateField.size() ? kStateLookup[static_cast<unsigned char>(GroupStateField[at])] : kUnknownStateCell;
    GroupStateText.append(cell, kStateCellWidth);
  }
}

void EntryDecoder::DecodeGroupFlags() {
  GroupStateText.clear();
  GroupStateText.reserve(kGroupsPerField * kFlagCellWidth);
  for (int i = 1; i <= kGroupsPerField; ++i) {
    const size_t at = static_cast<size_t>(i) - 1;
    const char c = at < GroupStateField.size() ? GroupStateField[at] : '\0';
    if (IsDigit(c)) {
      GroupStateText += c;
      GroupStateText.append(kFlagCellWidth - 1, ' ');
    } else {
      GroupStateText += kNoFlagCell;
    }
  }
}

std::string EntryDecoder::GroupStatusForm(int fieldPos, int firstGroup) {
  GroupCount = bytes::LowByte(bytes::ToIntDef(F(30, 2), 1));
  GroupStateField.assign(F(fieldPos, kGroupsPerField));
  DecodeGroupStates();
  return GroupCut(GroupStateText, GroupCount, firstGroup, kStateCellWidth);
}

std::string EntryDecoder::GroupFlagForm(int fieldPos, int firstGroup) {
  GroupCount = bytes::LowByte(bytes::ToIntDef(F(30, 2), 0));
  GroupStateField.assign(F(fieldPos, kGroupsPerField));
  DecodeGroupFlags();
  return GroupCut(GroupStateText, GroupCount, firstGroup, kFlagCellWidth);
}

}  // namespace decoding
