/*
 * These tests cover the byte helpers that cut fixed-position fields out of text lines, read whole
 * decimal integers with a fallback, split and join lines, and turn bytes into two-digit hex pairs
 * and back. Each helper comes in a byte form that keeps NUL and high bytes as they are. The text
 * form maps codes through Windows-1252. The round-trip tests tie the encoders and decoders
 * together, so that every code 0 to 255 survives storage as hex.
 */
#include "platform/core/bytes.h"

#include <gtest/gtest.h>

#include <QString>
#include <climits>

using bytes::DecodeHexPairBytes;
using bytes::DecodeHexPairs;
using bytes::EncodeHexPairBytes;
using bytes::EncodeHexPairs;
using bytes::Field;
using bytes::ToIntDef;

// Positions count from 1, and the length is cut at the end of the line. For example,
// {"abcdef",5,3} starts at 'e' with only two bytes left, giving "ef".
TEST(FieldTest, CutsByPositionAndLength) {
  struct Case {
    const char* line;
    int p, n;
    const char* want;
  } cases[] = {
      {"abcdef", 1, 3, "abc"}, {"abcdef", 4, 3, "def"}, {"abcdef", 5, 3, "ef"},  // shortened at the end
      {"abcdef", 7, 2, ""},    {"abcdef", 100, 1, ""},  {"abcdef", 0, 2, "ab"},  // start below 1 counts as 1
      {"abcdef", -5, 2, "ab"}, {"abcdef", 2, 0, ""},    {"abcdef", 2, -3, ""},   // negative length is 0
      {"", 1, 5, ""},          {"abcdef", 6, 1, "f"},
  };
  for (const auto& c : cases) EXPECT_EQ(Field(c.line, c.p, c.n), c.want) << c.line << " [" << c.p << "," << c.n << "]";
}

TEST(FieldTest, KeepsNulAndHighBytes) {
  // The string is built with an explicit length of 4, so the NUL is data, not a terminator.
  const std::string line("a\0\xF6z", 4);
  EXPECT_EQ(Field(line, 2, 2), std::string("\0\xF6", 2));
}

// Leading blanks and one sign are accepted, but trailing characters, hex or "$" forms and decimals
// are not. 2147483648 is INT_MAX+1 and overflows, so it yields the default.
TEST(ToIntDefTest, AcceptsOnlyWholeDecimalNumbers) {
  struct Case {
    const char* text;
    int want;
  } cases[] = {
      {"0", 0},
      {"025", 25},
      {"  7", 7},
      {"-1", -1},
      {"+12", 12},
      {"2147483647", INT_MAX},
      {"-2147483648", INT_MIN},
      {"2147483648", -99},
      {"", -99},
      {" ", -99},
      {"7 ", -99},
      {"1a", -99},
      {"$10", -99},
      {"0x10", -99},
      {"--1", -99},
      {"-", -99},
      {"1.5", -99},
      {"\xF6", -99},
  };
  for (const auto& c : cases) EXPECT_EQ(ToIntDef(c.text, -99), c.want) << '"' << c.text << '"';
}

TEST(LowByteTest, KeepsLowEightBits) {
  // Only the low eight bits are kept. 303 = 256 + 47 gives 47, and -1 gives 255.
  EXPECT_EQ(bytes::LowByte(303), 47);
  EXPECT_EQ(bytes::LowByte(355), 99);
  EXPECT_EQ(bytes::LowByte(-1), 255);
  EXPECT_EQ(bytes::LowByte(257), 1);
}

// CRLF counts as one break, and a final break adds no empty line. "a\r\n\r\nb" keeps the empty
// middle line, and empty input gives no lines.
TEST(SplitLinesTest, EndsLinesAtCrLfLfOrCr) {
  using V = std::vector<std::string>;
  EXPECT_EQ(bytes::SplitLines("a\r\nb\r\n"), (V{"a", "b"}));
  EXPECT_EQ(bytes::SplitLines("a\nb"), (V{"a", "b"}));
  EXPECT_EQ(bytes::SplitLines("a\rb\r"), (V{"a", "b"}));
  EXPECT_EQ(bytes::SplitLines("a\r\n\r\nb"), (V{"a", "", "b"}));
  EXPECT_EQ(bytes::SplitLines(""), V{});
  EXPECT_EQ(bytes::SplitLines(std::string("a\0b\r\n", 5)), V{std::string("a\0b", 3)});
}

