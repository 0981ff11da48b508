// The terminal control: received bytes become screen cells, typed keys
// go to the linked port.
#include "serialport/ui/serterminal.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QScrollBar>
#include <algorithm>
#include <string>
#include <vector>

#include "tests/common/testutil.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/serialdevice_scripted.h"

using namespace serialdev;

namespace {

// The ESC byte that starts each escape sequence in these tests.
const std::string kEsc = "\033";

class SerTerminalTest : public ::testing::Test {
 protected:
  // SetSerPort runs before Open so the receive link exists while the port opens; clearRecord then
  // drops whatever opening wrote, so each test sees only its own output.
  SerTerminalTest() : line(ports.add("ttyS0")) {
    port.SetPort("ttyS0");
    port.SetEvents({});  // bytes reach the screen through WriteStr here
    term.SetSerPort(&port);
    port.Open();
    line.clearRecord();
  }

  // The characters of a row, empty cells as blanks, trailing blanks cut.
  std::string Row(int y) const {
    std::string s;
    for (int x = 1; x <= term.Columns(); ++x) {
      const char c = term.Buffer().GetChar(x, y).Ch;
      s += c ? c : ' ';
    }
    return s.substr(0, s.find_last_not_of(' ') + 1);
  }
  // "AB|C" means row 1 is AB, row 2 is C and the rest are empty. Trailing separators are cut, so
  // an empty screen is "" and an empty row 1 followed by EF gives "|EF".
  std::string Screen() const {
    std::string s;
    for (int y = 1; y <= term.Rows(); ++y) s += Row(y) + "|";
    return s.substr(0, s.find_last_not_of('|') + 1);
  }
  // Sent synchronously. text is what the key types and stays empty for keys such as arrows, which
  // type nothing.
  void Key(int key, const QString& text = QString(), Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(&term, &press);
  }

