// Value names of the port settings, switch and character texts.
#include "serialport/core/portnames.h"

#include <gtest/gtest.h>

namespace {

// Every name converts to its own position and back, in any letter case.
template <typename E>
void ExpectRoundTrip(const std::vector<std::string>& names, std::string (*toStr)(E), E (*fromStr)(const std::string&)) {
  // Position i in a name table is taken as the enumerator with value i, so each table must list
  // its names in declaration order starting at zero.
  for (size_t i = 0; i < names.size(); ++i) {
    const E value = static_cast<E>(i);
    EXPECT_EQ(toStr(value), names[i]);
    EXPECT_EQ(fromStr(names[i]), value) << names[i];
    std::string lower = names[i];
    // Lower case is made byte by byte through unsigned char, because std::tolower on a negative
    // char is undefined. The upper-case variant uses UpperCaseAscii.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(fromStr(lower), value) << lower;
    EXPECT_EQ(fromStr(UpperCaseAscii(names[i])), value) << names[i];
  }
}

TEST(PortNames, TablesInEnumerationOrder) {
  // These tables fix both the texts and their order; ExpectRoundTrip relies on that order matching
  // the enumerations.
  EXPECT_EQ(BaudRateNames(),
            (std::vector<std::string>{"Custom", "110", "300", "600", "1200", "2400", "4800", "9600", "14400", "19200",
                                      "38400", "56000", "57600", "115200", "128000", "256000"}));
  EXPECT_EQ(StopBitsNames(), (std::vector<std::string>{"1", "1.5", "2"}));
  EXPECT_EQ(DataBitsNames(), (std::vector<std::string>{"5", "6", "7", "8"}));
  EXPECT_EQ(ParityNames(), (std::vector<std::string>{"None", "Odd", "Even", "Mark", "Space"}));
  EXPECT_EQ(FlowControlNames(), (std::vector<std::string>{"Hardware", "Software", "None", "Custom"}));
  EXPECT_EQ(DTRNames(), (std::vector<std::string>{"Disable", "Enable", "Handshake"}));
  EXPECT_EQ(RTSNames(), (std::vector<std::string>{"Disable", "Enable", "Handshake", "Toggle"}));
  // Spot checks that single ToStr calls agree with the table positions for enumerators taken from
  // inside the tables.
  EXPECT_EQ(BaudRateToStr(br115200), "115200");
  EXPECT_EQ(StopBitsToStr(sbOne5StopBits), "1.5");
  EXPECT_EQ(FlowControlToStr(fcNone), "None");
}

TEST(PortNames, EveryNameConvertsBothWaysIgnoringCase) {
  ExpectRoundTrip(BaudRateNames(), BaudRateToStr, StrToBaudRate);
  ExpectRoundTrip(StopBitsNames(), StopBitsToStr, StrToStopBits);
  ExpectRoundTrip(DataBitsNames(), DataBitsToStr, StrToDataBits);
  ExpectRoundTrip(ParityNames(), ParityToStr, StrToParity);
  ExpectRoundTrip(FlowControlNames(), FlowControlToStr, StrToFlowControl);
  ExpectRoundTrip(DTRNames(), DTRToStr, StrToDTR);
  ExpectRoundTrip(RTSNames(), RTSToStr, StrToRTS);
}

TEST(PortNames, TextsThatAreNoNameGiveTheFallbacks) {
  // Each text is empty, a near miss by one digit, a name with a leading or trailing space, or
  // junk. None may match, so matching is exact apart from letter case.
  for (const std::string text : {"", "9601", " 9600", "Even ", "x"}) {
    SCOPED_TRACE(text);
    // The fallbacks differ per setting: 9600 baud, one stop bit, eight data bits, no parity,
    // custom flow control, and DTR and RTS disabled.
    EXPECT_EQ(StrToBaudRate(text), br9600);
    EXPECT_EQ(StrToStopBits(text), sbOneStopBit);
    EXPECT_EQ(StrToDataBits(text), dbEight);
    EXPECT_EQ(StrToParity(text), prNone);
    EXPECT_EQ(StrToFlowControl(text), fcCustom);
    EXPECT_EQ(StrToDTR(text), dtrDisable);
    EXPECT_EQ(StrToRTS(text), rtsDisable);
  }
  // A fallback is no name of its own: "CUSTOM" is brCustom, not the fallback.
  EXPECT_EQ(StrToBaudRate("CUSTOM"), brCustom);
  EXPECT_EQ(StrToParity("EVEN"), prEven);
  EXPECT_EQ(StrToParity("even"), prEven);
  // The comma form is no name, so it falls back to one stop bit rather than 1.5.
  EXPECT_EQ(StrToStopBits("1,5"), sbOneStopBit);
}

TEST(PortNames, YesAndNo) {
  EXPECT_EQ(BoolToStr(true), "Yes");
  EXPECT_EQ(BoolToStr(false), "No");
  const struct {
    const char* text;
    bool value;
  } cases[] = {{"Yes", true}, {"YES", true}, {"yes", true},   {"yEs", true},   {"No", false},
               {"", false},   {"Y", false},  {"Yes ", false}, {"True", false}, {"1", false}};
  // Only the word yes, in any letter case, reads as true. Everything else, including empty text
  // and a trailing space, reads as false without an error.
  for (const auto& c : cases) EXPECT_EQ(StrToBool(c.text), c.value) << c.text;
}

TEST(PortNames, CharacterTexts) {
  const struct {
    int code;
    const char* text;
  } written[] = {{0, "#0"}, {17, "#17"},   {19, "#19"},   {32, "#32"},   {33, "!"},
                 {65, "A"}, {127, "\x7f"}, {128, "#128"}, {200, "#200"}, {255, "#255"}};
  // CharToStr writes codes 33 through 127 as the character itself and all other codes as #
  // followed by the decimal code. Each written text reads back to the same byte.
  for (const auto& c : written) {
    const char ch = static_cast<char>(c.code);
    EXPECT_EQ(CharToStr(ch), c.text) << c.code;
    EXPECT_EQ(StrToChar(CharToStr(ch)), ch) << c.code;
  }
  const struct {
    const char* text;
    int code;
  } read[] = {
      {"", 0},     {"#", '#'},     {"#x1", 0},    {"#17", 17},  {"#256", 0}, {"#300", 44}, {"#-1", 255},
      {"AB", 'A'}, {"#$41", 0x41}, {"#0x1F", 31}, {"# 65", 65}, {"#65 ", 0}, {"##", 0},    {"a", 'a'},
  };
  // A text not starting with # gives its first byte, and # alone is itself. After #, the number
  // keeps only its low byte: #256 gives 0, #300 gives 44 (300 minus 256) and #-1 gives 255. $ and
  // 0x mark hex, a leading space is accepted, and a trailing space or junk gives 0.
  for (const auto& c : read) EXPECT_EQ(static_cast<uint8_t>(StrToChar(c.text)), c.code) << c.text;
}

TEST(PortNames, IntegerTexts) {
  const struct {
    const char* text;
    bool ok;
    int32_t value;
  } cases[] = {{"0", true, 0},
               {"-3", true, -3},
               {"+7", true, 7},
               {"2147483647", true, INT32_MAX},
               {"-2147483648", true, INT32_MIN},
               {"2147483648", false, 0},
               {"$FF", true, 255},
               {"$FFFFFFFF", true, -1},
               {"0x10", true, 16},
               {"", false, 0},
               {"-", false, 0},
               {"12a", false, 0},
               {"  5", true, 5},
               {"5 ", false, 0}};
  // TextToInt32 accepts an optional sign, decimal or $/0x hex, and leading spaces. $FFFFFFFF is
  // taken as a 32-bit pattern and gives -1, while decimal 2147483648 overflows and fails.
  for (const auto& c : cases) {
    // The sentinel 12345 shows that a failed conversion leaves the output untouched.
    int32_t v = 12345;
    EXPECT_EQ(TextToInt32(c.text, v), c.ok) << c.text;
    EXPECT_EQ(v, c.ok ? c.value : 12345) << c.text;
  }
}

}  // namespace
