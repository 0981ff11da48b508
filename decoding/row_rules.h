#pragma once
// Rule tables for the information texts, written as data.
//
// A rule is a list of rows, evaluated top to bottom. A row has up to three
// field tests (all must hold) and an action: set the text to its template or
// append the template. A later matching row overwrites an earlier one, so a
// row without tests is a preset and a row with an empty template clears.
//
// Templates are UTF-8 source text with placeholders, converted once into
// Windows-1252 parts:
//   {p,n}   field [p,n] as it stands
//   {#p,n}  field [p,n] read as a decimal number (0 when it is none)
//   {Np}    the bracketed group name N(p)
//   {Kp}    the card part K(" / Karte ", [p,2])
//
// A rule may also name a handler that runs after the rows, for the few
// rules that convert numbers or use shared forms.

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "decoding/decoder.h"

namespace decoding::rowrules {

// [p,n] == value (or != value when `negate`). p == 0: no test.
struct TestSrc {
  int p = 0;
  int n = 0;
  const char* value = "";
  bool negate = false;
};
constexpr TestSrc Eq(int p, int n, const char* value) { return {p, n, value, false}; }
constexpr TestSrc Ne(int p, int n, const char* value) { return {p, n, value, true}; }

enum class Mode { kSet, kAppend };

struct RowSrc {
  Mode mode;
  const char* text;  // UTF-8 template
  TestSrc t1{}, t2{}, t3{};
};

// Shorthands: Set("text", tests...), Add("text", tests...).
inline RowSrc Set(const char* text, TestSrc a = {}, TestSrc b = {}, TestSrc c = {}) {
  return {Mode::kSet, text, a, b, c};
}
inline RowSrc Add(const char* text, TestSrc a = {}, TestSrc b = {}, TestSrc c = {}) {
  return {Mode::kAppend, text, a, b, c};
}

// A handler gets the decoder and the text it writes (InfoText1 or InfoText2).
using Handler = void (*)(EntryDecoder& d, std::string& text);

struct RuleSrc {
  std::vector<int> codes;
  std::vector<RowSrc> rows;
  Handler handler = nullptr;
};

// The compiled rules of one code range.
class RuleTable {
 public:
  RuleTable(int firstCode, int lastCode, const std::vector<RuleSrc>& rules);

  // Applies the rule of d.CurrentEventCode to `text`. False when the code
  // lies outside the table's range; a code in the range without a rule
  // leaves the text as it is.
  bool Apply(EntryDecoder& d, std::string& text) const;

 private:
  struct Part {
    enum class Kind { kLiteral, kField, kNumber, kName, kCard } kind;
    std::string literal;
    int p = 0;
    int n = 0;
  };
  struct Test {
    int p = 0;
    int n = 0;
    std::string value;
    bool negate = false;
  };
  struct Row {
    Mode mode;
    std::vector<Test> tests;
    std::vector<Part> parts;
  };
  struct Rule {
    std::vector<Row> rows;
    Handler handler = nullptr;
  };

  static std::vector<Part> ParseTemplate(std::string_view utf8);
  static void Render(EntryDecoder& d, const std::vector<Part>& parts, std::string& out);

  int first_;
  std::vector<const Rule*> byCode_;  // index code - first_; null: no rule
  std::vector<Rule> rules_;
};

}  // namespace decoding::rowrules
