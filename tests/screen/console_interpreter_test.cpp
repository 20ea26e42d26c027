#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "screen/screen_model.h"
#include "support/screen_difference.h"

namespace {

// Row `row` from `column`, `length` characters.
std::string Text(const ScreenModel& screen, int row, int column, int length) {
  return RowText(screen, row).substr(column - 1, length);
}

std::pair<int, int> Cursor(const ScreenModel& screen) {
  return {screen.CursorRow(), screen.CursorColumn()};
}

class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override { screen.SetTextArea(1, 23); }
  ScreenModel screen;
};

TEST_F(ConsoleTest, CursorSequencesDefaultAndClamp) {
  struct Case {
    const char* bytes;
    std::pair<int, int> cursor;
  } cases[] = {
      {"\x1b[H", {1, 1}},
      {"\x1b[5;10H", {5, 10}},
      {"\x1b[7;3f", {7, 3}},
      {"\x1b[;9H", {1, 9}},
      {"\x1b[6H", {6, 1}},
      {"\x1b[0;0H", {1, 1}},
      {"\x1b[30;99H", {25, 80}},
      {"\x1b[10;10H\x1b[A", {9, 10}},
      {"\x1b[10;10H\x1b[3A", {7, 10}},
      {"\x1b[10;10H\x1b[0A", {9, 10}},
      {"\x1b[10;10H\x1b[40A", {1, 10}},
      {"\x1b[10;10H\x1b[B\x1b[2B", {13, 10}},
      {"\x1b[10;10H\x1b[40B", {25, 10}},
      {"\x1b[10;10H\x1b[C\x1b[5C", {10, 16}},
      {"\x1b[10;10H\x1b[100C", {10, 80}},
      {"\x1b[10;10H\x1b[D\x1b[4D", {10, 5}},
      {"\x1b[10;10H\x1b[100D", {10, 1}},
      {"\x1b[4;20H\x1b[s\x1b[12;1Hxyz\x1b[u", {4, 20}},
      {"\x1b[99999999999999999999;99999999999999999999H", {25, 80}},
  };
  for (const Case& c : cases) {
    ScreenModel fresh;
    fresh.WriteConsole(c.bytes);
    EXPECT_EQ(Cursor(fresh), c.cursor) << testing::PrintToString(std::string(c.bytes));
  }
}

TEST_F(ConsoleTest, ColoursMapFromAnsiOrderToPcNumbers) {
  struct Case {
    const char* bytes;
    uint8_t attribute;
  } cases[] = {
      {"\x1b[31m", 0x04},       {"\x1b[34m", 0x01},       {"\x1b[33m", 0x06},
      {"\x1b[36m", 0x03},       {"\x1b[30;47m", 0x70},    {"\x1b[41m", 0x47},
      {"\x1b[44;37m", 0x17},    {"\x1b[1;33m", 0x0e},     {"\x1b[33;1m", 0x0e},
      {"\x1b[1;5;37;41m", 0xcf}, {"\x1b[1;32m\x1b[0m", 0x07}, {"\x1b[1;32m\x1b[m", 0x07},
      {"\x1b[1;34;42m\x1b[35m", 0x2d}, {"\x1b[7m", 0x70}, {"\x1b[1;34;43m\x1b[7m", 0x1e},
      {"\x1b[0;2;3;4;39;90;31m", 0x04},  // unknown parameters ignored
  };
  for (const Case& c : cases) {
    ScreenModel fresh;
    fresh.WriteConsole(c.bytes);
    EXPECT_EQ(fresh.Attribute(), c.attribute) << testing::PrintToString(std::string(c.bytes));
  }
}

TEST_F(ConsoleTest, TextTakesTheCurrentColour) {
  screen.WriteConsole("\x1b[3;5H\x1b[1;36;44mHi\x1b[0m!");
  EXPECT_EQ(Text(screen, 3, 5, 3), "Hi!");
  EXPECT_EQ(screen.At(3, 5).attribute, 0x1b);
  EXPECT_EQ(screen.At(3, 6).attribute, 0x1b);
  EXPECT_EQ(screen.At(3, 7).attribute, 0x07);
  EXPECT_EQ(Cursor(screen), std::pair(3, 8));
}

