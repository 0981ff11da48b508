// The compact line store: lines in, lines out, byte for byte, in either
// order.
#include "workbench/core/linelist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

// Copies each line out as a std::string, so the order the list iterates in can be compared with a
// vector.
std::vector<std::string> Strings(const LineList& lines) { return std::vector<std::string>(lines.begin(), lines.end()); }

// A default list has no lines, no bytes and equal begin and end. at() checks its index and throws
// even on an empty list.
TEST(LineListTest, StartsEmpty) {
  const LineList lines;
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(lines.size(), 0u);
  EXPECT_EQ(lines.byteSize(), 0u);
  EXPECT_EQ(lines.begin(), lines.end());
  EXPECT_EQ(lines, LineList{});
  EXPECT_THROW(lines.at(0), std::out_of_range);
}

TEST(LineListTest, PushIndexAndIterate) {
  LineList lines;
  lines.push_back("10212.03.2024");
  lines.push_back(std::string("second line"));
  lines.push_back(std::string_view("third line, longer than the others").substr(0, 5));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "10212.03.2024");
  EXPECT_EQ(lines[1], "second line");
  EXPECT_EQ(lines[2], "third");
  EXPECT_EQ(lines.at(2), "third");
  EXPECT_THROW(lines.at(3), std::out_of_range);
  EXPECT_EQ(lines.front(), "10212.03.2024");
  EXPECT_EQ(lines.back(), "third");
  // byteSize sums the line lengths alone, 13 + 11 + 5 = 29, and counts nothing for separators.
  EXPECT_EQ(lines.byteSize(), 13u + 11u + 5u);

  std::vector<std::string> seen;
  for (std::string_view l : lines) seen.emplace_back(l);
  EXPECT_EQ(seen, (std::vector<std::string>{"10212.03.2024", "second line", "third"}));

  // The iterators are random access.
  EXPECT_EQ(std::distance(lines.begin(), lines.end()), 3);
  EXPECT_EQ(lines.end() - lines.begin(), 3);
  EXPECT_EQ(*(lines.begin() + 2), "third");
  EXPECT_EQ(*(lines.end() - 3), "10212.03.2024");
  EXPECT_EQ(lines.begin()[1], "second line");
  EXPECT_LT(lines.begin(), lines.end());
  auto it = lines.end();
  --it;
  // Post-decrement yields the old position, "third", and leaves the iterator at "second line".
  EXPECT_EQ(*it--, "third");
  EXPECT_EQ(*it, "second line");
  EXPECT_EQ(std::find(lines.begin(), lines.end(), "second line") - lines.begin(), 1);
  EXPECT_EQ(std::find(lines.begin(), lines.end(), "second"), lines.end());
}

TEST(LineListTest, EmptyLinesAreLines) {
  LineList lines;
  lines.push_back("");
  lines.push_back("a");
  lines.push_back("");
  lines.push_back("");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], "a");
  EXPECT_EQ(lines[2], "");
  EXPECT_EQ(lines[3], "");
  // There are four lines, but only "a" holds a byte.
  EXPECT_EQ(lines.byteSize(), 1u);
  EXPECT_EQ(lines, (LineList{"", "a", "", ""}));
  // Equality counts the empty lines and their positions, so one line fewer, or "a" moved to the
  // front, makes the lists differ.
  EXPECT_NE(lines, (LineList{"", "a", ""}));
  EXPECT_NE(lines, (LineList{"a", "", "", ""}));

  // A list of nothing but empty lines holds no byte at all.
  const LineList blank(3, "");
  EXPECT_EQ(blank.size(), 3u);
  EXPECT_EQ(blank.byteSize(), 0u);
  for (std::string_view l : blank) EXPECT_TRUE(l.empty());
  EXPECT_EQ(blank, (LineList{"", "", ""}));
}

