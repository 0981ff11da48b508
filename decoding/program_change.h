#pragma once
// The program named in a program-change entry (code 261), shared by both
// information columns.

#include <string>
#include <string_view>

namespace decoding {

// Appends the program of number n read from `field`: "Dunkel" for 98,
// "Blinken" for 99, the field as it stands for 1 to 12, "unbekannt" for
// everything else.
void AppendProgramName(std::string& out, std::string_view field, int n);

}  // namespace decoding
