#pragma once
// The entry list: which lines of the log are listed (newest first, the
// header and the entries hidden by the settings dropped), the layout check
// of a listed line, the texts of one grid row and the entry-count text.

#include <QString>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "decoding/decoder.h"
#include "workbench/core/linelist.h"
#include "workbench/core/settings.h"

namespace entrylist {

// The grid shows at most this many rows.
inline constexpr int kMaxGridRows = 100000;

// Fills `out` from the first `rawCount` lines of `raw`, last line first.
// Drops every line whose first three characters are "997" and those that
// the settings "Syn", "Status", "StAus", "UeSwitch", "Sisi_1" to "Sisi_4"
// and "Bedienterm" hide; returns how many were dropped for "Syn", "Status",
// "StAus" and "Bedienterm" (each line counted once).
int32_t BuildEntryList(const LineList& raw, int64_t rawCount, const ProgramSettings& settings, LineList& out);

// Reverses the order of the lines.
void ReverseLines(LineList& lines);

// The layout check of a listed line: "." at 6 and 9, ":" at 16 and 19, and
// the joined digits of the date, of the time and of program, "Tu" and
// second each a decimal number not above 99999999.
bool PassesLayoutCheck(std::string_view line);

// The event code the grid decodes a line with: [1,3] as a number (9999 when
// it is none), 9998 when `checkLayout` is set and the line fails the check.
int32_t GridEventCode(std::string_view line, bool checkLayout);

// The nine texts of a grid row (Windows-1252), column 0 the row number
// (counted from 1).
using RowTexts = std::array<std::string, 9>;
// The ends of the nine texts that run to the line's end (the information
// texts of codes 504, 508 and 522): views of the line that follow the
// texts, empty for the others. A cell's whole text is its text and its tail.
using RowTails = std::array<std::string_view, 9>;

// Decodes one row as the grid fill does: code, layout check, the fields of
// the line and the three decoders in their order; a row with a marker code
// shows only its number and the event name, every other cell a blank. A
// text that runs to the line's end stays in the line: its end goes into
// `tails`, which stay valid as long as the line.
void DecodeRow(decoding::EntryDecoder& decoder, std::string_view line, int row, bool checkLayout, RowTexts& out,
               RowTails& tails);
// The same with the whole texts in `out` (the tails copied in).
void DecodeRow(decoding::EntryDecoder& decoder, std::string_view line, int row, bool checkLayout, RowTexts& out);

// The most characters of one text that a cell, a printed cell or a box
// shows; a longer text shows this many and then "…". The whole text stays in
// the lines, for copying and saving.
inline constexpr size_t kMaxShownChars = 1000;

// Windows-1252 bytes as shown: at most kMaxShownChars characters, then "…"
// when there were more.
QString ShownText(std::string_view bytes);
// The same into `text`, reusing its storage when nobody else holds it; the
// bytes are `bytes` followed by `tail`.
void AssignShownText(QString& text, std::string_view bytes, std::string_view tail = {});

// "N Einträge", or "N Einträge + H ausgebl." when H lines were hidden.
QString EntryCountText(int64_t listed, int32_t hidden);

}  // namespace entrylist
