/*
 * Builds the listed lines from the log, checks a line's layout, decodes one grid row and turns
 * Windows-1252 bytes into the text a cell shows. BuildEntryList walks the log from its last line
 * to its first and appends views that share the log's storage, skipping "997" lines and any line
 * the settings hide. DecodeRow takes its code from GridEventCode, runs the decoder on the line and
 * only then reads the decoder's texts into the nine cells. A text that runs to the line's end is
 * kept as a tail view. AssignShownText caps text and tail together at kMaxShownChars.
 */
#include "workbench/core/entrylist.h"

#include <algorithm>

#include "platform/core/bytes.h"
#include "platform/core/cp1252.h"

namespace entrylist {
namespace {

// Which of the suppressing settings hides a line, by its first three
// characters. Returns 0 (kept), 1 (hidden, counted) or 2 (hidden, not
// counted).
int HiddenBy(std::string_view code, const ProgramSettings& s) {
  // A code of any other length is never hidden.
  if (code.size() != 3) return 0;
  const auto is = [code](std::initializer_list<std::string_view> codes) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
  };
  if (s.HideGreenWaveInputs == 1 && code == "163") return 1;
  if (s.HidePreFaultStatus == 1 && code == "030") return 1;
  if (s.HideFailureStatus == 1 && code == "025") return 1;
  // The codes checked here are all different, so at most one setting matches. A 2 hides the line
  // but leaves it out of the count that BuildEntryList returns.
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
  // Lets BuildEntryList skip the per-line lookup when no suppressing setting is 1.
  return s.HideGreenWaveInputs == 1 || s.HidePreFaultStatus == 1 || s.HideFailureStatus == 1 ||
         s.HideMonitorSwitching == 1 || s.HideLampTestCardLogic == 1 || s.HideLampTestGroupLogic == 1 ||
         s.HideLampTestSkippedChecks == 1 || s.HideLampTestUncheckedMonitors == 1 || s.HideTerminalEntries == 1;
}

// A joined digit run of the layout check: a number not above 99999999 (a
// text that is no number counts as 100000000).
bool SmallNumber(std::string_view line, std::initializer_list<std::pair<int, int>> parts) {
  // The callers' parts add up to at most eight characters.
  char joined[16];
  size_t n = 0;
  for (const auto& [p, len] : parts) {
    const std::string_view f = bytes::FieldView(line, p, len);
    for (char c : f) joined[n++] = c;
  }
  // A text that is no number gets the default 100000000, which fails the bound. The date digits
  // "01", "02", "2023" join to "01022023", which passes.
  return bytes::ToInt64Def(std::string_view(joined, n), 100000000) <= 99999999;
}

}  // namespace

int32_t BuildEntryList(const LineList& raw, int64_t rawCount, const ProgramSettings& settings, LineList& out) {
  // The listed lines point into the log's storage: no byte is copied.
  out.ClearAndShareStorage(raw);
  // A negative count lists nothing, and a count past the log lists every line.
  const int64_t count = std::clamp<int64_t>(rawCount, 0, static_cast<int64_t>(raw.size()));
  // At most every line of the log, so the list never grows while it is built.
  out.reserve(static_cast<size_t>(count), 0);
  const bool suppress = AnySuppression(settings);
  int32_t hidden = 0;
  for (int64_t n = count - 1; n >= 0; --n) {
    const std::string_view line = raw[static_cast<size_t>(n)];
    const std::string_view code = bytes::FieldView(line, 1, 3);
    // "997" lines are dropped whatever the settings say, and they are never counted.
    if (code == "997") continue;
    if (suppress) {
      const int by = HiddenBy(code, settings);
      // Only a 1 adds to the count; a 2 is dropped silently.
      if (by == 1) ++hidden;
      if (by != 0) continue;
    }
    out.push_back(line);
  }
  return hidden;
}

void ReverseLines(LineList& lines) { lines.Reverse(); }

