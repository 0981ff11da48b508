// "Information (2)" of codes 151 to 250.
#include "decoding/decoder.h"

namespace decoding {

bool Info2Operation(EntryDecoder&) { return false; }

}  // namespace decoding
