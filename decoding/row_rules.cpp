/*
 * Compiles the information rules of one family of event codes from data and applies them to an
 * entry. The constructor converts the sub-tables to Windows-1252 first, then parses each row's
 * template into parts that may point at those sub-tables, and last fills byCode_ with pointers
 * into rules_. Apply finds the rule for the decoder's current event code and runs each row whose
 * tests hold, in order. A set row empties the text and its tail, and Render appends the row's
 * parts. A trailing payload is kept as the decoder's tail view instead of being copied. A handler
 * then runs on the text after the tail has been merged into it.
 */
#include "decoding/row_rules.h"

#include <stdexcept>

#include "platform/core/cp1252.h"

namespace decoding::rowrules {
namespace {

constexpr int kListNameWidth = 24;
constexpr int kDefaultModelOutput = 30;
constexpr std::string_view kNoCard = "00";

[[noreturn]] void Malformed(std::string_view what, std::string_view placeholder) {
  throw std::logic_error(std::string(what) + " in rule template: {" + std::string(placeholder) + "}");
}

// "p" or "p,n" into p and n (n stays -1 when left out); false when a number
// is missing or not above 0.
bool ParsePosition(std::string_view s, int& p, int& n) {
  // With no comma, npos makes substr take the whole string. For example "12,3" gives p=12 and n=3,
  // "12" gives p=12 and n=-1, and "12,0" fails because a given length must be above 0.
  const size_t comma = s.find(',');
  p = bytes::ToIntDef(s.substr(0, comma), 0);
  n = -1;
  if (comma != std::string_view::npos) {
    n = bytes::ToIntDef(s.substr(comma + 1), 0);
    if (n <= 0) return false;
  }
  return p > 0;
}

bool IsLower(char c) { return c >= 'a' && c <= 'z'; }

// The parameter-list name of the 24-character field at p, in brackets,
// without its trailing blanks; nothing when the name is empty.
void AppendListName(EntryDecoder& d, int p, std::string& out) {
  // The 24-character field is copied into the decoder's name buffer so that CountTrailingBlanks
  // can measure it. The name is then re-read from the line, shortened by that count.
  d.NameField.assign(d.F(p, kListNameWidth));
  d.NameFieldWidth = kListNameWidth;
  d.CountTrailingBlanks();
  const std::string_view name = d.F(p, kListNameWidth - d.TrailingBlankCount);
  if (name.empty()) return;
  out += '(';
  out += name;
  out += ')';
}

// K(separator, [q,2]) appended to `out`.
void AppendCard(const EntryDecoder& d, std::string_view separator, int q, std::string& out) {
  const std::string_view card = d.F(q, 2);
  // "00" means no card, so neither the separator nor the number is written.
  if (card == kNoCard) return;
  out += separator;
  out += card;
}

}  // namespace

std::vector<int> Range(int lo, int hi) {
  std::vector<int> codes;
  for (int c = lo; c <= hi; ++c) codes.push_back(c);
  return codes;
}

RuleTable::RuleTable(int firstCode, int lastCode, const std::vector<RuleSrc>& rules,
                     const std::vector<ChoiceSrc>& choices)
    : first_(firstCode), byCode_(static_cast<size_t>(lastCode - firstCode + 1), nullptr) {
  // Reserving space up front keeps choices_ from reallocating while it is filled. Each kChoice
  // part keeps a raw pointer into it.
  choices_.reserve(choices.size());
  for (const ChoiceSrc& src : choices) {
    // ParsePlaceholder treats a lower-case first letter as a sub-table reference. The upper-case
    // letters are the forms, so a name that starts any other way could never be reached.
    if (src.name.empty() || !IsLower(src.name[0])) throw std::logic_error("sub-table names start in lower case");
    Choice choice;
    for (const Option& o : src.options)
      choice.options.emplace_back(cp1252::FromUtf8(o.value), cp1252::FromUtf8(o.text));
    choices_.emplace_back(src.name, std::move(choice));
  }
  rules_.reserve(rules.size());
  for (const RuleSrc& src : rules) {
    Rule rule;
    rule.handler = src.handler;
    for (const RowSrc& r : src.rows) {
      Row row{r.mode, {}, ParseTemplate(r.text)};
      // A test with p 0 is the default TestSrc and means there is no test, so it is not stored.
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
      // When a code is listed by two rules, the later rule's pointer overwrites the earlier one.
      byCode_[static_cast<size_t>(code - firstCode)] = &rules_[i];
    }
  }
}

std::vector<RuleTable::Part> RuleTable::ParseTemplate(std::string_view utf8) const {
  // The whole template is converted before it is split, so literal parts and placeholder arguments
  // are already Windows-1252. For example "Tür {5,2}" becomes the literal "Tür " followed by a
  // field part with p=5 and n=2.
  const std::string text = cp1252::FromUtf8(utf8);
  std::vector<Part> parts;
  std::string literal;
  auto flush = [&] {
    if (!literal.empty()) parts.push_back({Part::Kind::kLiteral, std::move(literal)});
    // The clear is needed because the string was just moved from, and a moved-from string's
    // contents are unspecified.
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
    flush();
    parts.push_back(ParsePlaceholder(std::string_view(text).substr(i + 1, close - i - 1)));
    i = close + 1;
  }
  flush();
  return parts;
}

RuleTable::Part RuleTable::ParsePlaceholder(std::string_view placeholder) const {
  using Kind = Part::Kind;
  if (placeholder.empty()) Malformed("empty placeholder", placeholder);
  Part part{Kind::kField, {}};
  // Sub-table: name@p,n.
  if (IsLower(placeholder[0])) {
    const size_t at = placeholder.find('@');
    if (at == std::string_view::npos) Malformed("sub-table without a field", placeholder);
    const std::string_view name = placeholder.substr(0, at);
    for (const auto& [n, choice] : choices_)
      if (n == name) part.choice = &choice;
    if (part.choice == nullptr) Malformed("unknown sub-table", placeholder);
    // A sub-table needs an explicit length. "farbe@20,2" parses, but "farbe@20" leaves n at -1 and
    // is rejected.
    if (!ParsePosition(placeholder.substr(at + 1), part.p, part.n) || part.n < 0) Malformed("bad field", placeholder);
    part.kind = Kind::kChoice;
    return part;
  }
  // Field or number: p,n.
  if (placeholder[0] == '#' || (placeholder[0] >= '0' && placeholder[0] <= '9')) {
    if (placeholder[0] == '#') {
      part.kind = Kind::kNumber;
      placeholder.remove_prefix(1);
    }
    if (!ParsePosition(placeholder, part.p, part.n) || part.n < 0) Malformed("bad field", placeholder);
    return part;
  }
  // A form: letter, position, and for some forms ":" and a literal.
  const char letter = placeholder[0];
  std::string_view head = placeholder.substr(1);
  std::string_view arg;
  bool hasArg = false;
  // A colon splits the position from a literal argument. For example "K40: Karte " gives head "40"
  // and arg " Karte ".
  if (const size_t colon = head.find(':'); colon != std::string_view::npos) {
    arg = head.substr(colon + 1);
    head = head.substr(0, colon);
    hasArg = true;
  }
  if (!ParsePosition(head, part.p, part.n)) Malformed("bad position", placeholder);
  bool takesArg = false;
  bool takesSecond = false;
  bool needsSecond = false;
  switch (letter) {
    case 'N':
      part.kind = Kind::kName;
      takesArg = true;
      break;
    case 'L':
      part.kind = Kind::kListName;
      break;
    case 'K':
    case 'H':
      part.kind = letter == 'K' ? Kind::kCard : Kind::kHideableCard;
      // When no colon is given, the card separator defaults to " / Karte ".
      part.literal = hasArg ? std::string(arg) : std::string(" / Karte ");
      takesArg = true;
      break;
    case 'P':
      part.kind = Kind::kPayload;
      break;
    case 'M':
      part.kind = Kind::kModel;
      // "M40" becomes p=40 with output 30. The comma check below uses head rather than n, so this
      // default does not count as a written second number.
      if (part.n < 0) part.n = kDefaultModelOutput;
      takesSecond = true;
      break;
    case 'S':
    case 'F':
      part.kind = letter == 'S' ? Kind::kStatus : Kind::kFlags;
      // S and F need a second number, the first group. "S50,3" reads groups 3 and up from [50,12],
      // and "S50" is rejected.
      takesSecond = needsSecond = true;
      break;
    default:
      Malformed("unknown form", placeholder);
  }
  if (hasArg && !takesArg) Malformed("literal after a form that takes none", placeholder);
  // For N the argument is the prefix written before a non-empty name. When there is no colon, the
  // prefix is empty.
  if (part.kind == Kind::kName) part.literal = std::string(arg);
  const bool hasSecond = head.find(',') != std::string_view::npos;
  if ((hasSecond && !takesSecond) || (needsSecond && !hasSecond)) Malformed("bad position", placeholder);
  return part;
}

// The tail is a view into the line that logically ends `out`. Whatever is appended here must land
// after it.
void RuleTable::Render(EntryDecoder& d, const std::vector<Part>& parts, std::string& out, std::string_view& tail) {
  // An added row goes after the tail: the tail becomes text first.
  if (!parts.empty() && !tail.empty()) {
    out += tail;
    tail = {};
  }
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
      case Part::Kind::kName: {
        const std::string name = d.NamePart(part.p);
        if (name.empty()) break;
        out += part.literal;
        out += name;
        break;
      }
      case Part::Kind::kListName:
        AppendListName(d, part.p, out);
        break;
      case Part::Kind::kHideableCard:
        // When HideCardNumber is 1 the hideable card writes nothing. Otherwise it behaves exactly
        // like kCard.
        if (d.HideCardNumber == 1) break;
        [[fallthrough]];
      case Part::Kind::kCard:
        AppendCard(d, part.literal, part.p, out);
        break;
      case Part::Kind::kPayload:
        // A payload that ends the text stays in the line: it may run to
        // megabytes.
        if (&part == &parts.back())
          tail = d.PayloadView(part.p);
        else
          out += d.PayloadView(part.p);
        break;
      case Part::Kind::kModel:
        out += d.ModelOutputText(part.p, part.n);
        break;
      case Part::Kind::kStatus:
        out += d.GroupStatusForm(part.p, part.n);
        break;
      case Part::Kind::kFlags:
        out += d.GroupFlagForm(part.p, part.n);
        break;
      case Part::Kind::kChoice: {
        const std::string_view value = d.F(part.p, part.n);
        // The first option whose value equals the whole field wins. When no option matches,
        // nothing is appended.
        for (const auto& [v, text] : part.choice->options) {
          if (v == value) {
            out += text;
            break;
          }
        }
        break;
      }
    }
  }
}

