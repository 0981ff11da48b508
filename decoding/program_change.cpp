#include "decoding/program_change.h"

#include <string_view>

namespace decoding {
namespace {

constexpr int kUnknownProgram = 13;  // the number of a field that is none
constexpr int kDark = 98;
constexpr int kFlashing = 99;
constexpr int kLastProgram = 12;

// Appends lead + "Programm " + the program of [programPos,2] + at + the
// second [secondPos,3]. The program is "Dunkel" for 98, "Blinken" for 99,
// the field as it stands for 1 to 12, "unbekannt" for everything else.
void AppendChange(const EntryDecoder& d, std::string_view lead, int programPos, std::string_view at, int secondPos,
                  std::string& out) {
  const std::string_view field = d.F(programPos, 2);
  const int n = bytes::ToIntDef(field, kUnknownProgram);
  out += lead;
  out += "Programm ";
  if (n == kDark)
    out += "Dunkel";
  else if (n == kFlashing)
    out += "Blinken";
  else if (n >= 1 && n <= kLastProgram)
    out += field;
  else
    out += "unbekannt";
  out += at;
  out += d.F(secondPos, 3);
}

bool IsStartProgram(const EntryDecoder& d, int programPos) {
  return bytes::ToIntDef(d.F(programPos, 2), kUnknownProgram) == 0;
}

}  // namespace

void ProgramChangeSource(EntryDecoder& d, std::string& text) {
  if (IsStartProgram(d, 30)) {
    text += "Von Einschaltprogramm aus Sekunde ";
    text += d.F(32, 3);
    return;
  }
  AppendChange(d, "Von ", 30, " aus Sekunde ", 32, text);
}

void ProgramChangeTarget(EntryDecoder& d, std::string& text) {
  if (IsStartProgram(d, 35)) return;
  AppendChange(d, "Nach ", 35, " in Sekunde ", 37, text);
}

}  // namespace decoding
