#include "workbench/core/entrylist.h"

#include <algorithm>

#include "platform/core/bytes.h"

namespace entrylist {
namespace {

// Which of the suppressing settings hides a line, by its first three
// characters. Returns 0 (kept), 1 (hidden, counted) or 2 (hidden, not
// counted).
int HiddenBy(std::string_view code, const ProgramSettings& s) {
  if (code.size() != 3) return 0;
  const auto is = [code](std::initializer_list<std::string_view> codes) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
  };
  if (s.HideGreenWaveInputs == 1 && code == "163") return 1;
  if (s.HidePreFaultStatus == 1 && code == "030") return 1;
  if (s.HideFailureStatus == 1 && code == "025") return 1;
  if (s.HideMonitorSwitching == 1 && is({"159", "160", "177", "178"})) return 2;
  if (s.HideLampTestCardLogic == 1 && code == "116") return 2;
  if (s.HideLampTestGroupLogic == 1 && code == "117") return 2;
  if (s.HideLampTestSkippedChecks == 1 && code == "118") return 2;
  if (s.HideLampTestUncheckedMonitors == 1 && code == "119") return 2;
  if (s.HideTerminalEntries == 1 &&
      is({"244", "245", "246", "247", "248", "501", "502", "503", "504", "505", "506", "507"}))
    return 1;
  return 0;
}

bool AnySuppression(const ProgramSettings& s) {
  return s.HideGreenWaveInputs == 1 || s.HidePreFaultStatus == 1 || s.HideFailureStatus == 1 ||
         s.HideMonitorSwitching == 1 || s.HideLampTestCardLogic == 1 || s.HideLampTestGroupLogic == 1 ||
         s.HideLampTestSkippedChecks == 1 || s.HideLampTestUncheckedMonitors == 1 || s.HideTerminalEntries == 1;
}

// A joined digit run of the layout check: a number not above 99999999.
bool SmallNumber(const std::string& joined) { return bytes::ToInt64Def(joined, 100000000) <= 99999999; }

}  // namespace

int32_t BuildEntryList(const LineList& raw, int64_t rawCount, const ProgramSettings& settings, LineList& out) {
  out.clear();
  const int64_t count = std::clamp<int64_t>(rawCount, 0, static_cast<int64_t>(raw.size()));
  out.reserve(static_cast<size_t>(count));
  const bool suppress = AnySuppression(settings);
  int32_t hidden = 0;
  for (int64_t n = count - 1; n >= 0; --n) {
    const std::string& line = raw[static_cast<size_t>(n)];
    const std::string_view code = bytes::FieldView(line, 1, 3);
    if (code == "997") continue;
    if (suppress) {
      const int by = HiddenBy(code, settings);
      if (by == 1) ++hidden;
      if (by != 0) continue;
    }
    out.push_back(line);
  }
  return hidden;
}

void ReverseLines(LineList& lines) { std::reverse(lines.begin(), lines.end()); }

bool PassesLayoutCheck(std::string_view line) {
  const auto at = [line](int p) { return bytes::CharAt(line, p); };
  if (line.size() < 19 || at(6) != '.' || at(9) != '.' || at(16) != ':' || at(19) != ':') return false;
  const auto join = [line](std::initializer_list<std::pair<int, int>> parts) {
    std::string s;
    for (const auto& [p, n] : parts) s += bytes::FieldView(line, p, n);
    return s;
  };
  return SmallNumber(join({{4, 2}, {7, 2}, {10, 4}})) && SmallNumber(join({{14, 2}, {17, 2}, {20, 2}})) &&
         SmallNumber(join({{22, 2}, {24, 3}, {27, 3}}));
}

int32_t GridEventCode(std::string_view line, bool checkLayout) {
  if (checkLayout && !PassesLayoutCheck(line)) return decoding::kCodeBadLayout;
  return decoding::EventCodeOf(line);
}

void DecodeRow(decoding::EntryDecoder& decoder, std::string_view line, int row, bool checkLayout, RowTexts& out) {
  const int32_t code = GridEventCode(line, checkLayout);
  out[0] = std::to_string(row);
  decoder.DecodeRow(line, code);
  if (code == decoding::kCodeNotANumber || code == decoding::kCodeBadLayout) {
    for (size_t c = 1; c < out.size(); ++c) out[c] = " ";
    out[3] = decoder.EventText;
    return;
  }
  const auto cut = [line](int p, int n) { return std::string(bytes::FieldView(line, p, n)); };
  out[1] = cut(4, 10);
  out[2] = cut(14, 8);
  out[3] = decoder.EventText;
  out[4] = " " + cut(22, 2);
  out[5] = cut(24, 3);
  out[6] = code == 191 ? cut(30, 3) : cut(27, 3);
  out[7] = decoder.InfoText1;
  out[8] = decoder.InfoText2;
}

QString EntryCountText(int64_t listed, int32_t hidden) {
  QString text = QString::number(listed) + QStringLiteral(" Einträge");
  if (hidden != 0) text += QStringLiteral(" + ") + QString::number(hidden) + QStringLiteral(" ausgebl.");
  return text;
}

}  // namespace entrylist