TEST(LineListTest, KeepsNulAndHighBytes) {
  std::string every;
  for (int b = 0; b < 256; ++b) every.push_back(static_cast<char>(b));
  // Lengths are stored rather than found by a terminating NUL, so "a\0b\0" keeps all four bytes.
  const std::string nul("a\0b\0", 4);
  const std::string high = "\x80\xe4\xf6\xfc\xdf\xff";
  LineList lines;
  lines.push_back(every);
  lines.push_back(nul);
  lines.push_back(std::string(1, '\0'));
  lines.push_back(high);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], every);
  EXPECT_EQ(lines[0].size(), 256u);
  EXPECT_EQ(lines[1], nul);
  EXPECT_EQ(lines[1].size(), 4u);
  EXPECT_EQ(lines[2], std::string_view("\0", 1));
  EXPECT_EQ(lines[3], high);
  lines.Reverse();
  // Reverse turns all four lines, and the push after it appends at the end of the reversed order.
  EXPECT_EQ(Strings(lines), (std::vector<std::string>{high, std::string(1, '\0'), nul, every}));
  lines.push_back("x");
  EXPECT_EQ(Strings(lines), (std::vector<std::string>{high, std::string(1, '\0'), nul, every, "x"}));
}

TEST(LineListTest, MadeFromStringsListsAndRanges) {
  const std::vector<std::string> strings = {"one", "", "three"};
  const LineList fromStrings(strings);
  // Comparison with a vector of strings works in both directions and compares line by line.
  EXPECT_EQ(fromStrings, strings);
  EXPECT_EQ(strings, fromStrings);
  EXPECT_EQ(fromStrings, (LineList{"one", "", "three"}));
  EXPECT_NE(fromStrings, (std::vector<std::string>{"one", "", "thre"}));
  EXPECT_NE(fromStrings, (std::vector<std::string>{"one", ""}));

  const LineList fromRange(strings.begin() + 1, strings.end());
  EXPECT_EQ(fromRange, (LineList{"", "three"}));
  // A range of the list's own iterators also builds a new list.
  const LineList fromLines(fromStrings.begin() + 2, fromStrings.end());
  EXPECT_EQ(fromLines, LineList{"three"});

  const LineList copies(4, "ab");
  EXPECT_EQ(copies, (LineList{"ab", "ab", "ab", "ab"}));

  LineList assigned = {"old"};
  assigned = strings;
  EXPECT_EQ(assigned, strings);
  assigned = {"x", "y"};
  EXPECT_EQ(assigned, (LineList{"x", "y"}));
  assigned.assign(2, "z");
  EXPECT_EQ(assigned, (LineList{"z", "z"}));
  // Lines of the list itself may be assigned back to it.
  assigned = {assigned[1], "w", assigned[0]};
  // The new lines are read from the very list they replace, so the old bytes must stay readable
  // until they are copied. The result is z, w, z.
  EXPECT_EQ(assigned, (LineList{"z", "w", "z"}));
}

TEST(LineListTest, CopiesOwnTheirBytesAndMovesLeaveNothing) {
  LineList a = {"alpha", "beta"};
  LineList copy = a;
  // The copy keeps alpha and beta after the source is cleared and refilled.
  a.clear();
  a.push_back("gamma");
  EXPECT_EQ(copy, (LineList{"alpha", "beta"}));
  EXPECT_EQ(a, LineList{"gamma"});
  copy = a;
  EXPECT_EQ(copy, a);
  const LineList& same = copy;
  // Assigning a list to itself through a reference leaves its contents as they were.
  copy = same;
  EXPECT_EQ(copy, LineList{"gamma"});

  LineList moved = std::move(a);
  EXPECT_EQ(moved, LineList{"gamma"});
  // A list moved from is empty and can be used again.
  EXPECT_TRUE(a.empty());
  EXPECT_EQ(a.byteSize(), 0u);
  a.push_back("again");
  EXPECT_EQ(a, LineList{"again"});
  moved = std::move(a);
  EXPECT_EQ(moved, LineList{"again"});

  LineList other = {"x"};
  swap(moved, other);
  EXPECT_EQ(moved, LineList{"x"});
  EXPECT_EQ(other, LineList{"again"});
  // Swapping with a temporary hands the storage over to it, so other ends with no byte capacity.
  LineList().swap(other);
  EXPECT_TRUE(other.empty());
  EXPECT_EQ(other.byteCapacity(), 0u);
}

TEST(LineListTest, PushBackOfItsOwnLines) {
  LineList lines = {"first line", "second"};
  // Often enough that the buffer grows while a line of it is copied.
  for (int i = 0; i < 200; ++i) lines.push_back(lines[static_cast<size_t>(i)]);
  ASSERT_EQ(lines.size(), 202u);
  // Line i + 2 is a copy of line i, so every even line is "first line" and every odd line is
  // "second". Each push passes a view into the buffer that the same push may have to grow.
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], i % 2 ? "second" : "first line") << i;
}

