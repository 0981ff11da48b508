#pragma once
// The one form of mail address that the mail hand-off accepts, shared by
// the SMTP client, the mail command and the provider library (which is
// loaded by name and must not trust its caller): "local@domain", where the
// local part holds ASCII letters, digits and ". - _ +" (no dot at its ends,
// no two dots in a row, no "-" first) and the domain is a host name (labels
// of ASCII letters, digits and "-", joined by single dots, no label starting
// or ending with "-"). Nothing else: no display name, no quotes, commas,
// blanks, control characters, umlauts, "mailto:" or "?" parameters. Kept
// free of Qt so that the provider can use it.

#include <cstddef>
#include <string_view>

namespace plainaddress {

enum class Problem {
  None,
  Empty,
  TooLong,           // more than 254 characters
  NoAt,              // no "@"
  SeveralAt,         // more than one "@"
  LocalEmpty,        // nothing before the "@"
  LocalCharacter,    // a character not allowed before the "@" (at BadIndex)
  LocalDots,         // a dot at either end or two in a row before the "@"
  LocalHyphenFirst,  // the address starts with "-"
  DomainEmpty,       // nothing after the "@"
  DomainCharacter,   // a character not allowed after the "@" (at BadIndex)
  DomainLabel,       // an empty label, a label over 63 characters, or "-" at a label's end
};

struct Check {
  Problem problem = Problem::None;
  size_t badIndex = 0;  // byte index of the offending character
};

inline bool IsAsciiLetterOrDigit(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Checks a UTF-8 (or any byte) text; any byte outside ASCII is refused.
inline Check CheckAddress(std::string_view a) {
  if (a.empty()) return {Problem::Empty, 0};
  const size_t at = a.find('@');
  // Characters first, so that the first bad one is named.
  for (size_t i = 0; i < a.size(); ++i) {
    const char c = a[i];
    if (c == '@') continue;
    const bool local = at == std::string_view::npos || i < at;
    const bool ok = IsAsciiLetterOrDigit(c) || c == '.' || c == '-' || (local && (c == '_' || c == '+'));
    if (!ok) return {local ? Problem::LocalCharacter : Problem::DomainCharacter, i};
  }
  if (at == std::string_view::npos) return {Problem::NoAt, 0};
  if (a.find('@', at + 1) != std::string_view::npos) return {Problem::SeveralAt, a.find('@', at + 1)};
  if (a.size() > 254) return {Problem::TooLong, 0};
  const std::string_view local = a.substr(0, at);
  const std::string_view domain = a.substr(at + 1);
  if (local.empty()) return {Problem::LocalEmpty, 0};
  if (local.front() == '-') return {Problem::LocalHyphenFirst, 0};
  if (local.front() == '.' || local.back() == '.' || local.find("..") != std::string_view::npos)
    return {Problem::LocalDots, 0};
  if (domain.empty()) return {Problem::DomainEmpty, at + 1};
  size_t start = 0;
  for (;;) {
    const size_t dot = domain.find('.', start);
    const std::string_view label = domain.substr(start, dot == std::string_view::npos ? dot : dot - start);
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-')
      return {Problem::DomainLabel, at + 1 + start};
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return {};
}

inline bool IsPlainAddress(std::string_view a) { return CheckAddress(a).problem == Problem::None; }

}  // namespace plainaddress