bool RuleTable::Apply(EntryDecoder& d, std::string& text) const {
  // Codes below first_ give a negative index, and codes past the table give one beyond byCode_.
  // Both mean the code has no rule here.
  const int index = d.CurrentEventCode - first_;
  if (index < 0 || static_cast<size_t>(index) >= byCode_.size()) return false;
  const Rule* rule = byCode_[static_cast<size_t>(index)];
  if (rule == nullptr) return false;
  std::string_view& tail = d.TailOf(text);
  for (const Row& row : rule->rows) {
    bool match = true;
    for (const Test& t : row.tests) {
      // A test fails when its comparison result equals negate. An Eq test whose field differs
      // fails, and an Ne test whose field equals the value fails.
      if ((d.F(t.p, t.n) == t.value) == t.negate) {
        match = false;
        break;
      }
    }
    if (!match) continue;
    // A set row drops both the text and any tail from earlier rows. A later matching set row
    // therefore replaces the whole text, including a payload view.
    if (row.mode == Mode::kSet) {
      text.clear();
      tail = {};
    }
    Render(d, row.parts, text, tail);
  }
  if (rule->handler != nullptr) {
    // A handler works on the whole text.
    if (!tail.empty()) {
      text += tail;
      tail = {};
    }
    rule->handler(d, text);
  }
  return true;
}

}  // namespace decoding::rowrules
