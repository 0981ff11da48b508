/*
 * Tests the Windows-1252 conversion. All 256 byte values map to distinct characters and back,
 * known bytes and characters map both ways with '?' for a character the code page lacks, and UTF-8
 * text becomes single bytes and back.
 */
#include "platform/core/cp1252.h"

#include <gtest/gtest.h>

TEST(Cp1252Test, AllBytesSurviveTheRoundTrip) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  const QString text = cp1252::ToQString(all);
  ASSERT_EQ(text.size(), 256);
  EXPECT_EQ(cp1252::FromQString(text), all);
  // Every byte maps to a different character.
  for (int a = 0; a < 256; ++a)
    for (int b = a + 1; b < 256; ++b) ASSERT_NE(text[a], text[b]) << a << " " << b;
}

TEST(Cp1252Test, KnownCharacters) {
  EXPECT_EQ(cp1252::ToUnicode(0x80), u'\u20AC');
  EXPECT_EQ(cp1252::ToUnicode(0xF6), u'ö');
  EXPECT_EQ(cp1252::ToUnicode(0xDF), u'ß');
  EXPECT_EQ(cp1252::ToUnicode(0x9F), u'\u0178');
  EXPECT_EQ(cp1252::FromUnicode(u'\u2122'), 0x99);
  EXPECT_EQ(cp1252::FromUnicode(u'\u4E00'), '?');
}

TEST(Cp1252Test, Utf8LiteralsBecomeWindows1252) {
  const std::string w = cp1252::FromUtf8("Fußgänger1");
  EXPECT_EQ(w.size(), 10u);
  EXPECT_EQ(w, "Fu\xDFg\xE4nger1");
  EXPECT_EQ(cp1252::ToUtf8(w), "Fußgänger1");
  EXPECT_EQ(cp1252::FromUtf8("€"), "\x80");
}
