// "Information (1)" of codes 1 to 120.
#include "decoding/decoder.h"

namespace decoding {

bool Info1Faults(EntryDecoder&) { return false; }

}  // namespace decoding