  ScriptedSerialPorts ports;
  ScriptedPort& line;
  TSerPort port;
  ScriptedDialogs dialogs;
  // Declared last, so the terminal is destroyed before the port and takes its link back first.
  TSerTerminal term{dialogs};
};

TEST_F(SerTerminalTest, NewTerminal) {
  EXPECT_EQ(term.Columns(), 80);
  EXPECT_EQ(term.Rows(), 24);
  EXPECT_EQ(term.Emulation(), teVT100orANSI);
  EXPECT_NE(dynamic_cast<TEscapeCodesVT100*>(term.EscapeCodes()), nullptr);
  EXPECT_EQ(term.CaretPos(), QPoint(1, 1));
  EXPECT_EQ(term.TopLeft(), QPoint(1, 1));
  EXPECT_EQ(term.Color(), QColor(Qt::black));
  EXPECT_EQ(term.AltColor(), QColor(166, 166, 166));
  EXPECT_EQ(term.FontColor(), QColor(Qt::white));
  EXPECT_EQ(term.ScrollBars(), ssBoth);
  EXPECT_EQ(term.BorderStyle(), bsSingle);
  EXPECT_EQ(term.Caret(), tcBlock);
  EXPECT_EQ(term.ArrowKeys(), akTerminal);
  EXPECT_FALSE(term.LocalEcho() || term.SendLF() || term.AppendLF() || term.WrapLines() || term.TermMode());
  EXPECT_TRUE(QFontInfo(term.Font()).fixedPitch()) << "the default font maps to a monospace font";
  EXPECT_EQ(term.Buffer().Columns(), 80);
  EXPECT_EQ(term.Buffer().Rows(), 24);
  // True because the constructor has already opened the linked port.
  EXPECT_TRUE(term.Connected());
  ASSERT_EQ(port.Links().size(), 1u);
  EXPECT_TRUE(port.HasReceiveLink());
  // Tab stops every 8 columns from column 1: 1, 9, 17 … 73.
  for (int x : {1, 9, 17, 73}) EXPECT_TRUE(term.Buffer().GetTab(x)) << x;
  EXPECT_FALSE(term.Buffer().GetTab(2));
  // The size hint is at least the width of 80 cells.
  EXPECT_GT(term.sizeHint().width(), 80 * term.FontWidth() - 1);
}

TEST_F(SerTerminalTest, ReceivedBytesBecomeCells) {
  struct Case {
    const char* what;
    std::string input;
    std::string screen;  // rows joined by "|"
    QPoint caret;
    bool wrap = false;
  };
  // Moves the caret to the last cell, column 80 of row 24.
  const std::string last = kEsc + "[24;80H";
  // Worked case "wrap on the last cell scrolls": A sits at (1,1) and X is written at (80,24). The
  // wrap scrolls, so A leaves the screen and X ends on row 23 behind 79 blanks, with the caret at
  // (1,24). In the case "last column overwritten", without wrap the caret stays at column 80, so
  // each later character overwrites that cell and z remains.
  const Case cases[] = {
      {"text and CR LF", "AB\r\nC", "AB|C", {2, 2}},
      {"last column overwritten", std::string(79, '.') + "xyz", std::string(79, '.') + "z", {80, 1}},
      {"wrap at the end", std::string(79, '.') + "xy", std::string(79, '.') + "x|y", {2, 2}, true},
      {"wrap on the last cell scrolls",
       "A" + last + "X",
       std::string(22, '|') + std::string(79, ' ') + "X",
       {1, 24},
       true},
      {"LF on the last row scrolls, column kept", "Z" + kEsc + "[24;5HA\n", std::string(22, '|') + "    A", {6, 24}},
      {"FF like LF", "A\f\fB", "A|| B", {3, 3}},
      {"tab stops", "\tA\tB", "        A       B", {18, 1}},
      {"tab at the end stays", kEsc + "[1;73H\tA", std::string(72, ' ') + "A", {74, 1}},
      {"backspace keeps the cell", "AB\b", "AB", {2, 1}},
      {"backspace in column 1", "\b\bA", "A", {2, 1}},
      {"control characters show nothing", "\a\x01\x1f\x0b", "", {1, 1}},
      {"DEL and high characters are cells", "\x7f\xe4\xff", "\x7f\xe4\xff", {4, 1}},
      {"cursor position", kEsc + "[5;10H", "", {10, 5}},
      {"cursor home", "AB" + kEsc + "[H", "AB", {1, 1}},
      {"cursor move beyond the screen", kEsc + "[99;999H", "", {80, 24}},
      {"cursor move f", kEsc + "[3;4f", "", {4, 3}},
      {"cursor up stops at row 1", kEsc + "[2;1H" + kEsc + "[3A", "", {1, 1}},
      {"cursor down, right, left", kEsc + "[2B" + kEsc + "[5C" + kEsc + "[2D" + kEsc + "[C", "", {5, 3}},
      {"erase to line end", "ABCD" + kEsc + "[1;3H" + kEsc + "[K", "AB", {3, 1}},
      {"erase line", "ABCD\r\nEF" + kEsc + "[1;3H" + kEsc + "[2K", "|EF", {1, 1}},
      {"erase to screen end", "AB\r\nCD\r\nEF" + kEsc + "[2;2H" + kEsc + "[J", "AB|C", {2, 2}},
      {"erase screen", "AB\r\nCD" + kEsc + "[2J", "", {1, 1}},
      {"alignment test", kEsc + "#8", "", {1, 1}},
      {"save and restore", kEsc + "[3;4H" + kEsc + "7" + kEsc + "[H" + kEsc + "8", "", {4, 3}},
      {"tab set and clear", kEsc + "[1;5H" + kEsc + "H\r\t" + kEsc + "[g\r\tX", "        X", {10, 1}},
      {"all tabs cleared", kEsc + "[3g\tX", "X", {2, 1}},
      {"three-character sequences leave no trace",
       "A" + kEsc + "[m" + kEsc + "(BC" + kEsc + ")0" + kEsc + "*A" + kEsc + "+B" + kEsc + "%G" + kEsc + "#6" + kEsc +
           " F" + kEsc + "(#BD",
       "ACD",
       {4, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    term.ClearScreen();
    term.SetWrapLines(c.wrap);
    term.SetEmulation(teVT52);  // drops a pending sequence of an earlier case
    term.SetEmulation(teVT100orANSI);
    term.WriteStr(c.input);
    // The alignment pattern fills every cell, so it is checked row by row instead of through
    // Screen.
    if (std::string(c.what) == "alignment test") {
      for (int y = 1; y <= 24; ++y) ASSERT_EQ(Row(y), std::string(80, 'E')) << y;
    } else {
      EXPECT_EQ(Screen(), c.screen);
    }
    EXPECT_EQ(term.CaretPos(), c.caret);
  }
}

// A zero, empty or missing count moves one step, as on a VT100; an empty
// row or column of a position is 1; no count takes the caret past the edge.
TEST_F(SerTerminalTest, CursorMovesReadZeroAndEmptyParametersAsTheDefault) {
  struct Case {
    std::string sequence;  // ESC left out; sent with the caret at (5, 5)
    QPoint caret;
  };
  // Each sequence starts from (5,5). "-3" reads as no count, so it moves one step. An empty row or
  // column in H or f is 1, and 0 is also 1. The largest 32-bit int stops the caret at the edge
  // instead of moving it past.
  const Case cases[] = {
      {"[C", {6, 5}},
      {"[0C", {6, 5}},
      {"[0A", {5, 4}},
      {"[0B", {5, 6}},
      {"[0D", {4, 5}},
      {"[-3C", {6, 5}},
      {"[3C", {8, 5}},
      {"[;3H", {3, 1}},
      {"[3;H", {1, 3}},
      {"[0;0H", {1, 1}},
      {"[0;7f", {7, 1}},
      {"[2;0f", {1, 2}},
      {"[2147483647C", {80, 5}},
      {"[2147483647B", {5, 24}},
      {"[2147483647D", {1, 5}},
      {"[2147483647A", {5, 1}},
  };
  for (const Case& c : cases) {
    term.WriteStr(kEsc + "[5;5H");
    ASSERT_EQ(term.CaretPos(), QPoint(5, 5));
    term.WriteStr(kEsc + c.sequence);
    EXPECT_EQ(term.CaretPos(), c.caret) << c.sequence;
  }
}

// An empty parameter of an attribute sequence is 0 (reset), as on a VT100:
// many hosts send ESC[;7m for "reverse only".
TEST_F(SerTerminalTest, AttributesReadEmptyParametersAsReset) {
  struct Case {
    std::string before;  // ESC left out
    std::string sequence;
    bool bold, underline, invert;
  };
  // The first field of each pair sets attributes; the leading empty parameter of the second resets
  // them before the rest applies. For example, [1m then [;7m leaves only invert.
  const Case cases[] = {
      {"[1m", "[;7m", false, false, true},      {"[1m", "[;4m", false, true, false},
      {"[1;4;7m", "[;0m", false, false, false}, {"[1;4;7m", "[;m", false, false, false},
      {"[4m", "[1;;7m", false, false, true},    {"[7m", "[;1m", true, false, false},
      {"[m", "[;;4m", false, true, false},      {"[m", "[0;1;4;7m", true, true, true},
  };
  for (const Case& c : cases) {
    term.WriteStr(kEsc + c.before + kEsc + c.sequence);
    const TTermAttr a = term.TermAttr();
    EXPECT_EQ(a.Bold, c.bold) << c.sequence;
    EXPECT_EQ(a.Underline, c.underline) << c.sequence;
    EXPECT_EQ(a.Invert, c.invert) << c.sequence;
  }
  // The cell shows it: reversed, not bold.
  term.SetColor(Qt::black);
  term.SetFontColor(Qt::white);
  term.SetAltColor(Qt::red);
  // [1m sets bold, and the reset in [;7m clears it before inverting. The cell therefore takes the
  // background colour (black) as its front and the font colour (white) as its back, and AltColor
  // plays no part.
  term.WriteStr(kEsc + "[1m" + kEsc + "[;7mR");
  const TTermCell cell = term.Buffer().GetChar(1, 1);
  EXPECT_EQ(QColor::fromRgb(cell.FrontColor), QColor(Qt::black));
  EXPECT_EQ(QColor::fromRgb(cell.BackColor), QColor(Qt::white));
  EXPECT_FALSE(cell.Bold);
}

TEST_F(SerTerminalTest, RestoreBeforeAnySaveGoesHome) {
  // A restore with nothing saved puts the caret at (1,1).
  term.WriteStr(kEsc + "[3;4H" + kEsc + "[u");
  EXPECT_EQ(term.CaretPos(), QPoint(1, 1));
}

TEST_F(SerTerminalTest, SequenceSplitAcrossBlocks) {
  // The parser keeps an unfinished sequence across calls: nothing moves until "0C" completes
  // ESC[10C, which takes the caret from column 1 to 11.
  term.WriteStr("\033[1");
  EXPECT_EQ(term.CaretPos(), QPoint(1, 1));
  term.WriteStr("0C");
  EXPECT_EQ(term.CaretPos(), QPoint(11, 1));
}

TEST_F(SerTerminalTest, Vt52Screen) {
  term.SetEmulation(teVT52);
  // After A the caret is at (2,1). The reverse line feed on row 1 scrolls the screen down, so A
  // lands on row 2 and B overwrites (2,1).
  term.WriteStr("A\033IB");  // reverse line feed on row 1 scrolls down
  EXPECT_EQ(Screen(), " B|A");
  EXPECT_EQ(term.CaretPos(), QPoint(3, 1));
  term.WriteStr("\033Y$)");  // row 5, column 10
  EXPECT_EQ(term.CaretPos(), QPoint(10, 5));
  term.WriteStr("\033I");
  EXPECT_EQ(term.CaretPos(), QPoint(10, 4));
  term.WriteStr("\033Z");
  // The identify request is answered on the line, not on the screen.
  EXPECT_EQ(line.written(), "\033/Z");
}

TEST_F(SerTerminalTest, QueriesAreAnsweredAndNotShown) {
  struct Case {
    std::string input;
    std::string answer;
  };
  // ESC[6n reports the caret row and column as set just before. ESC[1c gets no answer, and none of
  // the queries leaves a mark on the screen.
  const Case cases[] = {
      {kEsc + "[2;3H" + kEsc + "[6n", kEsc + "[2;3R"},
      {kEsc + "[c", kEsc + "[?1;2c"},
      {kEsc + "[0c", kEsc + "[?1;2c"},
      {kEsc + "[5n", kEsc + "[0n"},
      {kEsc + "[1c", ""},
  };
  for (const Case& c : cases) {
    line.clearRecord();
    term.ClearScreen();
    term.WriteStr(c.input);
    EXPECT_EQ(line.written(), c.answer) << c.input.substr(1);
    EXPECT_EQ(Screen(), "");
  }
  // Without an open port nothing is answered.
  port.Close();
  line.clearRecord();
  term.WriteStr(kEsc + "[5n");
  EXPECT_EQ(line.written(), "");
}

TEST_F(SerTerminalTest, AttributesGiveTheCellColours) {
  term.SetColor(QColor(192, 220, 192));
  term.SetFontColor(Qt::black);
  term.SetAltColor(Qt::red);
  // Traced in order: A is bold, and B is inverted after the reset in 0;7. C follows [m, which
  // resets; D is underlined; ESC c resets again before E. F is written after [1;7m and [21m, and G
  // after [27;?;4m.
  term.WriteStr(kEsc + "[1mA" + kEsc + "[0;7mB" + kEsc + "[mC" + kEsc + "[4mD" + kEsc + "cE" + kEsc + "[1;7m" + kEsc +
                "[21mF" + kEsc + "[27;?;4mG");
  struct Expect {
    int x;
    QColor front;
    QColor back;
    bool underline;
  };
  const QColor green(192, 220, 192);
  const Expect cells[] = {
      {1, Qt::red, green, false},  {2, green, Qt::black, false}, {3, Qt::black, green, false},
      {4, Qt::black, green, true}, {5, Qt::black, green, false}, {6, green, Qt::black, false},
      {7, Qt::red, green, true},  // "?" counts as 1: bold
  };
  for (const Expect& e : cells) {
    const TTermCell cell = term.Buffer().GetChar(e.x, 1);
    EXPECT_EQ(QColor::fromRgb(cell.FrontColor), e.front) << e.x;
    EXPECT_EQ(QColor::fromRgb(cell.BackColor), e.back) << e.x;
    EXPECT_EQ(cell.Underline, e.underline) << e.x;
  }
  EXPECT_EQ(Row(1), "ABCDEFG");

  // Drawn as stored: the inverted B shows the font colour behind it.
  term.resize(term.sizeHint());
  const QImage image = term.viewport()->grab().toImage();
  const int w = term.FontWidth();
  const int h = term.FontHeight();
  EXPECT_EQ(QColor(image.pixel(w + 1, h - 1)), QColor(Qt::black)) << "B's background";
  EXPECT_EQ(QColor(image.pixel(20 * w + 1, 5 * h + 1)), green) << "an empty cell";
}

// Text is never drawn in its own background colour, whatever the
// attributes and the control's colours; bold is set apart by its weight
// too, because the bold colour may equal the normal text colour.
TEST_F(SerTerminalTest, TextIsAlwaysReadable) {
  const QColor green(192, 220, 192);
  const QColor grey(166, 166, 166);
  struct Scheme {
    const char* what;
    QColor color, font, alt;
  };
  const Scheme schemes[] = {
      {"service terminal", green, Qt::black, Qt::black},
      {"default", Qt::black, Qt::white, grey},
      {"bold colour of the background", Qt::black, Qt::white, Qt::black},
      {"text colour of the background", Qt::white, Qt::white, grey},
  };
  struct Case {
    const char* sequence;  // ESC left out
    bool bold;
    // expected colours per scheme: front, back
    QColor front[4];
    QColor back[4];
  };
  // Where a scheme's colour would equal the background, the expected front changes. In "text
  // colour of the background", white text on white is drawn black. In "bold colour of the
  // background", bold uses white, the font colour, instead of the black AltColor.
  const Case cases[] = {
      {"[m", false, {Qt::black, Qt::white, Qt::white, Qt::black}, {green, Qt::black, Qt::black, Qt::white}},
      {"[1m", true, {Qt::black, grey, Qt::white, grey}, {green, Qt::black, Qt::black, Qt::white}},
      {"[7m", false, {green, Qt::black, Qt::black, Qt::black}, {Qt::black, Qt::white, Qt::white, Qt::white}},
      {"[1;7m", true, {green, grey, Qt::black, grey}, {Qt::black, Qt::white, Qt::white, Qt::white}},
  };
  for (int s = 0; s < 4; ++s) {
    const Scheme& scheme = schemes[s];
    term.SetColor(scheme.color);
    term.SetFontColor(scheme.font);
    term.SetAltColor(scheme.alt);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(scheme.what) + ", " + c.sequence);
      // ESC[H writes every case to cell (1,1), and ESC[m clears the previous case's attributes
      // first.
      term.WriteStr(kEsc + "[H" + kEsc + "[m" + kEsc + c.sequence + "X");
      const TTermCell cell = term.Buffer().GetChar(1, 1);
      EXPECT_NE(cell.FrontColor, cell.BackColor);
      EXPECT_EQ(QColor::fromRgb(cell.FrontColor), c.front[s]);
      EXPECT_EQ(QColor::fromRgb(cell.BackColor), c.back[s]);
      EXPECT_EQ(cell.Bold, c.bold);
    }
    // The alignment pattern is normal text.
    term.WriteStr(kEsc + "[1;7m" + kEsc + "#8");
    const TTermCell cell = term.Buffer().GetChar(7, 9);
    EXPECT_EQ(QColor::fromRgb(cell.FrontColor), cases[0].front[s]) << scheme.what;
    EXPECT_EQ(QColor::fromRgb(cell.BackColor), cases[0].back[s]) << scheme.what;
    EXPECT_FALSE(cell.Bold);
  }
}

TEST_F(SerTerminalTest, ModesChangeColumnsWrapAndCursorKeys) {
  // ?3h switches to 132 columns and clears the screen, so the AB written before it is gone.
  term.WriteStr("AB" + kEsc + "[?3h");
  EXPECT_EQ(term.Columns(), 132);
  EXPECT_EQ(term.Buffer().Columns(), 132);
  EXPECT_EQ(Screen(), "") << "the new screen is empty";
  // X goes to column 132. After ?3l the caret is pulled back to column 80, so Y lands in the last
  // column.
  term.WriteStr(kEsc + "[1;132HX" + kEsc + "[?3l");
  EXPECT_EQ(term.Columns(), 80);
  EXPECT_EQ(term.CaretPos().x(), 80) << "the caret comes inside the narrower screen";
  term.WriteStr("Y");
  EXPECT_EQ(Row(1), std::string(79, ' ') + "Y");

  term.WriteStr(kEsc + "[7h");
  EXPECT_TRUE(term.WrapLines());
  // [7h and [7l switch line wrap; ?1h sets cursor-key application mode, which TermMode reports.
  term.WriteStr(kEsc + "[7l" + kEsc + "[?1h");
  EXPECT_FALSE(term.WrapLines());
  EXPECT_TRUE(term.TermMode());
  term.ClearScreen();
  EXPECT_TRUE(term.TermMode()) << "ClearScreen keeps the modes";

  std::vector<std::pair<TEscapeCode, std::string>> unhandled;
  // The handler gets the sequence text without the ESC: [3n is recognised as a fault status
  // report, and [1J and q as unknown, yet none of them is handled.
  term.OnUnhandledCode = [&](TEscapeCode code, const std::string& data) { unhandled.emplace_back(code, data); };
  term.WriteStr(kEsc + "[1J" + kEsc + "q" + kEsc + "[3n");
  const std::vector<std::pair<TEscapeCode, std::string>> expected = {
      {ecUnknown, "[1J"}, {ecUnknown, "q"}, {ecStatusReportFault, "[3n"}};
  EXPECT_EQ(unhandled, expected);
}

TEST_F(SerTerminalTest, ColumnsAndRowsAreClamped) {
  struct Case {
    bool columns;
    int value;
    int expected;
  };
  // Columns are kept within 2..256 and rows within 2..100: 1 becomes 2, 300 becomes 256, 0 becomes
  // 2 and 101 becomes 100.
  const Case cases[] = {{true, 1, 2},  {true, 300, 256},  {true, 100, 100},
                        {false, 0, 2}, {false, 101, 100}, {false, 24, 24}};
  for (const Case& c : cases) {
    if (c.columns) {
      term.SetColumns(c.value);
      EXPECT_EQ(term.Columns(), c.expected);
      EXPECT_EQ(term.Buffer().Columns(), c.expected);
    } else {
      term.SetRows(c.value);
      EXPECT_EQ(term.Rows(), c.expected);
      EXPECT_EQ(term.Buffer().Rows(), c.expected);
    }
  }
}

TEST_F(SerTerminalTest, TypedKeysGoToThePort) {
  term.SetLocalEcho(true);
  term.SetSendLF(true);
  Key(Qt::Key_A, "a");
  EXPECT_EQ(line.written(), "a");
  line.clearRecord();
  // With SendLF, Return sends CR LF, and local echo moves the caret to (1,2).
  Key(Qt::Key_Return, "\r");
  EXPECT_EQ(line.written(), "\r\n");
  const std::vector<DeviceCall> calls = line.calls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), DeviceCall::Write), 1)
      << "CR and LF in one write: the host never sees the CR alone";
  EXPECT_EQ(Row(1), "a");
  EXPECT_EQ(term.CaretPos(), QPoint(1, 2));

  line.clearRecord();
  Key(Qt::Key_Adiaeresis, QString::fromUtf8("ä"));
  EXPECT_EQ(line.written(), "\xe4") << "Windows-1252";
  EXPECT_EQ(Row(2), "\xe4");

  // Cursor keys: escape codes, echoed on the screen.
  line.clearRecord();
  // In akTerminal mode, Up sends ESC[A, and the echo moves the caret from (2,2) to (2,1). Right
  // then Home end at (1,1).
  Key(Qt::Key_Up);
  EXPECT_EQ(line.written(), kEsc + "[A");
  EXPECT_EQ(term.CaretPos(), QPoint(2, 1));
  Key(Qt::Key_Right);
  Key(Qt::Key_Home);
  EXPECT_EQ(line.written(), kEsc + "[A" + kEsc + "[C" + kEsc + "[H");
  EXPECT_EQ(term.CaretPos(), QPoint(1, 1));

  // Application mode: ESC O A, whatever ArrowKeys says; Home sends nothing.
  term.WriteStr(kEsc + "[?1h" + kEsc + "[3;1H");
  line.clearRecord();
  // Application mode wins over akWindows: Up sends ESC O A, and its echo moves the caret from
  // (1,3) to (1,2).
  term.SetArrowKeys(akWindows);
  Key(Qt::Key_Up);
  Key(Qt::Key_Home);
  EXPECT_EQ(line.written(), kEsc + "OA");
  EXPECT_EQ(term.CaretPos(), QPoint(1, 2));

  // Windows arrow keys move the caret only.
  term.WriteStr(kEsc + "[?1l");
  line.clearRecord();
  // With akWindows outside application mode, Down and Right move the caret from (1,2) to (2,3) and
  // send nothing.
  Key(Qt::Key_Down);
  Key(Qt::Key_Right);
  EXPECT_EQ(line.written(), "");
  EXPECT_EQ(term.CaretPos(), QPoint(2, 3));

  // Without echo the screen stays; Tab only with WantTab.
  term.SetLocalEcho(false);
  term.SetWantTab(true);
  Key(Qt::Key_B, "b");
  Key(Qt::Key_Tab, "\t");
  EXPECT_EQ(line.written(), "b\t");
  // Without local echo the caret stays at (2,3).
  EXPECT_EQ(term.CaretPos(), QPoint(2, 3));
}