TEST_F(ConsoleTest, ClearScreenClearsTheTextAreaInTheCurrentColour) {
  for (int row = 1; row <= 25; ++row) screen.PutCell(row, 1, '#', 0x07);
  screen.WriteConsole("\x1b[15;15H\x1b[44m\x1b[2J");
  EXPECT_EQ(Cursor(screen), std::pair(1, 1));
  EXPECT_EQ(screen.At(1, 1).character, ' ');
  EXPECT_EQ(screen.At(23, 80).attribute, 0x17);
  EXPECT_EQ(screen.At(24, 1).character, '#');
  EXPECT_EQ(screen.At(25, 1).character, '#');

  screen.SetTextArea(1, 25);
  screen.WriteConsole("\x1b[2J");
  EXPECT_EQ(screen.At(25, 1).character, ' ');
}

TEST_F(ConsoleTest, EraseLineClearsFromTheCursorAndKeepsIt) {
  screen.WriteConsole("\x1b[4;1HABCDEFGHIJ\x1b[4;4H\x1b[42m\x1b[K");
  EXPECT_EQ(Text(screen, 4, 1, 10), "ABC       ");
  EXPECT_EQ(screen.At(4, 4).attribute, 0x27);
  EXPECT_EQ(screen.At(4, 80).attribute, 0x27);
  EXPECT_EQ(screen.At(4, 3).attribute, 0x07);
  EXPECT_EQ(Cursor(screen), std::pair(4, 4));

  screen.WriteConsole("\x1b[5;1HABCDEF\x1b[5;3H\x1b[1K\x1b[6;1HABCDEF\x1b[6;3H\x1b[2K");
  EXPECT_EQ(Text(screen, 5, 1, 6), "   DEF");
  EXPECT_EQ(Text(screen, 6, 1, 6), "      ");
}

TEST_F(ConsoleTest, LineFeedScrollsOnlyTheTextArea) {
  screen.PutCell(24, 1, 'S', 0x70);
  screen.WriteConsole("\x1b[1;1Hfirst\x1b[2;1Hsecond\x1b[23;1Hlast\x1b[41m\r\nnew");
  EXPECT_EQ(Text(screen, 1, 1, 6), "second");
  EXPECT_EQ(Text(screen, 22, 1, 4), "last");
  EXPECT_EQ(Text(screen, 23, 1, 4), "new ");
  EXPECT_EQ(screen.At(23, 80).attribute, 0x47);  // the new row in the current colour
  EXPECT_EQ(screen.At(24, 1).character, 'S');
  EXPECT_EQ(Cursor(screen), std::pair(23, 4));

  screen.WriteConsole("\x1b[10;5H\n");  // inside the area: down, column kept
  EXPECT_EQ(Cursor(screen), std::pair(11, 5));
  screen.WriteConsole("\x1b[25;5H\n");  // below the area: stays, nothing scrolls
  EXPECT_EQ(Cursor(screen), std::pair(25, 5));
  EXPECT_EQ(Text(screen, 22, 1, 4), "last");
}

TEST_F(ConsoleTest, ControlCodes) {
  screen.WriteConsole("\x1b[3;5Habc\r");
  EXPECT_EQ(Cursor(screen), std::pair(3, 1));
  screen.WriteConsole("\b");
  EXPECT_EQ(Cursor(screen), std::pair(3, 1));  // no wrap back
  screen.WriteConsole("\x1b[3;7H\bX");
  EXPECT_EQ(Text(screen, 3, 5, 3), "aXc");
  screen.WriteConsole("\a\a");
  EXPECT_EQ(screen.BellCount(), 2);
  EXPECT_EQ(Text(screen, 3, 5, 3), "aXc");

  std::pair<int, int> tabs[] = {{1, 9}, {8, 9}, {9, 17}, {72, 73}, {73, 80}, {79, 80}, {80, 80}};
  for (auto [from, to] : tabs) {
    screen.SetCursor(2, from);
    screen.WriteConsole("\t");
    EXPECT_EQ(screen.CursorColumn(), to) << "tab from " << from;
  }
  EXPECT_EQ(RowText(screen, 2), std::string(80, ' '));  // tabs write nothing

  // Other control codes are CP437 symbols, as the PC shows them.
  screen.WriteConsole("\x1b[4;1H\x03\x0e\x7f");
  EXPECT_EQ(screen.At(4, 1).character, 0x03);
  EXPECT_EQ(screen.At(4, 2).character, 0x0e);
  EXPECT_EQ(screen.At(4, 3).character, 0x7f);
}