TEST(LineListTest, LinesShowingTheSameBytesStayWhenOneIsRemoved) {
  LineList lines = {"a", "bb"};
  lines.push_back(lines[1]);
  lines.pop_back();
  lines.push_back("xyz");
  EXPECT_EQ(lines, (LineList{"a", "bb", "xyz"}));
  LineList copies(3, "cc");
  // The same holds for the three equal lines of copies: popping the last one keeps the two before
  // it intact.
  copies.pop_back();
  copies.push_back("dd");
  EXPECT_EQ(copies, (LineList{"cc", "cc", "dd"}));
}

TEST(LineListTest, PopBackAndClear) {
  LineList lines = {"a", "bb", "ccc"};
  lines.pop_back();
  EXPECT_EQ(lines, (LineList{"a", "bb"}));
  // Popping "ccc" leaves 1 + 2 = 3 bytes.
  EXPECT_EQ(lines.byteSize(), 3u);
  lines.push_back("d");
  EXPECT_EQ(lines, (LineList{"a", "bb", "d"}));
  const size_t capacity = lines.byteCapacity();
  lines.clear();
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(lines.byteSize(), 0u);
  EXPECT_EQ(lines.byteCapacity(), capacity) << "the storage stays for the next lines";
  lines.push_back("e");
  EXPECT_EQ(lines, LineList{"e"});
}

TEST(LineListTest, ReverseTurnsTheOrder) {
  LineList lines = {"1", "22", "", "4444", "55555"};
  lines.Reverse();
  EXPECT_EQ(lines, (std::vector<std::string>{"55555", "4444", "", "22", "1"}));
  EXPECT_EQ(lines.front(), "55555");
  EXPECT_EQ(lines.back(), "1");
  EXPECT_EQ(lines.at(1), "4444");
  // Reversal keeps the byte total: 5 + 4 + 0 + 2 + 1 = 12.
  EXPECT_EQ(lines.byteSize(), 12u);
  EXPECT_EQ(Strings(lines), (std::vector<std::string>{"55555", "4444", "", "22", "1"}));
  // A reversed list equals a list built in that order, and its copy too.
  const LineList straight = {"55555", "4444", "", "22", "1"};
  EXPECT_EQ(lines, straight);
  EXPECT_EQ(straight, lines);
  const LineList copy = lines;
  EXPECT_EQ(copy, straight);
  // The former order now compares unequal, so equality follows the order the list shows, not the
  // order of its storage.
  EXPECT_NE(lines, (LineList{"1", "22", "", "4444", "55555"}));
  // Twice is the list as it was.
  lines.Reverse();
  EXPECT_EQ(lines, (LineList{"1", "22", "", "4444", "55555"}));
  lines.Reverse();

  // Changing a reversed list keeps the order it shows.
  lines.push_back("6");
  EXPECT_EQ(lines, (LineList{"55555", "4444", "", "22", "1", "6"}));
  lines.Reverse();
  lines.push_back(lines[0]);
  EXPECT_EQ(lines, (LineList{"6", "1", "22", "", "4444", "55555", "6"}));
  lines.Reverse();
  // After the next Reverse, pop_back removes the last line in shown order, leaving 6, 55555, 4444,
  // empty, 22, 1.
  lines.pop_back();
  EXPECT_EQ(lines, (LineList{"6", "55555", "4444", "", "22", "1"}));
  lines.Reverse();
  // After clear, lines come out in push order again, even though the list was reversed when it was
  // cleared.
  lines.clear();
  lines.push_back("x");
  lines.push_back("y");
  EXPECT_EQ(lines, (LineList{"x", "y"}));

  LineList none;
  // Reversing an empty list or a one-line list changes nothing.
  none.Reverse();
  EXPECT_TRUE(none.empty());
  LineList one = {"only"};
  one.Reverse();
  EXPECT_EQ(one, LineList{"only"});
}

TEST(LineListTest, ReverseOfManyLines) {
  LineList lines;
  std::vector<std::string> expected;
  for (int i = 0; i < 1000; ++i) {
    // Lengths vary from 0 to 36 repeated letters, followed by the index. For i = 40 that is 40 %
    // 37 = 3 copies of 'a' + 40 % 26, which gives "ooo40".
    std::string l(static_cast<size_t>(i % 37), static_cast<char>('a' + i % 26));
    l += std::to_string(i);
    lines.push_back(l);
    expected.push_back(l);
  }
  lines.Reverse();
  std::reverse(expected.begin(), expected.end());
  EXPECT_EQ(lines, expected);
  // Appending puts the lines into their order in the buffer.
  lines.push_back("end");
  expected.push_back("end");
  EXPECT_EQ(lines, expected);
  size_t bytes = 0;
  for (const auto& e : expected) bytes += e.size();
  // After the reversal and one push, the byte total is still the sum of the expected lines.
  EXPECT_EQ(lines.byteSize(), bytes);
}