// Typed text goes out as Windows-1252; the Delete key types nothing, and
// a character that Windows-1252 lacks is left out rather than replaced.
TEST_F(SerTerminalTest, TypedTextIsSentAsWindows1252) {
  term.SetLocalEcho(true);
  struct Case {
    int key;
    const char* text;  // UTF-8
    std::string sent;
  };
  // The euro sign and Ä each become one Windows-1252 byte. The arrow sign and the emoji, a
  // surrogate pair in QString, have no such byte and are dropped, while the characters around them
  // are kept.
  const Case cases[] = {
      {Qt::Key_Delete, "\x7f", ""},           {Qt::Key_Delete, "", ""},
      {Qt::Key_Question, "?", "?"},           {Qt::Key_unknown, "\u20ac", "\x80"},
      {Qt::Key_Adiaeresis, "\u00c4", "\xc4"}, {Qt::Key_unknown, "\u2192", ""},
      {Qt::Key_unknown, "\U0001F600", ""},    {Qt::Key_unknown, "a\u2192?b", "a?b"},
  };
  for (const Case& c : cases) {
    term.ClearScreen();
    line.clearRecord();
    Key(c.key, QString::fromUtf8(c.text));
    EXPECT_EQ(line.written(), c.sent) << c.text;
    EXPECT_EQ(Row(1), c.sent) << c.text << ": the echo shows what was sent";
  }
}