bool PassesLayoutCheck(std::string_view line) {
  const auto at = [line](int p) { return bytes::CharAt(line, p); };
  // Any line shorter than 19 fails before a position is read.
  if (line.size() < 19 || at(6) != '.' || at(9) != '.' || at(16) != ':' || at(19) != ':') return false;
  return SmallNumber(line, {{4, 2}, {7, 2}, {10, 4}}) && SmallNumber(line, {{14, 2}, {17, 2}, {20, 2}}) &&
         SmallNumber(line, {{22, 2}, {24, 3}, {27, 3}});
}

int32_t GridEventCode(std::string_view line, bool checkLayout) {
  // With the check off, a badly laid-out line is decoded by its own code.
  if (checkLayout && !PassesLayoutCheck(line)) return decoding::kCodeBadLayout;
  return decoding::EventCodeOf(line);
}

void DecodeRow(decoding::EntryDecoder& decoder, std::string_view line, int row, bool checkLayout, RowTexts& out,
               RowTails& tails) {
  const int32_t code = GridEventCode(line, checkLayout);
  out[0] = std::to_string(row);
  // Cleared so that no view from an earlier row stays in columns without a tail.
  tails = RowTails{};
  // Must run before the texts below are read, because EventText and the InfoTexts come from this
  // call.
  decoder.DecodeRow(line, code);
  // Marker rows show only the event name, with a single blank in every other cell.
  if (code == decoding::kCodeNotANumber || code == decoding::kCodeBadLayout) {
    for (size_t c = 1; c < out.size(); ++c) out[c].assign(1, ' ');
    out[3] = decoder.EventText;
    return;
  }
  const auto cut = [line](std::string& cell, int p, int n) { cell.assign(bytes::FieldView(line, p, n)); };
  cut(out[1], 4, 10);
  cut(out[2], 14, 8);
  out[3] = decoder.EventText;
  out[4].assign(1, ' ');
  out[4].append(bytes::FieldView(line, 22, 2));
  cut(out[5], 24, 3);
  // For code 191 the seconds are read at 30, not 27.
  cut(out[6], code == 191 ? 30 : 27, 3);
  out[7] = decoder.InfoText1;
  out[8] = decoder.InfoText2;
  // Only the two information columns ever get a tail.
  tails[7] = decoder.InfoTail1;
  tails[8] = decoder.InfoTail2;
}

void DecodeRow(decoding::EntryDecoder& decoder, std::string_view line, int row, bool checkLayout, RowTexts& out) {
  RowTails tails;
  DecodeRow(decoder, line, row, checkLayout, out, tails);
  // Joins each tail onto its text, for callers that keep the texts past the line's life.
  for (size_t c = 0; c < out.size(); ++c) out[c].append(tails[c]);
}

void AssignShownText(QString& text, std::string_view bytes, std::string_view tail) {
  // Only the bytes shown are looked at: the tail may run to megabytes.
  const bool cut =
      bytes.size() > kMaxShownChars || tail.size() > kMaxShownChars - std::min(bytes.size(), kMaxShownChars);
  if (bytes.size() > kMaxShownChars) bytes = bytes.substr(0, kMaxShownChars);
  tail = tail.substr(0, kMaxShownChars - bytes.size());
  // Sized exactly, then filled through data(), one QChar per byte, plus one slot for the ellipsis.
  text.resize(static_cast<qsizetype>(bytes.size() + tail.size() + (cut ? 1 : 0)));
  QChar* d = text.data();
  for (const std::string_view piece : {bytes, tail}) {
    for (const char c : piece) {
      const auto b = static_cast<unsigned char>(c);
      *d++ = QChar(b < 0x80 ? static_cast<char16_t>(b) : cp1252::ToUnicode(b));
    }
  }
  // U+2026 fills the slot reserved for it.
  if (cut) *d = QChar(0x2026);
}

QString ShownText(std::string_view bytes) {
  QString text;
  AssignShownText(text, bytes);
  return text;
}

QString EntryCountText(int64_t listed, int32_t hidden) {
  QString text = QString::number(listed) + QStringLiteral(" Einträge");
  // The hidden part appears only when lines were hidden.
  if (hidden != 0) text += QStringLiteral(" + ") + QString::number(hidden) + QStringLiteral(" ausgebl.");
  return text;
}

}  // namespace entrylist
