// "Information (2)" of codes 251 to 522.
#include "decoding/decoder.h"

namespace decoding {

bool Info2Program(EntryDecoder&) { return false; }

}  // namespace decoding
