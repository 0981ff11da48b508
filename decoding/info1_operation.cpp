// "Information (1)" of codes 151 to 250.
#include "decoding/decoder.h"

namespace decoding {

bool Info1Operation(EntryDecoder&) { return false; }

}  // namespace decoding