TEST_F(SerTerminalTest, NothingIsSentOrEchoedWithoutAnOpenPort) {
  term.SetLocalEcho(true);
  // Closed port: neither the key nor the cursor key is sent or echoed, and the caret stays at
  // (1,1).
  port.Close();
  line.clearRecord();
  Key(Qt::Key_A, "a");
  Key(Qt::Key_Up);
  EXPECT_EQ(line.written(), "");
  EXPECT_EQ(Screen(), "");
  EXPECT_EQ(term.CaretPos(), QPoint(1, 1));
  // Unbinding also removes the link from the port and clears Connected.
  term.SetSerPort(nullptr);
  EXPECT_TRUE(port.Links().empty());
  EXPECT_FALSE(term.Connected());
  Key(Qt::Key_A, "a");
  EXPECT_EQ(Screen(), "");
}

TEST_F(SerTerminalTest, AppendLFAndTheReceivedTextHandler) {
  term.SetAppendLF(true);
  std::string seen;
  // The handler receives the text after AppendLF has added an LF behind the CR, and it may edit
  // the text in place; here its b becomes B on the screen.
  term.OnStrRecieved = [&](std::string& s) {
    seen += s;
    for (char& c : s)
      if (c == 'b') c = 'B';
  };
  std::string chars;
  term.OnChar = [&](char c) { chars += c; };
  const char bytes[] = "A\r\nb\a";
  // 5 bytes, so the terminating NUL of the literal is not passed. The result is A on row 1; CR LF
  // and the added LF take the caret to row 3, where B is written, and the bell shows nothing.
  term.RxBuf(port, bytes, 5);
  EXPECT_EQ(seen, "A\r\n\nb\a");
  EXPECT_EQ(Screen(), "A||B");
  EXPECT_EQ(chars, "A\r\n\nB\a") << "every plain character reaches OnChar";
}

