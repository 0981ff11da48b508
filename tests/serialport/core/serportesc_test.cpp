// Escape codes: parsing received sequences and generating sent ones.
#include "serialport/core/serportesc.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Feeds every character; returns the answer to the last one. `answers`
// receives every answer in order.
TEscapeResult Feed(TEscapeCodes& codes, const std::string& text, std::vector<TEscapeResult>* answers = nullptr) {
  // With an empty text no character is processed, so the result is erPending and the parser is
  // left untouched.
  TEscapeResult last = erPending;
  for (char c : text) {
    last = codes.ProcessChar(c);
    if (answers) answers->push_back(last);
  }
  return last;
}

// One received sequence, with the code and the parameter strings the parser must report once its
// last character arrives.
struct ParseCase {
  const char* input;  // ESC written as \033
  TEscapeCode code;
  TEscapeParams params;
};

// Params is cleared first so that the comparison shows only what this sequence produced; the other
// checks then read the parser's public state after the last character.
void CheckParse(TEscapeCodes& codes, const ParseCase& c) {
  // The leading ESC is cut off so that a failure names the case by printable text, e.g. "[5;10H"
  // for "\033[5;10H".
  SCOPED_TRACE(std::string(c.input).substr(1));
  codes.Params.clear();
  std::vector<TEscapeResult> answers;
  const TEscapeResult last = Feed(codes, c.input, &answers);
  // ASSERT rather than EXPECT: if the sequence never completes, Code, Params and Data say nothing
  // about this case.
  ASSERT_EQ(last, erCodeComplete);
  // The condition i + 1 < size leaves out the last answer, which was already checked as
  // erCodeComplete; every earlier character must only be pending.
  for (size_t i = 0; i + 1 < answers.size(); ++i) EXPECT_EQ(answers[i], erPending) << "character " << i;
  EXPECT_EQ(codes.Code, c.code);
  EXPECT_EQ(codes.Params, c.params);
  // Data is every character after ESC up to and including the final one, so "\033[2J" leaves
  // "[2J".
  EXPECT_EQ(codes.Data, std::string(c.input).substr(1)) << "the text after ESC";
}

// The expected lists show how parameters are stored: split at ';', a "?" kept in front ("?1"), and
// an empty parameter's ';' kept at the front of the next one ("[5;;7m" gives "5" and ";7"). For J,
// K, g and n the number that picks the code is not kept in Params; for A, c, h, l and m it is.
TEST(EscapeCodesVT100, ParsesSequences) {
  const ParseCase cases[] = {
      {"\033[5;10H", ecCursorHome, {"5", "10"}},
      {"\033[H", ecCursorHome, {}},
      {"\033[3A", ecCursorUp, {"3"}},
      {"\033[B", ecCursorDown, {}},
      {"\033[12C", ecCursorRight, {"12"}},
      {"\033[D", ecCursorLeft, {}},
      {"\033[7;9f", ecCursorMove, {"7", "9"}},
      {"\033[24;80R", ecCursorReport, {"24", "80"}},
      {"\033[2J", ecEraseScreen, {}},
      {"\033[J", ecEraseToScreenEnd, {}},
      {"\033[0J", ecEraseToScreenEnd, {}},
      {"\033[1J", ecUnknown, {}},
      {"\033[K", ecEraseToLineEnd, {}},
      {"\033[2K", ecEraseLine, {}},
      {"\033[1K", ecUnknown, {}},
      {"\033[g", ecTabClear, {}},
      {"\033[0g", ecTabClear, {}},
      {"\033[3g", ecTabClearAll, {}},
      {"\033[0n", ecStatusReportOk, {}},
      {"\033[3n", ecStatusReportFault, {}},
      {"\033[5n", ecStatusQuery, {}},
      {"\033[6n", ecCursorQuery, {}},
      {"\033[n", ecUnknown, {}},
      {"\033[7n", ecUnknown, {}},
      {"\033[c", ecIdentifyQuery, {}},
      {"\033[0c", ecIdentifyQuery, {"0"}},
      {"\033[1c", ecUnknown, {"1"}},
      {"\033[?1;2c", ecIdentifyReply, {"?1", "2"}},
      {"\033[?2;2c", ecUnknown, {"?2", "2"}},
      {"\033[?3h", ecModeSet, {"?3"}},
      {"\033[?1l", ecModeReset, {"?1"}},
      {"\033[0;1;4m", ecAttributes, {"0", "1", "4"}},
      {"\033[m", ecAttributes, {}},
      {"\033[s", ecSaveCursor, {}},
      {"\033[u", ecRestoreCursor, {}},
      {"\033[5z", ecUnknown, {"5"}},
      {"\033[;5m", ecAttributes, {";5"}},
      {"\033[5;;7m", ecAttributes, {"5", ";7"}},
      {"\0337", ecSaveCursorAttr, {}},
      {"\0338", ecRestoreCursorAttr, {}},
      {"\033H", ecTabSet, {}},
      {"\033c", ecTerminalReset, {}},
      {"\033q", ecUnknown, {}},
      {"\033#8", ecAlignmentTest, {}},
      {"\033#3", ecUnknown, {}},
      {"\033OA", ecAppCursorUp, {}},
      {"\033OB", ecAppCursorDown, {}},
      {"\033OC", ecAppCursorRight, {}},
      {"\033OD", ecAppCursorLeft, {}},
      {"\033Ox", ecUnknown, {}},
      {"\033[1\033m", ecAttributes, {"1\033"}},  // an ESC inside the sequence is a character of it
      // An intermediate character (space to "/") after ESC waits for the
      // final character and ends with it: character-set selection and the
      // like are one unknown sequence, nothing of it is text.
      {"\033(B", ecUnknown, {}},
      {"\033)0", ecUnknown, {}},
      {"\033*A", ecUnknown, {}},
      {"\033+<", ecUnknown, {}},
      {"\033%G", ecUnknown, {}},
      {"\033 F", ecUnknown, {}},
      {"\033#6", ecUnknown, {}},
      {"\033(#B", ecUnknown, {}},  // intermediates pile up until the final character
  };
  // One parser serves every case, so each case also checks that the sequence before it, once
  // complete, left nothing that changes the next parse.
  TEscapeCodesVT100 codes;
  for (const ParseCase& c : cases) CheckParse(codes, c);
}

