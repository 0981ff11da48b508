// "Information (1)" of codes 251 to 312.
#include "decoding/decoder.h"

namespace decoding {

bool Info1Program(EntryDecoder&) { return false; }

}  // namespace decoding
