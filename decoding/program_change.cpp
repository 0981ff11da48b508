#include "decoding/program_change.h"

namespace decoding {

void AppendProgramName(std::string& out, std::string_view field, int n) {
  constexpr int kDark = 98;
  constexpr int kFlashing = 99;
  constexpr int kLastProgram = 12;
  if (n == kDark)
    out += "Dunkel";
  else if (n == kFlashing)
    out += "Blinken";
  else if (n >= 1 && n <= kLastProgram)
    out += field;
  else
    out += "unbekannt";
}

}  // namespace decoding