// After ESC Y the next two bytes are the position, each byte minus 31: "$" is 36, giving 5, ")" is
// 41, giving 10, and a space (32) gives 1. ESC [ has no meaning here and ends at once as
// ecUnknown.
TEST(EscapeCodesVT52, ParsesSequences) {
  const ParseCase cases[] = {
      {"\033A", ecCursorUp, {}},
      {"\033B", ecCursorDown, {}},
      {"\033C", ecCursorRight, {}},
      {"\033D", ecCursorLeft, {}},
      {"\033H", ecCursorHome, {}},
      {"\033I", ecReverseLineFeed, {}},
      {"\033J", ecEraseToScreenEnd, {}},
      {"\033K", ecEraseToLineEnd, {}},
      {"\033Z", ecIdentifyQuery, {}},
      {"\033/Z", ecIdentifyReply, {}},
      {"\033/K", ecUnknown, {}},
      {"\033Y$)", ecCursorMove, {"5", "10"}},  // codes 36 and 41
      {"\033Y  ", ecCursorMove, {"1", "1"}},
      {"\033[", ecUnknown, {}},
      {"\033x", ecUnknown, {}},
  };
  TEscapeCodesVT52 codes;
  for (const ParseCase& c : cases) CheckParse(codes, c);
}

// Both dialects are checked for pass-through of control bytes, NUL, DEL and bytes above 127, and
// for sequences split across separate feeds.
TEST(EscapeCodes, PlainCharactersPassAndSequencesSpanCalls) {
  for (int dialect = 0; dialect < 2; ++dialect) {
    std::unique_ptr<TEscapeCodes> codes;
    if (dialect == 0)
      codes = std::make_unique<TEscapeCodesVT100>();
    else
      codes = std::make_unique<TEscapeCodesVT52>();
    SCOPED_TRACE(dialect == 0 ? "VT100" : "VT52");
    // The values above 127 become negative when char is signed; both sides of the check go through
    // the same cast, so they still compare equal.
    for (int ch : {int{'A'}, int{'\r'}, int{'\n'}, 0, 127, 0xE4, 0xFF}) {
      EXPECT_EQ(codes->ProcessChar(static_cast<char>(ch)), erPlainChar) << ch;
      EXPECT_EQ(codes->Character, static_cast<char>(ch));
    }
    // A sequence split over several feeds, plain text after it.
    const std::string sequence = dialect == 0 ? "\033[10C" : "\033Y$)";
    // Only "\033[" or "\033Y" is fed here; the parser must keep its place until the rest arrives
    // in the next feed.
    EXPECT_EQ(Feed(*codes, sequence.substr(0, 2)), erPending);
    EXPECT_EQ(Feed(*codes, sequence.substr(2)), erCodeComplete);
    EXPECT_EQ(codes->ProcessChar('x'), erPlainChar);
    // The plain 'x' does not clear Data, so the last complete sequence can still be read after
    // plain text.
    EXPECT_EQ(codes->Data, sequence.substr(1)) << "Data is kept until the next ESC";
  }
}

