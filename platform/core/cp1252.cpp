/*
 * Converts between Windows-1252 bytes and UTF-16. Only bytes 0x80–0x9F need the 32-entry table;
 * every other byte equals its code point. FromUnicode reverses this by scanning the table and
 * falls back to '?'. The string helpers apply these per character. FromUtf8 decodes UTF-8 by hand
 * before mapping, and ToUtf8 goes through QString.
 */
#include "platform/core/cp1252.h"

#include <array>

namespace cp1252 {
namespace {
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};
}  // namespace

char16_t ToUnicode(unsigned char b) {
  // Index is the byte minus 0x80, so 0x85 reads kHigh[5].
  if (b >= 0x80 && b < 0xA0) return kHigh[b - 0x80];
  return static_cast<char16_t>(b);
}

unsigned char FromUnicode(char16_t c) {
  // A code point from 0x80 to 0x9F, or above 0xFF, is searched in the table, and if absent it
  // gives '?'.
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<unsigned char>(c);
  for (size_t i = 0; i < kHigh.size(); ++i)
    if (kHigh[i] == c) return static_cast<unsigned char>(0x80 + i);
  return '?';
}

QString ToQString(std::string_view bytes) {
  // One UTF-16 unit per byte, so the size is known up front and every slot is filled below.
  QString out(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
  QChar* d = out.data();
  for (size_t i = 0; i < bytes.size(); ++i) d[i] = QChar(ToUnicode(static_cast<unsigned char>(bytes[i])));
  return out;
}

std::string FromQString(const QString& text) {
  std::string out;
  out.resize(static_cast<size_t>(text.size()));
  for (qsizetype i = 0; i < text.size(); ++i)
    out[static_cast<size_t>(i)] = static_cast<char>(FromUnicode(text.at(i).unicode()));
  return out;
}

std::string FromUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    uint32_t cp = c;
    size_t len = 1;
    // A lead byte without enough bytes after it is taken alone with len 1 and mapped like a
    // Latin-1 value.
    if (c >= 0xC0 && c < 0xE0 && i + 1 < s.size()) {
      // Example: C3 A4 gives (0x03 << 6) | 0x24 = 0xE4, one output byte.
      cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu);
      len = 2;
    } else if (c >= 0xE0 && c < 0xF0 && i + 2 < s.size()) {
      cp = ((c & 0x0Fu) << 12) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 6) |
           (static_cast<unsigned char>(s[i + 2]) & 0x3Fu);
      len = 3;
    } else if (c >= 0xF0 && i + 3 < s.size()) {
      cp = 0xFFFF;  // outside the BMP: no Windows-1252 character
      len = 4;
    }
    // A four-byte sequence leaves cp at 0xFFFF, which is not in the table, so FromUnicode answers
    // '?'.
    out.push_back(cp > 0xFFFF ? '?' : static_cast<char>(FromUnicode(static_cast<char16_t>(cp))));
    i += len;
  }
  return out;
}

// toStdString encodes the QString as UTF-8.
std::string ToUtf8(std::string_view bytes) { return ToQString(bytes).toStdString(); }

}  // namespace cp1252