TEST_F(SerTerminalTest, EmulationChoosesTheEscapeCodes) {
  term.WriteStr(kEsc + "[1");  // pending, dropped by the change
  // teNone drops the pending ESC[1; after that, ESC shows nothing and "0C[H" is written as plain
  // text.
  term.SetEmulation(teNone);
  EXPECT_EQ(term.EscapeCodes(), nullptr);
  term.WriteStr("0C" + kEsc + "[H");
  EXPECT_EQ(Row(1), "0C[H") << "without escape codes ESC is a control character, the rest is text";

  term.ClearScreen();
  term.SetEmulation(teVT100orANSI);
  // With the handler set, even teNone uses the object the handler supplies, so the VT52 cursor
  // addressing that follows works.
  term.OnGetEscapeCodes = [](std::unique_ptr<TEscapeCodes>& codes) { codes = std::make_unique<TEscapeCodesVT52>(); };
  term.SetEmulation(teNone);
  ASSERT_NE(dynamic_cast<TEscapeCodesVT52*>(term.EscapeCodes()), nullptr) << "the handler's object is used";
  term.WriteStr(kEsc + "Y$)");
  EXPECT_EQ(term.CaretPos(), QPoint(10, 5));
}

TEST_F(SerTerminalTest, ScrollBarsMoveTheView) {
  // A window smaller than the screen: the bars cover the cells not shown.
  term.resize(40 * term.FontWidth() + 60, 10 * term.FontHeight() + 60);
  term.show();
  testutil::Pump();
  QScrollBar* h = term.horizontalScrollBar();
  QScrollBar* v = term.verticalScrollBar();
  // The scroll bar maximums equal the columns and rows that the viewport cannot show.
  const int columnsShown = term.viewport()->width() / term.FontWidth();
  const int rowsShown = term.viewport()->height() / term.FontHeight();
  EXPECT_EQ(h->maximum(), 80 - columnsShown);
  EXPECT_EQ(v->maximum(), 24 - rowsShown);
  h->setValue(5);
  v->setValue(3);
  // Bar values start at 0 and cells at 1, so values 5 and 3 put cell (6,4) at the top left of the
  // view.
  EXPECT_EQ(term.TopLeft(), QPoint(6, 4));
  term.WriteStr(kEsc + "[4;6HQ");
  const QImage image = term.viewport()->grab().toImage();
  bool ink = false;  // Q is drawn in the top-left cell of the view
  // Q at (6,4) is drawn in the view's top-left cell, so some pixel there differs from the black
  // background.
  for (int y = 0; y < term.FontHeight(); ++y)
    for (int x = 0; x < term.FontWidth(); ++x) ink = ink || QColor(image.pixel(x, y)) != QColor(Qt::black);
  EXPECT_TRUE(ink);

  // Without bars the view stays at the top-left cell.
  term.SetScrollBars(ssNone);
  // Removing the bars resets the view only after pending events run, so the check pumps until it
  // does.
  EXPECT_TRUE(testutil::PumpUntil([&] { return term.TopLeft() == QPoint(1, 1); }, 5000))
      << term.TopLeft().x() << "," << term.TopLeft().y();
  term.hide();
}

