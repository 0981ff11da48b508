#pragma once
// The program change of code 261, as handlers of the rule tables of both
// information columns.

#include <string>

#include "decoding/decoder.h"

namespace decoding {

// "Information (1)": the program that was left ([30,2]) and the cycle
// second it was left at ([32,3]).
void ProgramChangeSource(EntryDecoder& d, std::string& text);

// "Information (2)": the program that was taken ([35,2]) and the cycle
// second it started at ([37,3]); nothing for program 0.
void ProgramChangeTarget(EntryDecoder& d, std::string& text);

}  // namespace decoding