TEST(SplitLinesTest, JoinGivesCrLfFileBack) {
  const std::string file = "997 header  \r\n025 x\xF6\r\n\r\n";
  // The text round-trips because it ends in CRLF and uses no bare CR or LF. Trailing blanks and
  // byte 0xF6 come back unchanged.
  EXPECT_EQ(bytes::JoinLinesCrLf(bytes::SplitLines(file)), file);
}

// "417" decodes to 'A' alone, because the odd last digit is dropped. A pair with any non-hex digit
// gives 0, so "4G41" yields NUL then 'A'.
TEST(DecodeHexPairsTest, TurnsPairsIntoCharacters) {
  struct Case {
    std::string hex;
    std::string want;
  } cases[] = {
      {"", ""},
      {"417A", "Az"},
      {"417a", "Az"},  // lower-case digits are hex digits too
      {"FF", "\xFF"},
      {"00", std::string(1, '\0')},
      {"417", "A"},  // an odd last digit is dropped
      {"4", ""},
      {"4G41", std::string("\0A", 2)},  // a pair that is not hex gives code 0
      {"G4", std::string(1, '\0')},
      {" 1-1+1$1", std::string(4, '\0')},  // blanks, signs and "$" are no digits
      {"0x41", std::string("\0A", 2)},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeHexPairBytes(c.hex), c.want) << c.hex;
}

// The text form maps each byte through Windows-1252, so 0x80 becomes € and 0xE4 becomes ä. The
// loop checks that every byte survives the byte form.
TEST(DecodeHexPairsTest, TextFormUsesWindows1252Codes) {
  EXPECT_EQ(DecodeHexPairs(QStringLiteral("80E4")), QStringLiteral("€ä"));
  EXPECT_EQ(DecodeHexPairs(QStringLiteral("FF")), QString(QChar(0xFF)));
  EXPECT_EQ(DecodeHexPairs(QStringLiteral("4ä41")), QString(QChar(0)) + QLatin1Char('A'));
  for (int b = 0; b < 256; ++b) {
    const std::string one(1, static_cast<char>(b));
    EXPECT_EQ(DecodeHexPairBytes(EncodeHexPairBytes(one)), one) << b;
  }
}

// Each character becomes its Windows-1252 code as two upper-case digits, so "€ä" gives "80E4".
TEST(HexPairsTest, EncodeGivesTwoUpperCaseDigitsPerCharacter) {
  struct Case {
    QString text;
    QString want;
  } cases[] = {
      {QString(), QString()},
      {QStringLiteral("Az"), QStringLiteral("417A")},
      {QString(QChar(0xFF)), QStringLiteral("FF")},
      {QString(QChar(0)), QStringLiteral("00")},
      {QStringLiteral("€ä"), QStringLiteral("80E4")},  // Windows-1252 codes
      {QStringLiteral("\n?"), QStringLiteral("0A3F")},
  };
  for (const Case& c : cases) EXPECT_EQ(EncodeHexPairs(c.text), c.want) << c.text.toStdString();
}

// All 256 codes are decoded into text and encoded again. The result must be 512 digits, two per
// character, equal to the byte form's encoding.
TEST(HexPairsTest, EveryCodeSurvivesTheStoredForm) {
  QString all;
  std::string data;
  for (int b = 0; b < 256; ++b) data += static_cast<char>(b);
  all = DecodeHexPairs(QString::fromLatin1(EncodeHexPairBytes(data)));
  ASSERT_EQ(all.size(), 256);
  const QString encoded = EncodeHexPairs(all);
  EXPECT_EQ(encoded.size(), 512);
  EXPECT_EQ(encoded, QString::fromLatin1(EncodeHexPairBytes(data)));
  EXPECT_EQ(DecodeHexPairs(encoded), all);
}