// End to end: bytes arriving on the port reach the screen through the
// port's event thread.
TEST(SerTerminalPort, BytesFromTheLineReachTheScreen) {
  ScriptedSerialPorts ports;
  ScriptedPort& line = ports.add("ttyS1");
  TSerPort port;
  port.SetPort("ttyS1");
  ScriptedDialogs dialogs;
  TSerTerminal term(dialogs);
  term.SetSerPort(&port);
  port.Open();
  // Unlike in the fixture, the port's events are left on, so bytes come through the event thread.
  // ESC[1 and mX arrive in two blocks and join into a bold setting, and X lands at (1,2).
  line.receive("OK\r\n" + kEsc + "[1");
  line.receive("mX");
  QElapsedTimer t;
  t.start();
  while (term.Buffer().GetChar(1, 2).Ch != 'X' && t.elapsed() < 10000) testutil::Pump(1);
  EXPECT_EQ(term.Buffer().GetChar(1, 1).Ch, 'O');
  EXPECT_EQ(term.Buffer().GetChar(2, 1).Ch, 'K');
  EXPECT_EQ(term.Buffer().GetChar(1, 2).Ch, 'X');
  // Zero means the terminal has read every received byte from the port.
  EXPECT_EQ(port.InputCount(), 0);
  port.Close();
  term.SetSerPort(nullptr);
}

}  // namespace