// While a bracket sequence waits for its final letter, both InSequence and InExtSequence hold; the
// final letter clears both.
TEST(EscapeCodesVT100, ExtendedSequenceWaitsForItsLetterUpToALimit) {
  TEscapeCodesVT100 codes;
  EXPECT_EQ(Feed(codes, "\033[1;22;333;"), erPending);
  EXPECT_TRUE(codes.InSequence);
  EXPECT_TRUE(codes.InExtSequence);
  EXPECT_EQ(Feed(codes, "4444;5"), erPending);
  EXPECT_EQ(codes.ProcessChar('m'), erCodeComplete);
  EXPECT_FALSE(codes.InSequence);
  EXPECT_FALSE(codes.InExtSequence);
  // Parameters of any length are kept as written, in order of arrival.
  const TEscapeParams expected = {"1", "22", "333", "4444", "5"};
  EXPECT_EQ(codes.Params, expected);

  // Without a final letter the sequence ends as unknown at the limit, and
  // the next character is plain text again.
  codes.Params.clear();
  // ESC, '[' and kMaxSequence − 2 digits make kMaxSequence characters, all still pending; the next
  // character is the one the limit ends as ecUnknown.
  std::string endless = "\033[" + std::string(TEscapeCodes::kMaxSequence - 2, '1');
  EXPECT_EQ(Feed(codes, endless), erPending);
  EXPECT_EQ(codes.ProcessChar('1'), erCodeComplete);
  EXPECT_EQ(codes.Code, ecUnknown);
  // 'A' would be a final letter inside a sequence; erPlainChar shows that the parser has left it.
  EXPECT_EQ(codes.ProcessChar('A'), erPlainChar);
}

