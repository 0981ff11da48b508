#pragma once
// Information rules as data: a rule family is a table of event codes and
// rules, each rule a short list of text pieces (literals, fields, card and
// name parts, choices by a selector field) or one of the few whole-entry
// forms (group status, a sequence of test-and-set steps). Interpret() turns
// the rule of one entry into its text.
//
// Literals are written in UTF-8 and converted to Windows-1252 once, when the
// family's static table is built.

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "decoding/decoder.h"

namespace decoding::rules {

// A literal written in UTF-8 in the source, held as Windows-1252 bytes.
class Text {
 public:
  Text() = default;
  Text(const char* utf8);  // NOLINT(google-explicit-constructor): tables read better
  const std::string& str() const { return bytes_; }
  bool empty() const { return bytes_.empty(); }

 private:
  std::string bytes_;
};

// One row of a choice: the whole field equals `value` (exactly, letter case
// included; a field cut short by the line's end matches no row).
struct Choice {
  std::string_view value;
  Text text{};
  bool alone = false;  // this row is the whole text: the pieces after it are dropped
};
using Choices = std::vector<Choice>;

// The row whose value equals the field, or nullptr.
const Choice* Find(std::string_view field, const Choices& choices);

struct Piece {
  enum Kind : uint8_t {
    kLiteral,       // text
    kField,         // [p,n] as it stands
    kCard,          // K(text, [p,2]): nothing for "00", else text + [p,2]
    kHideableCard,  // like kCard, and nothing when HideCardNumber is 1
    kName,          // N(p)
    kSpacedName,    // " " + N(p), or nothing when N(p) is empty
    kChoice,        // the row of [p,n] in choices; no row: text (the preset),
                    // or, when required, the whole text is empty
  };
  Kind kind = kLiteral;
  Text text{};
  int p = 0;
  int n = 0;
  Choices choices{};
  bool required = false;
};

// Piece builders, so that tables read like the rules.
Piece Lit(const char* utf8);
Piece Fld(int p, int n);
Piece Card(const char* separator, int q);
Piece HideableCard(const char* separator, int q);
Piece Name(int p);
Piece SpacedName(int p);
// The choice of [p,2]: no row gives `preset`.
Piece Pick(int p, Choices choices, const char* preset = "");
// The choice of [p,2]: no row gives an empty text for the whole rule.
Piece Require(int p, Choices choices);

// A step of a test-and-set sequence: for codes lo to hi, when [p,2] equals
// value, the text is set to `text` (a later matching step overwrites).
struct Step {
  int lo, hi;
  int p;
  std::string_view value;
  Text text;
};

// Entries written by a TW model controller: when one of the marker fields
// [p,2] holds "TW", the text is M(name, output) instead of the pieces.
struct ModelOutput {
  std::vector<int> markers{};
  int name = 0;
  int output = 30;
};

struct Rule {
  // Group-status form of groups firstGroup.. from [statusField,12] (0: none).
  int statusField = 0;
  int statusFirstGroup = 1;
  // Test-and-set steps (used instead of the pieces when present).
  std::vector<Step> steps{};
  // Guard: when guardN > 0, the rule gives text only when [guardP,guardN]
  // read as a number (default 0) is not 0.
  int guardP = 0;
  int guardN = 0;
  ModelOutput model{};
  std::vector<Piece> pieces{};
};

// Codes and their rules; lookup by code is one index.
class RuleTable {
 public:
  struct Entry {
    std::vector<int> codes{};
    Rule rule{};
  };
  RuleTable(std::initializer_list<Entry> entries);
  RuleTable(const RuleTable&) = delete;  // the index points into rules_
  RuleTable& operator=(const RuleTable&) = delete;
  const Rule* Find(int code) const {
    return code >= 0 && code < kMaxCode ? index_[static_cast<size_t>(code)] : nullptr;
  }
  // Writes the text of d.CurrentEventCode's rule into `out`; false (and
  // `out` untouched) when the code has no rule here.
  bool Apply(EntryDecoder& d, std::string& out) const;

 private:
  static constexpr int kMaxCode = 1000;
  std::vector<Rule> rules_;
  std::array<const Rule*, kMaxCode> index_{};
};

// Codes lo to hi, for the codes of a table entry.
std::vector<int> Range(int lo, int hi);
std::vector<int> Join(std::initializer_list<std::vector<int>> parts);

// Writes the text of `rule` for the current entry of `d` into `out`
// (cleared first).
void Interpret(EntryDecoder& d, const Rule& rule, std::string& out);

}  // namespace decoding::rules
