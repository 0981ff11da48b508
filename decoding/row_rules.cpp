#include "decoding/row_rules.h"

#include <stdexcept>

#include "platform/core/cp1252.h"

namespace decoding::rowrules {

RuleTable::RuleTable(int firstCode, int lastCode, const std::vector<RuleSrc>& rules)
    : first_(firstCode), byCode_(static_cast<size_t>(lastCode - firstCode + 1), nullptr) {
  rules_.reserve(rules.size());
  for (const RuleSrc& src : rules) {
    Rule rule;
    rule.handler = src.handler;
    for (const RowSrc& r : src.rows) {
      Row row{r.mode, {}, ParseTemplate(r.text)};
      for (const TestSrc& t : {r.t1, r.t2, r.t3}) {
        if (t.p > 0) row.tests.push_back({t.p, t.n, cp1252::FromUtf8(t.value), t.negate});
      }
      rule.rows.push_back(std::move(row));
    }
    rules_.push_back(std::move(rule));
  }
  // Pointers are taken after rules_ is complete, so they stay valid.
  for (size_t i = 0; i < rules.size(); ++i) {
    for (int code : rules[i].codes) {
      if (code < firstCode || code > lastCode) throw std::logic_error("rule code outside the table's range");
      byCode_[static_cast<size_t>(code - firstCode)] = &rules_[i];
    }
  }
}

std::vector<RuleTable::Part> RuleTable::ParseTemplate(std::string_view utf8) {
  const std::string text = cp1252::FromUtf8(utf8);
  std::vector<Part> parts;
  std::string literal;
  auto flush = [&] {
    if (!literal.empty()) parts.push_back({Part::Kind::kLiteral, std::move(literal), 0, 0});
    literal.clear();
  };
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '{') {
      literal += text[i++];
      continue;
    }
    const size_t close = text.find('}', i);
    if (close == std::string::npos) throw std::logic_error("unterminated placeholder in rule template");
    std::string_view spec(text.data() + i + 1, close - i - 1);
    Part part{Part::Kind::kField, {}, 0, 0};
    if (!spec.empty() && (spec[0] == '#' || spec[0] == 'N' || spec[0] == 'K')) {
      part.kind = spec[0] == '#' ? Part::Kind::kNumber : spec[0] == 'N' ? Part::Kind::kName : Part::Kind::kCard;
      spec.remove_prefix(1);
    }
    const size_t comma = spec.find(',');
    part.p = bytes::ToIntDef(spec.substr(0, comma), 0);
    part.n = comma == std::string_view::npos ? 0 : bytes::ToIntDef(spec.substr(comma + 1), 0);
    const bool needsLength = part.kind == Part::Kind::kField || part.kind == Part::Kind::kNumber;
    if (part.p <= 0 || (needsLength && part.n <= 0)) throw std::logic_error("bad placeholder in rule template");
    flush();
    parts.push_back(std::move(part));
    i = close + 1;
  }
  flush();
  return parts;
}

void RuleTable::Render(EntryDecoder& d, const std::vector<Part>& parts, std::string& out) {
  for (const Part& part : parts) {
    switch (part.kind) {
      case Part::Kind::kLiteral:
        out += part.literal;
        break;
      case Part::Kind::kField:
        out += d.F(part.p, part.n);
        break;
      case Part::Kind::kNumber:
        out += std::to_string(bytes::ToIntDef(d.F(part.p, part.n), 0));
        break;
      case Part::Kind::kName:
        out += d.NamePart(part.p);
        break;
      case Part::Kind::kCard:
        out += d.CardPart(" / Karte ", part.p);
        break;
    }
  }
}

bool RuleTable::Apply(EntryDecoder& d, std::string& text) const {
  const int index = d.CurrentEventCode - first_;
  if (index < 0 || static_cast<size_t>(index) >= byCode_.size()) return false;
  const Rule* rule = byCode_[static_cast<size_t>(index)];
  if (rule == nullptr) return true;
  for (const Row& row : rule->rows) {
    bool match = true;
    for (const Test& t : row.tests) {
      if ((d.F(t.p, t.n) == t.value) == t.negate) {
        match = false;
        break;
      }
    }
    if (!match) continue;
    if (row.mode == Mode::kSet) text.clear();
    Render(d, row.parts, text);
  }
  if (rule->handler != nullptr) rule->handler(d, text);
  return true;
}

}  // namespace decoding::rowrules
