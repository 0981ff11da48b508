/*
 * Slices, parses and hex-converts the raw byte lines that bytes.h describes. The three integer
 * conversions all go through ParseInt64; they differ only in the range they pass and in what they
 * return: a default, the value or a flag. The hex functions work on bytes. The QString forms
 * convert through Windows-1252 first, so each character is one byte before it is paired.
 */
#include "platform/core/bytes.h"

#include <QString>
#include <limits>

#include "platform/core/cp1252.h"

namespace bytes {

// Example: for line "abcdef", p 3 and n 4, start is 2 and substr gives "cdef". For n 10 the result
// is the same, because substr shortens a length that runs past the end.
std::string_view FieldView(std::string_view line, int p, int n) {
  if (p < 1) p = 1;
  if (n <= 0) return {};
  const size_t start = static_cast<size_t>(p) - 1;
  if (start >= line.size()) return {};
  return line.substr(start, static_cast<size_t>(n));
}

namespace {
// Fails on an empty text, on a sign without digits, and on anything other than leading spaces, one
// sign and digits. On failure out keeps its old value.
bool ParseInt64(std::string_view s, int64_t lo, int64_t hi, int64_t& out) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool neg = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    neg = s[i] == '-';
    ++i;
  }
  if (i >= s.size()) return false;
  // Accumulate as a negative number so that the lowest value fits.
  int64_t v = 0;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (c < '0' || c > '9') return false;
    const int d = c - '0';
    // Stops before v * 10 - d would fall below the lowest int64.
    if (v < (std::numeric_limits<int64_t>::min() + d) / 10) return false;
    v = v * 10 - d;
  }
  if (!neg) {
    // Without a minus, the lowest value has no positive counterpart, so "9223372036854775808"
    // fails here.
    if (v == std::numeric_limits<int64_t>::min()) return false;
    v = -v;
  }
  if (v < lo || v > hi) return false;
  out = v;
  return true;
}
}  // namespace

int ToIntDef(std::string_view text, int def) {
  int64_t v = 0;
  if (!ParseInt64(text, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), v)) return def;
  return static_cast<int>(v);
}

int64_t ToInt64Def(std::string_view text, int64_t def) {
  int64_t v = 0;
  if (!ParseInt64(text, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(), v)) return def;
  return v;
}

bool IsInt(std::string_view text) {
  int64_t v = 0;
  return ParseInt64(text, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), v);
}

std::vector<std::string> SplitLines(std::string_view data) {
  std::vector<std::string> lines;
  ForEachLine(data, [&lines](std::string_view line) { lines.emplace_back(line); });
  return lines;
}

std::string_view Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}
}  // namespace

std::string DecodeHexPairBytes(std::string_view hex) {
  std::string out;
  out.reserve(hex.size() / 2);
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    const int hi = HexDigit(hex[i]);
    const int lo = HexDigit(hex[i + 1]);
    // Example: "41" gives 'A', while "4G" gives the byte 0.
    out += (hi < 0 || lo < 0) ? '\0' : static_cast<char>(hi * 16 + lo);
  }
  return out;
}

std::string EncodeHexPairBytes(std::string_view data) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(data.size() * 2);
  for (const char ch : data) {
    const auto b = static_cast<unsigned char>(ch);
    out += kDigits[b >> 4];
    out += kDigits[b & 0x0F];
  }
  return out;
}

// Characters go out as Windows-1252 bytes and come back through the same table.
QString DecodeHexPairs(const QString& hex) { return cp1252::ToQString(DecodeHexPairBytes(cp1252::FromQString(hex))); }

QString EncodeHexPairs(const QString& text) {
  return QString::fromLatin1(EncodeHexPairBytes(cp1252::FromQString(text)));
}

}  // namespace bytes