TEST_F(ConsoleTest, WritingColumn80WrapsOnlyWhenTheNextCharacterComes) {
  std::string line(80, '=');
  screen.WriteConsole("\x1b[22;1Hupper\x1b[23;1H" + line);
  EXPECT_EQ(Cursor(screen), std::pair(23, 80));
  EXPECT_EQ(RowText(screen, 23), line);
  EXPECT_EQ(Text(screen, 22, 1, 5), "upper");  // no scroll yet

  screen.WriteConsole("+");
  EXPECT_EQ(Text(screen, 21, 1, 5), "upper");
  EXPECT_EQ(RowText(screen, 22), line);
  EXPECT_EQ(Text(screen, 23, 1, 2), "+ ");
  EXPECT_EQ(Cursor(screen), std::pair(23, 2));

  // A line end or a cursor move after column 80 cancels the wrap.
  screen.WriteConsole("\x1b[5;1H" + line + "\r\nnext");
  EXPECT_EQ(Text(screen, 6, 1, 4), "next");
  screen.WriteConsole("\x1b[8;1H" + line + "\x1b[8;1HX");
  EXPECT_EQ(Text(screen, 8, 1, 2), "X=");
  EXPECT_EQ(Text(screen, 9, 1, 2), "  ");
}

// A small ANSI screen of the kind the door shows: a box of CP437 lines in
// colour, placed by cursor moves.
TEST_F(ConsoleTest, DrawsAnAnsiScreen) {
  const std::string art =
      "\x1b[0;44m\x1b[2J"
      "\x1b[2;3H\x1b[1;33;44m\xc9\xcd\xcd\xcd\xcd\xcd\xcd\xbb"
      "\x1b[3;3H\xba\x1b[0;37;41m PRIZE\x1b[1;33;44m\xba"
      "\x1b[4;3H\xc8\xcd\xcd\xcd\xcd\xcd\xcd\xbc"
      "\x1b[s\x1b[10;1H\x1b[5m\xdb\xdb\xb0\xb1\xb2\x1b[u\x1b[2C*";
  screen.WriteConsole(art);
  EXPECT_EQ(Text(screen, 2, 3, 8), "\xc9\xcd\xcd\xcd\xcd\xcd\xcd\xbb");
  EXPECT_EQ(Text(screen, 3, 3, 8), "\xba PRIZE\xba");
  EXPECT_EQ(Text(screen, 4, 3, 8), "\xc8\xcd\xcd\xcd\xcd\xcd\xcd\xbc");
  EXPECT_EQ(screen.At(2, 3).attribute, 0x1e);
  EXPECT_EQ(screen.At(3, 5).attribute, 0x47);
  EXPECT_EQ(screen.At(3, 10).attribute, 0x1e);
  EXPECT_EQ(screen.At(1, 1).attribute, 0x17);  // the cleared background
  EXPECT_EQ(Text(screen, 10, 1, 5), "\xdb\xdb\xb0\xb1\xb2");
  EXPECT_EQ(screen.At(10, 1).attribute, 0x9e);
  EXPECT_EQ(screen.At(4, 13).character, '*');
  EXPECT_EQ(Cursor(screen), std::pair(4, 14));
}

TEST_F(ConsoleTest, OverlongParametersAreBoundedAndConsumed) {
  // Too many parameters: the extra ones are dropped, the rest still acts.
  screen.WriteConsole("\x1b[3;4;5;6;7;8;9;10;11;12;13H");
  EXPECT_EQ(Cursor(screen), std::pair(3, 4));
  screen.WriteConsole("\x1b[0;0;0;0;0;0;0;1;31;41m");
  EXPECT_EQ(screen.Attribute(), 0x0f);
  screen.WriteConsole("\x1b[" + std::string(5000, '0') + "7m");
  EXPECT_EQ(screen.Attribute(), 0x78);
  screen.WriteConsole("\x1b[" + std::string(5000, ';') + "1mok");
  EXPECT_EQ(Text(screen, 3, 4, 3), "ok ");
  EXPECT_EQ(screen.Attribute(), 0x07);
}