// GetParam counts from 1 and gives 1 for position 0, for a position past the end, for a null list
// and for text that is not a whole int32 value: "" , "12x", "?1" and "99999999999" (beyond int32)
// all read as 1, while a sign is accepted ("-3", "+7").
TEST(EscapeCodes, GetParamReadsIntegersWithOneAsDefault) {
  const TEscapeParams two = {"5", "?1"};
  const TEscapeParams odd = {"-3", "+7", "", "12x", "99999999999"};
  struct Case {
    int n;
    const TEscapeParams* list;
    int32_t expected;
  };
  const Case cases[] = {
      {1, &two, 5},  {2, &two, 1}, {3, &two, 1}, {0, &two, 1}, {1, nullptr, 1},
      {1, &odd, -3}, {2, &odd, 7}, {3, &odd, 1}, {4, &odd, 1}, {5, &odd, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(TEscapeCodes::GetParam(c.n, c.list), c.expected) << c.n;
}

// The values a VT100 host means by its parameters: an empty parameter
// (before, between or after semicolons) is a parameter of its own that
// reads as the given default, however the parser has stored it.
TEST(EscapeCodesVT100, ParamValuesReadEmptyParametersAsTheDefault) {
  struct Case {
    const char* sequence;  // what the host sent, ESC left out
    std::vector<int32_t> values;
  };
  constexpr int32_t E = -1;  // the default asked for, so that it shows
  // The stored ";7" counts as two parameters, an empty one and 7; "[;m" has two empty ones; "[m"
  // has none, so no default is added; "[0C" keeps its explicit 0.
  const Case cases[] = {
      {"[m", {}},      {"[5;10H", {5, 10}}, {"[;7m", {E, 7}},      {"[;4m", {E, 4}},          {"[;0m", {E, 0}},
      {"[;m", {E, E}}, {"[;5H", {E, 5}},    {"[1;;7m", {1, E, 7}}, {"[5;;;7m", {5, E, E, 7}}, {"[;;4m", {E, E, 4}},
      {"[0C", {0}},    {"[?;3=m", {1, 1}},  // no integer: 1, as GetParam reads it
  };
  TEscapeCodesVT100 codes;
  for (const Case& c : cases) {
    codes.Params.clear();
    ASSERT_EQ(Feed(codes, std::string("\033") + c.sequence), erCodeComplete) << c.sequence;
    EXPECT_EQ(TEscapeCodes::ParamValues(&codes.Params, E), c.values) << c.sequence;
  }
  // A null list yields no values at all, not a default.
  EXPECT_TRUE(TEscapeCodes::ParamValues(nullptr, E).empty());
}

// An empty string means the dialect has no sequence for that code. Where parameters are not part
// of the sequence they are dropped: the VT100 attributes and modes are sent bare, the VT52 reply
// ignores "2". The VT52 move adds 31 to each value, the reverse of its parser.
TEST(EscapeCodes, GeneratesSequences) {
  struct Case {
    TEscapeCode code;
    TEscapeParams params;
    const char* vt52;
    const char* vt100;
  };
  const Case cases[] = {
      {ecCursorUp, {}, "\033A", "\033[A"},
      {ecCursorDown, {}, "\033B", "\033[B"},
      {ecCursorLeft, {}, "\033D", "\033[D"},
      {ecCursorRight, {}, "\033C", "\033[C"},
      {ecCursorHome, {}, "\033H", "\033[H"},
      {ecCursorMove, {"5", "10"}, "\033Y$)", "\033[5;10f"},
      {ecCursorMove, {}, "\033Y  ", "\033[1;1f"},
      {ecReverseLineFeed, {}, "\033I", ""},
      {ecAppCursorLeft, {}, "", "\033OD"},
      {ecAppCursorRight, {}, "", "\033OC"},
      {ecAppCursorUp, {}, "", "\033OA"},
      {ecAppCursorDown, {}, "", "\033OB"},
      {ecEraseToLineEnd, {}, "\033K", "\033[K"},
      {ecEraseToScreenEnd, {}, "\033J", "\033[J"},
      {ecEraseLine, {}, "", "\033[2K"},
      {ecEraseScreen, {}, "", "\033[2J"},
      {ecTabSet, {}, "", "\033H"},
      {ecTabClear, {}, "", "\033[g"},
      {ecTabClearAll, {}, "", "\033[3g"},
      {ecIdentifyQuery, {}, "\033Z", "\033[c"},
      {ecIdentifyReply, {"2"}, "\033/Z", "\033[?1;2c"},
      {ecStatusQuery, {}, "", "\033[5n"},
      {ecStatusReportOk, {}, "", "\033[0n"},
      {ecStatusReportFault, {}, "", "\033[3n"},
      {ecCursorQuery, {}, "", "\033[6n"},
      {ecCursorReport, {"2", "3"}, "", "\033[2;3R"},
      {ecAttributes, {"1"}, "", "\033[m"},
      {ecModeSet, {"?1"}, "", "\033[h"},
      {ecModeReset, {"?1"}, "", "\033[l"},
      {ecTerminalReset, {}, "", "\033c"},
      {ecSaveCursorAttr, {}, "", "\0337"},
      {ecRestoreCursorAttr, {}, "", "\0338"},
      {ecSaveCursor, {}, "", "\033[s"},
      {ecRestoreCursor, {}, "", "\033[u"},
      {ecAlignmentTest, {}, "", "\033#8"},
      {ecUnknown, {}, "", ""},
      {ecIncomplete, {}, "", ""},
  };
  TEscapeCodesVT52 vt52;
  TEscapeCodesVT100 vt100;
  for (const Case& c : cases) {
    EXPECT_EQ(vt52.EscCodeToStr(c.code, &c.params), c.vt52) << c.code;
    EXPECT_EQ(vt100.EscCodeToStr(c.code, &c.params), c.vt100) << c.code;
  }
  // Without a list, GetParam's default of 1 fills both the row and the column.
  EXPECT_EQ(vt100.EscCodeToStr(ecCursorReport, nullptr), "\033[1;1R") << "no list: every parameter is 1";

  // What the VT52 generator sends, its parser reads back.
  const TEscapeParams position = {"5", "10"};
  vt52.Params.clear();
  // Feeding the generated "\033Y$)" back must give the same code and the same two parameter
  // strings.
  EXPECT_EQ(Feed(vt52, vt52.EscCodeToStr(ecCursorMove, &position)), erCodeComplete);
  EXPECT_EQ(vt52.Code, ecCursorMove);
  EXPECT_EQ(vt52.Params, position);
}

}  // namespace
