#pragma once
// Builds entry lines for the decoding tests: the fixed head (code, date,
// time, program, "Tu", cycle second; positions 1 to 29), then information
// fields at their positions. Texts are written in UTF-8 and stored as
// Windows-1252 bytes, so positions count Windows-1252 characters.

#include <string>
#include <string_view>

#include "platform/core/cp1252.h"

namespace testutil {

class EntryLineBuilder {
 public:
  explicit EntryLineBuilder(std::string_view code, std::string_view date = "12.03.2024",
                            std::string_view time = "10:20:30", std::string_view prg = "01",
                            std::string_view tu = "000", std::string_view sec = "000") {
    line_.append(code).append(date).append(time).append(prg).append(tu).append(sec);
  }

  // Writes `utf8` from position `pos` (1-based), padding with blanks up to it
  // and overwriting what stands there.
  EntryLineBuilder& At(int pos, std::string_view utf8) {
    const std::string text = cp1252::FromUtf8(utf8);
    const size_t start = static_cast<size_t>(pos) - 1;
    if (line_.size() < start) line_.append(start - line_.size(), ' ');
    line_.replace(start, std::min(text.size(), line_.size() - start), text);
    return *this;
  }
  // Pads with blanks so that the line is `length` characters long.
  EntryLineBuilder& PadTo(int length) {
    if (line_.size() < static_cast<size_t>(length)) line_.append(static_cast<size_t>(length) - line_.size(), ' ');
    return *this;
  }
  // Appends the CPU-version trailer "^" + cpu + "^".
  EntryLineBuilder& Trailer(std::string_view cpu = "V4.2") {
    line_.append("^").append(cpu).append("^");
    return *this;
  }

  const std::string& str() const { return line_; }
  operator std::string() const { return line_; }

 private:
  std::string line_;
};

// Shorthand: EntryLine("025").At(30, "04")...
inline EntryLineBuilder EntryLine(std::string_view code) { return EntryLineBuilder(code); }

}  // namespace testutil
