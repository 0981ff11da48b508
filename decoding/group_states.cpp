// Group states and group flags, and the two group forms built on them.
#include "decoding/decoder.h"

namespace decoding {

void EntryDecoder::DecodeGroupStates() { GroupStateText.clear(); }

void EntryDecoder::DecodeGroupFlags() { GroupStateText.clear(); }

std::string EntryDecoder::GroupStatusForm(int, int) { return {}; }

std::string EntryDecoder::GroupFlagForm(int, int) { return {}; }

}  // namespace decoding
