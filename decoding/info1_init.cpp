// "Information (1)" of codes 449 to 522 and 999.
#include "decoding/decoder.h"

namespace decoding {

bool Info1Init(EntryDecoder&) { return false; }

}  // namespace decoding
