/*
 * Builds a table of information rules indexed by event code and turns the matching rule into the
 * entry's text. The constructor copies every rule into rules_ before taking pointers into it, then
 * maps each code below kMaxCode to its rule. Interpret uses exactly one form per rule, checked in
 * order: group status, test-and-set steps, then the guard, model-output markers and pieces.
 * InterpretPieces appends pieces left to right, and a choice row can end the text early.
 */
#include "decoding/rule_forms.h"

#include "platform/core/cp1252.h"

namespace decoding::rules {

Text::Text(const char* utf8) : bytes_(cp1252::FromUtf8(utf8)) {}

const Choice* Find(std::string_view field, const Choices& choices) {
  for (const Choice& c : choices)
    if (c.value == field) return &c;
  return nullptr;
}

Piece Lit(const char* utf8) { return Piece{.kind = Piece::kLiteral, .text = utf8}; }
Piece Fld(int p, int n) { return Piece{.kind = Piece::kField, .p = p, .n = n}; }
Piece Card(const char* separator, int q) { return Piece{.kind = Piece::kCard, .text = separator, .p = q, .n = 2}; }
Piece HideableCard(const char* separator, int q) {
  return Piece{.kind = Piece::kHideableCard, .text = separator, .p = q, .n = 2};
}
Piece Name(int p) { return Piece{.kind = Piece::kName, .p = p}; }
Piece SpacedName(int p) { return Piece{.kind = Piece::kSpacedName, .p = p}; }
Piece Pick(int p, Choices choices, const char* preset) {
  return Piece{.kind = Piece::kChoice, .text = preset, .p = p, .n = 2, .choices = std::move(choices)};
}
Piece Require(int p, Choices choices) {
  return Piece{.kind = Piece::kChoice, .p = p, .n = 2, .choices = std::move(choices), .required = true};
}

// All rules are copied into the reserved vector before any address is taken, so the index pointers
// stay valid. Codes outside 0 to 999 are skipped without error, and a code listed twice points at
// the later entry.
RuleTable::RuleTable(std::initializer_list<Entry> entries) {
  rules_.reserve(entries.size());
  for (const Entry& e : entries) rules_.push_back(e.rule);
  size_t i = 0;
  for (const Entry& e : entries) {
    for (int code : e.codes)
      if (code >= 0 && code < kMaxCode) index_[static_cast<size_t>(code)] = &rules_[i];
    ++i;
  }
}

bool RuleTable::Apply(EntryDecoder& d, std::string& out) const {
  const Rule* rule = Find(d.CurrentEventCode);
  if (rule == nullptr) return false;
  Interpret(d, *rule, out);
  return true;
}

std::vector<int> Range(int lo, int hi) {
  std::vector<int> v;
  for (int c = lo; c <= hi; ++c) v.push_back(c);
  return v;
}

std::vector<int> Join(std::initializer_list<std::vector<int>> parts) {
  std::vector<int> v;
  for (const auto& part : parts) v.insert(v.end(), part.begin(), part.end());
  return v;
}

namespace {

void AppendName(EntryDecoder& d, int p, bool spaced, std::string& out) {
  const std::string name = d.NamePart(p);
  if (name.empty()) return;
  if (spaced) out += ' ';
  out += name;
}

void AppendCard(const EntryDecoder& d, const Piece& piece, std::string& out) {
  const std::string_view card = d.F(piece.p, 2);
  if (card == "00") return;
  // The "00" check comes first, so a missing card writes nothing whatever HideCardNumber holds.
  if (piece.kind == Piece::kHideableCard && d.HideCardNumber == 1) return;
  out += piece.text.str();
  out += card;
}

void InterpretPieces(EntryDecoder& d, const std::vector<Piece>& pieces, std::string& out) {
  for (const Piece& piece : pieces) {
    switch (piece.kind) {
      case Piece::kLiteral:
        out += piece.text.str();
        break;
      case Piece::kField:
        out += d.F(piece.p, piece.n);
        break;
      case Piece::kCard:
      case Piece::kHideableCard:
        AppendCard(d, piece, out);
        break;
      case Piece::kName:
      case Piece::kSpacedName:
        AppendName(d, piece.p, piece.kind == Piece::kSpacedName, out);
        break;
      case Piece::kChoice: {
        const Choice* row = Find(d.F(piece.p, piece.n), piece.choices);
        // When no row matches, a required choice empties the whole text and stops the remaining
        // pieces. An optional choice writes its preset and goes on.
        if (row == nullptr) {
          if (piece.required) {
            out.clear();
            return;
          }
          out += piece.text.str();
          break;
        }
        // An alone row replaces everything written so far and skips the pieces after it.
        if (row->alone) {
          out = row->text.str();
          return;
        }
        out += row->text.str();
        break;
      }
    }
  }
}

}  // namespace

void Interpret(EntryDecoder& d, const Rule& rule, std::string& out) {
  out.clear();
  if (rule.statusField > 0) {
    out = d.GroupStatusForm(rule.statusField, rule.statusFirstGroup);
    return;
  }
  if (!rule.steps.empty()) {
    const int code = d.CurrentEventCode;
    // Every step is checked and a later match overwrites an earlier one. When no step matches, the
    // text stays empty.
    for (const Step& step : rule.steps)
      if (code >= step.lo && code <= step.hi && d.Is(step.p, 2, step.value)) out = step.text.str();
    return;
  }
  // A guard field that reads as 0, or as no number at all, leaves the text empty.
  if (rule.guardN > 0 && bytes::ToIntDef(d.F(rule.guardP, rule.guardN), 0) == 0) return;
  for (int marker : rule.model.markers) {
    // The first marker holding "TW" decides, and the model-output text replaces the pieces
    // entirely.
    if (d.Is(marker, 2, "TW")) {
      out = d.ModelOutputText(rule.model.name, rule.model.output);
      return;
    }
  }
  InterpretPieces(d, rule.pieces, out);
}

}  // namespace decoding::rules
