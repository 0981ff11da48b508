#pragma once
// Windows-1252 <-> Unicode. Log lines, settings texts and mail bodies are
// Windows-1252 bytes; they become QString only where they are shown,
// printed or mailed. The five undefined bytes (81, 8D, 8F, 90, 9D) map to
// the C1 controls of the same value, so every byte survives a round trip.

#include <QString>
#include <string>
#include <string_view>

namespace cp1252 {

char16_t ToUnicode(unsigned char b);
// The byte for a Unicode character, or '?' when Windows-1252 has none.
unsigned char FromUnicode(char16_t c);

QString ToQString(std::string_view bytes);
std::string FromQString(const QString& text);

// UTF-8 (the encoding of our source files) to Windows-1252 bytes, for the
// German literals that are joined with log-line fields.
std::string FromUtf8(std::string_view utf8);
// Windows-1252 bytes to UTF-8 (test output, diagnostics).
std::string ToUtf8(std::string_view bytes);

}  // namespace cp1252
