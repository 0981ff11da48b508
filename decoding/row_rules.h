#pragma once
// Rule tables for the information texts, written as data. Every family of
// event codes ("Information (1)" and "Information (2)") is one table.
//
// A rule is a list of rows, evaluated top to bottom. A row has up to three
// field tests (all must hold) and an action: set the text to its template or
// append the template. A later matching row overwrites an earlier one, so a
// row without tests is a preset and a row with an empty template clears.
// A test compares the whole field with its value as text, exactly: a field
// that the line's end cuts short is shorter than a value of the field's
// length, so it equals none of them.
//
// Templates are UTF-8 source text with placeholders, converted once into
// Windows-1252 parts:
//   {p,n}         field [p,n] as it stands
//   {#p,n}        field [p,n] read as a decimal number (0 when it is none)
//   {Np}          the bracketed group name N(p)
//   {Np:s}        s + N(p), or nothing when N(p) is empty
//   {Lp}          the bracketed 24-character parameter-list name at p
//   {Kp}          the card part K(" / Karte ", [p,2])
//   {Kp:s}        the card part K(s, [p,2]) with the separator s
//   {Hp:s}        K(s, [p,2]), and nothing when HideCardNumber is 1
//   {Pp}          the payload text P(p); at the end of a template it ends
//                 the text as a view of the line (the decoder's tail)
//   {Mp} {Mp,q}   the model-output text M(p, q); q is 30 when left out
//   {Sp,g}        the group-status form of [p,12], groups g and up
//   {Fp,g}        the group-flag form of [p,12], groups g and up
//   {name@p,n}    the text of sub-table `name` for the value of [p,n], or
//                 nothing when no value of the sub-table equals the field
// Sub-tables belong to the table and are named in lower case.
//
// A rule may also name a handler that runs after the rows, for the few
// rules that convert numbers or need more than a template. A text that
// ends in a tail gets it appended before anything more is added to it.

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "decoding/decoder.h"
#include "platform/core/cp1252.h"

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

// A sub-table: one literal text (UTF-8) for each value of a field.
struct Option {
  const char* value;
  const char* text;
};
struct ChoiceSrc {
  std::string name;
  std::vector<Option> options;
};

// Codes lo to hi, for the codes of a rule.
std::vector<int> Range(int lo, int hi);

// The parts one after another: codes of a rule, or rows that several rules share.
template <typename T>
std::vector<T> Join(std::initializer_list<std::vector<T>> parts) {
  std::vector<T> out;
  for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// Literals of a handler, converted once into Windows-1252:
//   static const auto kTexts = Literals({"Grün", "Gelb"});
template <size_t N>
std::array<std::string, N> Literals(const char* const (&utf8)[N]) {
  std::array<std::string, N> out;
  for (size_t i = 0; i < N; ++i) out[i] = cp1252::FromUtf8(utf8[i]);
  return out;
}

// The compiled rules of one family of codes, firstCode to lastCode.
class RuleTable {
 public:
  // Throws std::logic_error for a malformed template, an unknown sub-table
  // or a code outside the range; the tables are built once, on first use.
  RuleTable(int firstCode, int lastCode, const std::vector<RuleSrc>& rules, const std::vector<ChoiceSrc>& choices = {});
  RuleTable(const RuleTable&) = delete;  // the index points into rules_
  RuleTable& operator=(const RuleTable&) = delete;

  // Applies the rule of d.CurrentEventCode to `text` (InfoText1 or
  // InfoText2, with its tail), which the caller has cleared. False (and the
  // text untouched) when the code has no rule here.
  bool Apply(EntryDecoder& d, std::string& text) const;

 private:
  struct Choice {
    std::vector<std::pair<std::string, std::string>> options;  // value, text
  };
  struct Part {
    enum class Kind {
      kLiteral,
      kField,
      kNumber,
      kName,
      kListName,
      kCard,
      kHideableCard,
      kPayload,
      kModel,
      kStatus,
      kFlags,
      kChoice
    } kind;
    std::string literal;  // the literal, a separator or a prefix
    int p = 0;
    int n = 0;
    const Choice* choice = nullptr;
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

  std::vector<Part> ParseTemplate(std::string_view utf8) const;
  Part ParsePlaceholder(std::string_view placeholder) const;
  static void Render(EntryDecoder& d, const std::vector<Part>& parts, std::string& out, std::string_view& tail);

  int first_;
  std::vector<std::pair<std::string, Choice>> choices_;  // by name; fixed before the rules are parsed
  std::vector<Rule> rules_;
  std::vector<const Rule*> byCode_;  // index code - first_; null: no rule
};

}  // namespace decoding::rowrules
