#pragma once
#include <vector>

namespace decoding {

struct EventNameRow {
  int code;
  const char* utf8;  // the name as written in the source (UTF-8)
};

// The 257 fixed event names; codes 25, 30 and 186 are computed.
const std::vector<EventNameRow>& EventNameTable();

}  // namespace decoding