TEST(LineListTest, ReserveAvoidsGrowthAndGrowthIsGeometric) {
  LineList lines;
  // Reserves room for 100 lines and 1000 bytes.
  lines.reserve(100, 1000);
  EXPECT_GE(lines.byteCapacity(), 1000u);
  lines.push_back("x");
  const char* const first = lines[0].data();
  for (int i = 1; i < 100; ++i) lines.push_back(std::string(10, 'y'));
  EXPECT_EQ(lines.byteSize(), 991u);
  EXPECT_EQ(lines[0].data(), first) << "no reallocation within the reserved room";
  EXPECT_EQ(lines.byteCapacity(), 1000u);
  // Reserving less than there is changes nothing.
  lines.reserve(1, 1);
  EXPECT_EQ(lines.byteCapacity(), 1000u);
  EXPECT_EQ(lines.size(), 100u);

  // Past the room the buffer grows by a factor, so a million appends
  // reallocate only a few dozen times.
  std::set<size_t> capacities;
  LineList grown;
  for (int i = 0; i < 1000000; ++i) {
    grown.push_back("abc");
    capacities.insert(grown.byteCapacity());
  }
  EXPECT_EQ(grown.size(), 1000000u);
  EXPECT_EQ(grown.byteSize(), 3000000u);
  // Three million bytes pass through fewer than 40 distinct capacities, so growth multiplies
  // rather than adds, and a capacity below twice the size bounds the spare room.
  EXPECT_LT(capacities.size(), 40u);
  EXPECT_LT(grown.byteCapacity(), 2 * grown.byteSize());
  EXPECT_EQ(grown[999999], "abc");
  // The contents survived every move to a bigger buffer.
  EXPECT_EQ(lines[0], "x");
  EXPECT_EQ(lines[99], std::string(10, 'y'));
}

TEST(LineListTest, EqualityComparesLinesNotStorage) {
  LineList reserved;
  reserved.reserve(10, 1000);
  reserved.push_back("ab");
  reserved.push_back("c");
  // Room that was reserved but never used has no effect on equality.
  EXPECT_EQ(reserved, (LineList{"ab", "c"}));
  // The same bytes cut differently are other lines.
  EXPECT_NE(reserved, (LineList{"a", "bc"}));
  EXPECT_NE(reserved, (LineList{"abc"}));
  EXPECT_NE(reserved, (LineList{"ab", "c", ""}));
  EXPECT_NE(reserved, (LineList{"ab", "d"}));
  EXPECT_NE(reserved, LineList{});
}