TEST_F(ConsoleTest, UnknownAndForeignSequencesLeaveNoText) {
  screen.WriteConsole("\x1b[5;5H\x1b[6n\x1b[?25l\x1b[?7h\x1b[2 q\x1b[1;2Z\x1b" "7\x1b" "cA");
  EXPECT_EQ(Text(screen, 5, 5, 3), "A  ");
  EXPECT_EQ(Cursor(screen), std::pair(5, 6));
  EXPECT_TRUE(screen.CursorVisible());

  // A control code inside a sequence breaks it off and acts.
  screen.WriteConsole("\x1b[12\rB");
  EXPECT_EQ(Text(screen, 5, 1, 2), "B ");
  // ESC inside a sequence starts a new one.
  screen.WriteConsole("\x1b[12\x1b[8;8HC");
  EXPECT_EQ(screen.At(8, 8).character, 'C');
}

// Text goes to the cells a run at a time; byte by byte gives the same
// cells, cursor and wraps: at column 80, at the text area's bottom, below
// it, and with controls and CP437 symbols between.
TEST_F(ConsoleTest, TextInOneWriteIsTheTextByteByByte) {
  const std::string longLine(100, '=');
  const std::string bytes =
      "\x1b[1;33;44m\x1b[3;70H" + longLine + "\x1b[0m" + "\x1b[23;75Hbottom row" +
      longLine + "\x1b[25;78Hbelow the area\x03\x7f\xdb" + "\x1b[10;80Hx\by\tz" +
      "\x1b[11;1Hcolumn\t8\x01\x1b[s" + std::string(79, '-') + "\x1b[u!" + "\x1b[12;80H#\r\n";
  ScreenModel whole;
  whole.SetTextArea(1, 23);
  whole.WriteConsole(bytes);
  ScreenModel single;
  single.SetTextArea(1, 23);
  for (char c : bytes) single.WriteConsole(std::string(1, c));
  uint16_t expected[ScreenModel::kCells], cells[ScreenModel::kCells];
  whole.ReadAll(expected);
  single.ReadAll(cells);
  for (int i = 0; i < ScreenModel::kCells; ++i)
    EXPECT_EQ(cells[i], expected[i]) << "row " << i / 80 + 1 << ", column " << i % 80 + 1;
  EXPECT_EQ(Cursor(single), Cursor(whole));
  for (ScreenModel* screen : {&whole, &single}) screen->WriteConsole("\x1b[25;80H+-");
  EXPECT_EQ(Cursor(single), Cursor(whole));
  EXPECT_EQ(Text(whole, 25, 78, 3), "be+");
  EXPECT_EQ(Text(whole, 2, 1, 5), "=====");  // wrapped at row 3 and scrolled up since
}

TEST_F(ConsoleTest, SequencesCutBetweenWritesAreFinishedByTheNext) {
  const std::string bytes =
      "\x1b[2J\x1b[1;37;44mTop\x1b[12;30H\x1b[0;31mMiddle\x1b[s\x1b[20;2H"
      "\x1b[5mLow\x1b[u\x1b[3D\x1b[K!\x1b[10A^";
  ScreenModel whole;
  whole.WriteConsole(bytes);
  uint16_t expected[ScreenModel::kCells];
  whole.ReadAll(expected);
  for (size_t cut = 1; cut < bytes.size(); ++cut) {
    ScreenModel split;
    split.WriteConsole(bytes.substr(0, cut));
    split.WriteConsole(bytes.substr(cut));
    uint16_t cells[ScreenModel::kCells];
    split.ReadAll(cells);
    EXPECT_TRUE(std::equal(cells, cells + ScreenModel::kCells, expected)) << "cut at " << cut;
    EXPECT_EQ(Cursor(split), Cursor(whole)) << "cut at " << cut;
    EXPECT_EQ(split.Attribute(), whole.Attribute()) << "cut at " << cut;
  }
  EXPECT_EQ(Text(whole, 12, 30, 4), "Mid!");
  EXPECT_EQ(Cursor(whole), std::pair(2, 35));
}

}  // namespace
