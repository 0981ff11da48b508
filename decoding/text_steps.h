#pragma once
// A small interpreter for the information rules of one family of codes.
//
// A rule is a list of steps that run in order. A step may be guarded by a
// selector (a field of the line compared as a whole text with a literal);
// it either sets the text (replaces all of it) or appends to it. Its text is
// joined from pieces: literals, fields of the line, the shared forms, a
// sub-table lookup or a hand-written piece. A later matching step overwrites
// an earlier one; a step whose selector does not match changes nothing.
//
// The tables are built once, on first use; literals are converted from the
// UTF-8 of the source to Windows-1252 bytes at that moment, never per row.

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "decoding/decoder.h"

namespace decoding::steps {

// A sub-table: one literal text for each value of a field; no matching value
// gives an empty text.
class Choice {
 public:
  Choice(std::initializer_list<std::pair<const char*, const char*>> rows);
  std::string_view Find(std::string_view value) const;

 private:
  std::vector<std::pair<std::string, std::string>> rows_;  // value, text
};
using ChoicePtr = std::shared_ptr<const Choice>;
ChoicePtr MakeChoice(std::initializer_list<std::pair<const char*, const char*>> rows);

// A hand-written piece: appends its text to `out`.
using CustomFn = void (*)(EntryDecoder& d, std::string& out);

struct Piece {
  enum class Kind : uint8_t { kLiteral, kField, kName, kListName, kCard, kPayload, kChoice, kFlags, kCustom };
  Kind kind = Kind::kLiteral;
  int p = 0;
  int n = 0;
  std::string text;  // literal, or the separator of a card part
  ChoicePtr choice;
  CustomFn fn = nullptr;
};

Piece Lit(const char* utf8);                 // a literal
Piece Fld(int p, int n);                     // the field [p,n]
Piece Name(int p);                           // N(p), the bracketed 10-character name
Piece ListName(int p);                       // the bracketed 24-character parameter-list name
Piece Card(const char* separator, int q);    // K(separator, [q,2])
Piece Payload(int p);                        // P(p)
Piece Pick(int p, int n, ChoicePtr choice);  // the sub-table's text for [p,n]
Piece Flags(int fieldPos, int firstGroup);   // the group-flag form
Piece Custom(CustomFn fn);

struct Step {
  bool append = false;
  bool guarded = false;
  int selPos = 0;
  int selLen = 0;
  std::string selValue;
  std::vector<Piece> pieces;
};
using Steps = std::vector<Step>;

// Builds the steps of one rule.
class RuleBuilder {
 public:
  explicit RuleBuilder(Steps& steps) : steps_(steps) {}
  // Unconditional steps. Set with no pieces clears the text.
  RuleBuilder& Set(std::vector<Piece> pieces);
  RuleBuilder& Append(std::vector<Piece> pieces);
  // Guarded steps: only when [p,n] equals `value`.
  RuleBuilder& SetWhen(int p, int n, const char* value, std::vector<Piece> pieces);
  RuleBuilder& AppendWhen(int p, int n, const char* value, std::vector<Piece> pieces);
  RuleBuilder& ClearWhen(int p, int n, const char* value);
  // A selector table of literal texts: one SetWhen per row.
  RuleBuilder& Select(int p, int n, std::initializer_list<std::pair<const char*, const char*>> rows);

 private:
  Steps& steps_;
};

// The rules of one family, keyed by event code.
class RuleBook {
 public:
  static constexpr int kMaxCode = 999;
  RuleBook();
  RuleBook(RuleBook&&) = default;  // the rules keep their addresses
  RuleBook(const RuleBook&) = delete;
  RuleBook& operator=(const RuleBook&) = delete;

  // Starts the rule shared by `codes`; a code may have one rule only.
  RuleBuilder Rule(std::initializer_list<int> codes);
  // A rule that is one hand-written piece.
  void Custom(std::initializer_list<int> codes, CustomFn fn);

  // Runs the rule of d.CurrentEventCode into `out` (which the caller has
  // cleared); false when the code has no rule here.
  bool Run(EntryDecoder& d, std::string& out) const;

 private:
  std::deque<Steps> rules_;
  std::vector<const Steps*> byCode_;  // kMaxCode + 1 slots
};

}  // namespace decoding::steps
