// "Information (2)" of codes 1 to 120 and 186.
#include "decoding/decoder.h"

namespace decoding {

bool Info2Faults(EntryDecoder&) { return false; }

}  // namespace decoding
