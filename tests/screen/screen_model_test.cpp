#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "screen/screen_model.h"
#include "support/screen_difference.h"

namespace {

std::string Padded(const std::string& text) { return text + std::string(80 - text.size(), ' '); }

TEST(ScreenModel, StartsBlankGreyOnBlackWithTheCursorHome) {
  ScreenModel screen;
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(RowText(screen, row), Padded(""));
  EXPECT_EQ(screen.At(13, 40).attribute, 0x07);
  EXPECT_EQ(screen.Attribute(), 0x07);
  EXPECT_EQ(screen.CursorRow(), 1);
  EXPECT_EQ(screen.CursorColumn(), 1);
  EXPECT_TRUE(screen.CursorVisible());
}

TEST(ScreenModel, TeletypeWritesInTheCurrentColourAndMovesOn) {
  ScreenModel screen;
  screen.SetAttribute(0x1e);
  screen.SetCursor(5, 79);
  screen.Teletype('A');
  screen.Teletype('B');  // column 80: the cursor goes to the next row at once
  EXPECT_EQ(screen.At(5, 79).character, 'A');
  EXPECT_EQ(screen.At(5, 80).character, 'B');
  EXPECT_EQ(screen.At(5, 80).attribute, 0x1e);
  EXPECT_EQ(screen.CursorRow(), 6);
  EXPECT_EQ(screen.CursorColumn(), 1);

  // Controls act; ESC is not interpreted but shown.
  screen.Teletype('x');
  screen.Teletype('\b');
  screen.Teletype('\b');  // no wrap back
  EXPECT_EQ(screen.CursorColumn(), 1);
  screen.Teletype('\x1b');
  screen.Teletype('[');
  EXPECT_EQ(screen.At(6, 1).character, 0x1b);
  EXPECT_EQ(screen.At(6, 2).character, '[');
  screen.Teletype('\r');
  screen.Teletype('\n');
  EXPECT_EQ(screen.CursorRow(), 7);
  EXPECT_EQ(screen.CursorColumn(), 1);
  screen.Teletype('\a');
  EXPECT_EQ(screen.BellCount(), 1);
}

TEST(ScreenModel, PutCellIsDirectAndIgnoresPositionsOffTheScreen) {
  ScreenModel screen;
  screen.PutCell(25, 80, 0xdb, 0xcf);
  screen.PutCell(1, 1, '\n', 0x07);
  EXPECT_EQ(screen.At(25, 80).character, 0xdb);
  EXPECT_EQ(screen.At(25, 80).attribute, 0xcf);
  EXPECT_EQ(screen.At(1, 1).character, '\n');
  EXPECT_EQ(screen.CursorRow(), 1);  // the cursor does not move

  uint64_t before = screen.Generation();
  for (auto [row, column] : {std::pair{0, 1}, {26, 1}, {1, 0}, {1, 81}, {-5, 300}})
    screen.PutCell(row, column, 'X', 0x07);
  EXPECT_EQ(screen.Generation(), before);
  EXPECT_EQ(screen.At(0, 1).character, ' ');  // off-screen reads are blank
}

// A run of cells along a row: what lies off the screen is left out, the
// cursor stays.
TEST(ScreenModel, PutCellsKeepsToTheRow) {
  struct Case {
    int row, column;
    std::string cells;  // row 5 afterwards
  } cases[] = {
      {5, 1, Padded("abcdef")},
      {5, 77, Padded(std::string(76, ' ') + "abcd")},
      {5, -2, Padded("def")},
      {5, -6, Padded("")},
      {5, 81, Padded("")},
      {0, 1, Padded("")},
      {26, 1, Padded("")},
  };
  for (const Case& c : cases) {
    ScreenModel screen;
    screen.PutCells(c.row, c.column, "abcdef", 0x1e);
    SCOPED_TRACE(testing::Message() << c.row << ", " << c.column);
    EXPECT_EQ(RowText(screen, 5), c.cells);
    EXPECT_EQ(screen.CursorRow(), 1);
    EXPECT_EQ(screen.CursorColumn(), 1);
  }
  ScreenModel screen;
  screen.PutCells(25, 79, "xyz", 0x4f);
  EXPECT_EQ(screen.At(25, 79).attribute, 0x4f);
  EXPECT_EQ(screen.At(25, 80).character, 'y');
  EXPECT_EQ(screen.At(24, 80).character, ' ');
}

TEST(ScreenModel, SetCursorClampsToTheScreen) {
  ScreenModel screen;
  screen.SetCursor(0, 0);
  EXPECT_EQ(screen.CursorRow(), 1);
  EXPECT_EQ(screen.CursorColumn(), 1);
  screen.SetCursor(99, 99);
  EXPECT_EQ(screen.CursorRow(), 25);
  EXPECT_EQ(screen.CursorColumn(), 80);
}

TEST(ScreenModel, ClearTextAreaLeavesTheStatusRows) {
  ScreenModel screen;
  for (int row = 1; row <= 25; ++row) screen.PutCell(row, 10, '#', 0x70);
  screen.SetTextArea(1, 23);
  screen.SetAttribute(0x17);
  screen.SetCursor(12, 40);
  screen.ClearTextArea();
  for (int row = 1; row <= 23; ++row) {
    EXPECT_EQ(RowText(screen, row), Padded("")) << row;
    EXPECT_EQ(screen.At(row, 10).attribute, 0x17);
  }
  EXPECT_EQ(screen.At(24, 10).character, '#');
  EXPECT_EQ(screen.At(25, 10).attribute, 0x70);
  EXPECT_EQ(screen.CursorRow(), 1);
  EXPECT_EQ(screen.CursorColumn(), 1);

  screen.SetTextArea(5, 20);
  screen.ClearTextArea();
  EXPECT_EQ(screen.CursorRow(), 5);
}

TEST(ScreenModel, SetTextAreaRefusesAnUpsideDownArea) {
  ScreenModel screen;
  screen.SetTextArea(1, 23);
  screen.SetTextArea(20, 10);
  EXPECT_EQ(screen.TextTop(), 1);
  EXPECT_EQ(screen.TextBottom(), 23);
  screen.SetTextArea(0, 40);
  EXPECT_EQ(screen.TextTop(), 1);
  EXPECT_EQ(screen.TextBottom(), 25);
}

TEST(ScreenModel, ReadAllGivesCellsRowByRowCharacterInTheLowByte) {
  ScreenModel screen;
  screen.PutCell(1, 1, 'A', 0x1f);
  screen.PutCell(1, 80, 'B', 0x2e);
  screen.PutCell(2, 1, 'C', 0xcf);
  screen.PutCell(25, 80, 'D', 0x07);
  uint16_t cells[ScreenModel::kCells];
  screen.ReadAll(cells);
  EXPECT_EQ(cells[0], 0x1f41);
  EXPECT_EQ(cells[79], 0x2e42);
  EXPECT_EQ(cells[80], 0xcf43);
  EXPECT_EQ(cells[1999], 0x0744);
  EXPECT_EQ(cells[1], 0x0720);
}

TEST(ScreenModel, GenerationMovesWithEveryVisibleChangeOnly) {
  ScreenModel screen;
  const struct {
    const char* what;
    std::function<void()> step;
    bool changes;
  } steps[] = {
      {"new cell", [&] { screen.PutCell(3, 3, 'x', 0x07); }, true},
      {"same cell again", [&] { screen.PutCell(3, 3, 'x', 0x07); }, false},
      {"new attribute", [&] { screen.PutCell(3, 3, 'x', 0x70); }, true},
      {"cursor moved", [&] { screen.SetCursor(4, 4); }, true},
      {"cursor in place", [&] { screen.SetCursor(4, 4); }, false},
      {"cursor hidden", [&] { screen.SetCursorVisible(false); }, true},
      {"current colour alone", [&] { screen.SetAttribute(0x4f); }, false},
      {"bell", [&] { screen.WriteConsole("\a"); }, true},
      {"clear", [&] { screen.WriteConsole("\x1b[2J"); }, true},
      {"clear of a clear screen", [&] { screen.WriteConsole("\x1b[2J"); }, false},
      {"new run", [&] { screen.PutCells(7, 1, "abcdef", 0x07); }, true},
      {"same run again", [&] { screen.PutCells(7, 1, "abcdef", 0x07); }, false},
      {"run with its last cell new", [&] { screen.PutCells(7, 1, "abcdeg", 0x07); }, true},
  };
  for (const auto& step : steps) {
    uint64_t generation = screen.Generation();
    step.step();
    EXPECT_EQ(screen.Generation() != generation, step.changes) << step.what;
  }
  EXPECT_EQ(RowText(screen, 7), Padded("abcdeg"));
}

}  // namespace
