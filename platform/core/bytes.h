#pragma once
// Byte-line helpers. A log line is a std::string of raw bytes: one byte is
// one character for every position, and nothing is converted until a text
// is shown, printed or mailed (see cp1252.h).

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

class QString;

namespace bytes {

// Field [p,n]: the n characters of `line` from position p (counted from 1).
// A field that reaches past the end is shortened, one that starts past it is
// empty, a start below 1 counts as 1 and a negative length as 0.
std::string_view FieldView(std::string_view line, int p, int n);
inline std::string Field(std::string_view line, int p, int n) { return std::string(FieldView(line, p, n)); }

// Character at position p (1-based), or 0 when p lies outside the line.
inline char CharAt(std::string_view line, int p) {
  return (p >= 1 && static_cast<size_t>(p) <= line.size()) ? line[static_cast<size_t>(p) - 1] : '\0';
}

// A 64-bit count held in a 32-bit field: the nearest value it can hold.
inline int32_t ClampToInt32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// The program's one decimal conversion with default: optional leading
// blanks, an optional sign, decimal digits and nothing after them, within
// the signed 32-bit range. Anything else gives `def`.
int ToIntDef(std::string_view text, int def);
// Same rules for a 64-bit result.
int64_t ToInt64Def(std::string_view text, int64_t def);
// True when ToIntDef would accept the text.
bool IsInt(std::string_view text);

// The low 8 bits of a number, as the byte fields of the program keep it.
inline uint8_t LowByte(int64_t v) { return static_cast<uint8_t>(static_cast<uint64_t>(v) & 0xFFu); }

// Calls `line(std::string_view)` for every line of raw file data, in order.
// CR LF, LF or a lone CR ends a line; a final line without an end is kept;
// NUL bytes are data. Each byte is looked at twice at most.
template <class LineFn>
void ForEachLine(std::string_view data, LineFn&& line) {
  const char* const base = data.data();
  const size_t n = data.size();
  // The next CR and the next LF at or after `start`; each is searched again
  // only once the scan has passed it.
  const auto find = [base, n](char c, size_t from) -> size_t {
    if (from >= n) return n;
    const void* p = std::memchr(base + from, c, n - from);
    return p ? static_cast<size_t>(static_cast<const char*>(p) - base) : n;
  };
  size_t start = 0;
  size_t nextCr = find('\r', 0);
  size_t nextLf = find('\n', 0);
  while (start < n) {
    if (nextCr < start) nextCr = find('\r', start);
    if (nextLf < start) nextLf = find('\n', start);
    const size_t end = std::min(nextCr, nextLf);
    if (end == n) {
      line(std::string_view(base + start, n - start));
      return;
    }
    line(std::string_view(base + start, end - start));
    start = end + 1;
    if (base[end] == '\r' && start < n && base[start] == '\n') ++start;
  }
}

// The lines of raw file data (see ForEachLine).
std::vector<std::string> SplitLines(std::string_view data);

// The file data of lines: every line followed by CR LF. `lines` is any
// range of texts (a vector of strings, a line list).
template <class Lines>
std::string JoinLinesCrLf(const Lines& lines) {
  size_t total = 0;
  for (const std::string_view l : lines) total += l.size() + 2;
  std::string out;
  out.reserve(total);
  for (const std::string_view l : lines) {
    out.append(l);
    out.append("\r\n", 2);
  }
  return out;
}

// Trims blanks and control characters (<= ' ') from both ends.
std::string_view Trim(std::string_view s);

// Hexadecimal pairs, the stored form of the mail password.
// Pairs of hexadecimal digits to bytes: positions 1, 3, 5, ... while a full
// pair is left; a pair that is not two hex digits (either case) gives the
// byte 0; a last single digit is dropped.
std::string DecodeHexPairBytes(std::string_view hex);
// Every byte as two upper-case hexadecimal digits.
std::string EncodeHexPairBytes(std::string_view data);
// The same over text: the characters are taken as Windows-1252 codes, so
// that a password keeps the bytes it had when the Windows program stored
// it ("Az" gives "417A"). A character outside Windows-1252 encodes as "3F"
// ('?'). The mail code sends cp1252::FromQString of the decoded text.
QString DecodeHexPairs(const QString& hex);
QString EncodeHexPairs(const QString& text);

}  // namespace bytes