// Lines handed to Adopt: split where the file's bytes lie, without a copy.
TEST(LineListTest, AdoptSplitsTheBufferInPlace) {
  // CRLF, LF and a lone CR each end a line, so "\n\r" counts as two ends with an empty line
  // between them. A final end adds no empty line after it, so "a\r\r" gives a and one empty line,
  // and "\r\r\n\n" gives three empty lines.
  const struct {
    std::string data;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nbb\n\rccc\r\r\n", {"a", "bb", "", "ccc", ""}},
      {std::string("x\0y\r\n", 5), {std::string("x\0y", 3)}},
      {"\n\n", {"", ""}},
      {"a\n\rb", {"a", "", "b"}},
      {"a\r\r", {"a", ""}},
      {"a\n\r\n", {"a", ""}},
      {"\r\n", {""}},
      {"\r\r\n\n", {"", "", ""}},
  };
  for (const auto& c : cases) {
    // The four bytes past the data are handed to Adopt as spare capacity.
    std::unique_ptr<char[]> buffer(new char[c.data.size() + 4]);
    std::copy(c.data.begin(), c.data.end(), buffer.get());
    const char* const bytes = buffer.get();
    // The old line is replaced, not kept in front of the adopted lines.
    LineList lines = {"old"};
    lines.Adopt(std::move(buffer), c.data.size(), c.data.size() + 4);
    EXPECT_EQ(lines, c.lines) << c.data;
    EXPECT_EQ(lines.storageSize(), c.data.size());
    for (std::string_view l : lines)
      if (!l.empty()) {
        // Every non-empty line points into the handed buffer, which shows that no copy was made.
        EXPECT_TRUE(l.data() >= bytes && l.data() + l.size() <= bytes + c.data.size());
      }
    // The room past the bytes takes the next line in place.
    lines.push_back("1234");
    // The four bytes of "1234" fill the spare room exactly, so the new line starts right after the
    // data and the capacity stays at size + 4.
    EXPECT_EQ(lines.back().data(), bytes + c.data.size());
    EXPECT_EQ(lines.byteCapacity(), c.data.size() + 4);
  }
  // Read backwards, and changed: the same lines.
  for (const auto& c : cases) {
    // There is no spare room this time, and Reverse, pop_back and push_back must still work on the
    // adopted buffer.
    std::unique_ptr<char[]> buffer(new char[c.data.size()]);
    std::copy(c.data.begin(), c.data.end(), buffer.get());
    LineList turned;
    turned.Adopt(std::move(buffer), c.data.size(), c.data.size());
    turned.Reverse();
    EXPECT_EQ(turned, std::vector<std::string>(c.lines.rbegin(), c.lines.rend())) << c.data;
    if (c.lines.empty()) continue;
    turned.pop_back();
    turned.push_back("end");
    // The expected lines are the reversed lines without the last one, which pop_back removed,
    // followed by "end".
    std::vector<std::string> expected(c.lines.rbegin(), c.lines.rend() - 1);
    expected.push_back("end");
    EXPECT_EQ(turned, expected) << c.data;
  }
}

// Copies and shared lists point into one storage; changing one list never
// changes or moves the lines of another.
TEST(LineListTest, SharedStorageIsNeverChangedUnderAnotherList) {
  LineList source;
  // Twelve bytes for three lines: alpha, beta and gam take 5 + 4 + 3 = 12, filling the room
  // exactly.
  source.reserve(3, 12);
  for (const char* l : {"alpha", "beta", "gam"}) source.push_back(l);
  const char* const alpha = source[0].data();

  LineList copy = source;
  EXPECT_EQ(copy[0].data(), alpha) << "a copy shares the bytes";
  LineList shared;
  // The emptied list takes over the source's storage. Pushing views of the source's own lines adds
  // no bytes, so the storage size stays 12.
  shared.ClearAndShareStorage(source);
  shared.push_back(source[2]);
  shared.push_back(source[0]);
  EXPECT_EQ(shared[1].data(), alpha);
  EXPECT_EQ(source.storageSize(), 12u);

  // A line from elsewhere, past the shared room: the shared list takes a
  // grown copy of its own lines only, the others keep theirs.
  shared.push_back(std::string(100, 'z'));
  // The new storage holds only shared's own lines, 3 + 5 + 100 = 108 bytes, while source and copy
  // still point into the first storage.
  EXPECT_EQ(shared, (LineList{"gam", "alpha", std::string(100, 'z')}));
  EXPECT_EQ(shared.storageSize(), 108u);
  EXPECT_EQ(source[0].data(), alpha);
  EXPECT_EQ(copy[0].data(), alpha);
  // Cleared, popped or reversed, the sharing lists leave the bytes alone.
  copy.pop_back();
  // copy shares the source's storage, so its pop, pushes and clear must write elsewhere. The
  // pointer check after source.Reverse shows alpha's bytes have not moved.
  copy.push_back("delta");
  copy.clear();
  copy.push_back("epsilon!!");
  source.Reverse();
  EXPECT_EQ(source, (LineList{"gam", "beta", "alpha"}));
  EXPECT_EQ(source[2].data(), alpha);
  EXPECT_EQ(copy, LineList{"epsilon!!"});
  EXPECT_EQ(shared, (LineList{"gam", "alpha", std::string(100, 'z')}));

  // Once nobody shares it, a list reuses its storage.
  LineList alone = {"one", "two"};
  const size_t capacity = alone.byteCapacity();
  // No other list shares alone's storage, so after clear "six" is written from the start of it:
  // the capacity is unchanged and the storage size is 3.
  alone.clear();
  alone.push_back("six");
  EXPECT_EQ(alone.byteCapacity(), capacity);
  EXPECT_EQ(alone.storageSize(), 3u);
}

}  // namespace
