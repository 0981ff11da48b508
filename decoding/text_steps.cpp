/*
 * Compiles information rules into ordered steps of pieces and runs them for an entry. Builder
 * functions create pieces, converting their UTF-8 literals to Windows-1252 once. RuleBook::Rule
 * registers one step list for several codes and returns a RuleBuilder that appends steps to that
 * list. Run then walks the steps of the current code: a guarded step is skipped unless its
 * selector field matches, a set step clears the output, and each piece appends its text through
 * AppendPiece.
 */
#include "decoding/text_steps.h"

#include <cassert>

#include "platform/core/cp1252.h"

namespace decoding::steps {

Choice::Choice(std::initializer_list<std::pair<const char*, const char*>> rows) {
  rows_.reserve(rows.size());
  for (const auto& [value, text] : rows) rows_.emplace_back(cp1252::FromUtf8(value), cp1252::FromUtf8(text));
}

// Returns an empty view when no row matches, so a kChoice piece with an unknown value appends
// nothing.
std::string_view Choice::Find(std::string_view value) const {
  for (const auto& row : rows_)
    if (row.first == value) return row.second;
  return {};
}

ChoicePtr MakeChoice(std::initializer_list<std::pair<const char*, const char*>> rows) {
  return std::make_shared<const Choice>(rows);
}

Piece Lit(const char* utf8) {
  Piece piece;
  piece.kind = Piece::Kind::kLiteral;
  piece.text = cp1252::FromUtf8(utf8);
  return piece;
}

Piece Fld(int p, int n) {
  Piece piece;
  piece.kind = Piece::Kind::kField;
  piece.p = p;
  piece.n = n;
  return piece;
}

Piece Name(int p) {
  Piece piece;
  piece.kind = Piece::Kind::kName;
  piece.p = p;
  return piece;
}

Piece ListName(int p) {
  Piece piece;
  piece.kind = Piece::Kind::kListName;
  piece.p = p;
  return piece;
}

Piece Card(const char* separator, int q) {
  Piece piece;
  piece.kind = Piece::Kind::kCard;
  piece.p = q;
  piece.text = cp1252::FromUtf8(separator);
  return piece;
}

Piece Payload(int p) {
  Piece piece;
  piece.kind = Piece::Kind::kPayload;
  piece.p = p;
  return piece;
}

Piece Pick(int p, int n, ChoicePtr choice) {
  Piece piece;
  piece.kind = Piece::Kind::kChoice;
  piece.p = p;
  piece.n = n;
  piece.choice = std::move(choice);
  return piece;
}

// The first group is stored in the n slot, which AppendPiece passes on to GroupFlagForm.
Piece Flags(int fieldPos, int firstGroup) {
  Piece piece;
  piece.kind = Piece::Kind::kFlags;
  piece.p = fieldPos;
  piece.n = firstGroup;
  return piece;
}

Piece Custom(CustomFn fn) {
  Piece piece;
  piece.kind = Piece::Kind::kCustom;
  piece.fn = fn;
  return piece;
}

namespace {

constexpr int kListNameWidth = 24;

// The parameter-list name of the 24-character field at p, in brackets,
// without its trailing blanks; empty when the name is empty.
void AppendListName(EntryDecoder& d, int p, std::string& out) {
  d.NameField.assign(d.F(p, kListNameWidth));
  d.NameFieldWidth = kListNameWidth;
  d.CountTrailingBlanks();
  // The name is re-read from the line with the counted trailing blanks removed. A field of blanks
  // only gives an empty name, which writes no brackets.
  const std::string_view name = d.F(p, kListNameWidth - d.TrailingBlankCount);
  if (name.empty()) return;
  out += '(';
  out += name;
  out += ')';
}

void AppendPiece(EntryDecoder& d, const Piece& piece, std::string& out) {
  switch (piece.kind) {
    case Piece::Kind::kLiteral:
      out += piece.text;
      break;
    case Piece::Kind::kField:
      out += d.F(piece.p, piece.n);
      break;
    case Piece::Kind::kName:
      out += d.NamePart(piece.p);
      break;
    case Piece::Kind::kListName:
      AppendListName(d, piece.p, out);
      break;
    case Piece::Kind::kCard:
      out += d.CardPart(piece.text, piece.p);
      break;
    case Piece::Kind::kPayload:
      out += d.PayloadText(piece.p);
      break;
    case Piece::Kind::kChoice:
      out += piece.choice->Find(d.F(piece.p, piece.n));
      break;
    case Piece::Kind::kFlags:
      out += d.GroupFlagForm(piece.p, piece.n);
      break;
    case Piece::Kind::kCustom:
      piece.fn(d, out);
      break;
  }
}

Step MakeStep(bool append, std::vector<Piece> pieces) {
  Step step;
  step.append = append;
  step.pieces = std::move(pieces);
  return step;
}

Step Guard(Step step, int p, int n, const char* value) {
  step.guarded = true;
  step.selPos = p;
  step.selLen = n;
  // The selector value is converted now because Run compares it with raw Windows-1252 bytes from
  // the line.
  step.selValue = cp1252::FromUtf8(value);
  return step;
}

}  // namespace

RuleBuilder& RuleBuilder::Set(std::vector<Piece> pieces) {
  steps_.push_back(MakeStep(false, std::move(pieces)));
  return *this;
}

RuleBuilder& RuleBuilder::Append(std::vector<Piece> pieces) {
  steps_.push_back(MakeStep(true, std::move(pieces)));
  return *this;
}

RuleBuilder& RuleBuilder::SetWhen(int p, int n, const char* value, std::vector<Piece> pieces) {
  steps_.push_back(Guard(MakeStep(false, std::move(pieces)), p, n, value));
  return *this;
}

RuleBuilder& RuleBuilder::AppendWhen(int p, int n, const char* value, std::vector<Piece> pieces) {
  steps_.push_back(Guard(MakeStep(true, std::move(pieces)), p, n, value));
  return *this;
}

// A set step with no pieces clears the text whenever [p,n] equals the value.
RuleBuilder& RuleBuilder::ClearWhen(int p, int n, const char* value) { return SetWhen(p, n, value, {}); }

RuleBuilder& RuleBuilder::Select(int p, int n, std::initializer_list<std::pair<const char*, const char*>> rows) {
  // Each row becomes its own guarded set step on the same field. When two rows share a value, the
  // later one overwrites the earlier.
  for (const auto& [value, text] : rows) SetWhen(p, n, value, {Lit(text)});
  return *this;
}

// The index holds kMaxCode + 1 slots, so codes 0 to kMaxCode inclusive can be registered.
RuleBook::RuleBook() : byCode_(kMaxCode + 1, nullptr) {}

RuleBuilder RuleBook::Rule(std::initializer_list<int> codes) {
  Steps& steps = rules_.emplace_back();
  for (const int code : codes) {
    // Registering a code twice or out of range trips this assert. When asserts are compiled out,
    // such a check does not happen.
    assert(code >= 0 && code <= kMaxCode && byCode_[static_cast<size_t>(code)] == nullptr);
    byCode_[static_cast<size_t>(code)] = &steps;
  }
  return RuleBuilder(steps);
}

void RuleBook::Custom(std::initializer_list<int> codes, CustomFn fn) { Rule(codes).Set({steps::Custom(fn)}); }

bool RuleBook::Run(EntryDecoder& d, std::string& out) const {
  const int code = d.CurrentEventCode;
  // Out-of-range codes and codes without a rule return false and leave `out` untouched.
  if (code < 0 || code > kMaxCode) return false;
  const Steps* steps = byCode_[static_cast<size_t>(code)];
  if (steps == nullptr) return false;
  for (const Step& step : *steps) {
    if (step.guarded && d.F(step.selPos, step.selLen) != step.selValue) continue;
    // Run never clears `out` up front. Only a set step does, so a rule that starts with append
    // steps adds to whatever `out` already holds.
    if (!step.append) out.clear();
    for (const Piece& piece : step.pieces) AppendPiece(d, piece, out);
  }
  return true;
}

}  // namespace decoding::steps
