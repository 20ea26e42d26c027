#include "screen/screen_painter.h"

#include <gtest/gtest.h>

#include <string>

#include "support/terminal_emulator.h"

namespace {

// The sysop's terminal: VT100 rules, UTF-8.
TerminalEmulator SysopTerminal(TerminalSize size = {}) {
  return TerminalEmulator(TerminalRules::kVt100, size.rows, size.columns, TerminalCharset::kUtf8);
}

// Empty when terminal row `terminalRow` shows model row `row` from column
// 1 to `columns` and blanks after it; else what differs.
std::string RowDifference(const TerminalEmulator& terminal, int terminalRow,
                          const ScreenModel& model, int row, int columns) {
  for (int column = 1; column <= terminal.Columns(); ++column) {
    ScreenCell wanted = column <= columns ? model.At(row, column) : ScreenCell{};
    const TerminalEmulator::Cell& shown = terminal.At(terminalRow, column);
    if (column > columns && shown.character == ' ') continue;  // blank in any colour
    if (shown.character != wanted.character || shown.attribute != wanted.attribute)
      return "model row " + std::to_string(row) + " on terminal row " +
             std::to_string(terminalRow) + ", column " + std::to_string(column) + ": " +
             terminal.Row(terminalRow);
  }
  return "";
}

class PainterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    model.SetTextArea(1, 23);
    model.WriteConsole(
        "\x1b[1;44;33m\x1b[2J\xc9\xcd\xcd\xbb \x03\x10\x7f\x1b[5;70H\x1b[0;5;31mblinking red");
    model.WriteConsole("\x1b[22;1H\x1b[0;32mrow twenty-two\x1b[23;75Hlast!");
    for (int column = 1; column <= 80; ++column) {
      model.PutCell(24, column, 'a' + column % 26, 0x70);
      model.PutCell(25, column, column % 10 == 0 ? 24 + column / 10 % 4 : '=', 0x4e);
    }
    model.SetCursor(12, 34);
  }
  ScreenModel model;
  ScreenPainter painter;
};

TEST_F(PainterTest, FirstUpdateDrawsTheWholeScreen) {
  std::string out = painter.Update(model, {});
  EXPECT_NE(out.find("\x1b[2J"), std::string::npos);
  EXPECT_NE(out.find("\x1b[0;1;33;44m╔══╗ ♥►⌂"), std::string::npos);
  EXPECT_NE(out.find("\x1b[0;5;31;40mblinking r"), std::string::npos);
  EXPECT_TRUE(out.ends_with("\x1b[12;34H\x1b[?25h"));
  TerminalEmulator terminal = SysopTerminal();
  terminal.Feed(out);
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(RowDifference(terminal, row, model, row, 80), "");
  EXPECT_EQ(terminal.CursorRow(), 12);
  EXPECT_EQ(terminal.CursorColumn(), 34);
}

TEST_F(PainterTest, LaterUpdatesSendOnlyTheDifferences) {
  TerminalEmulator terminal = SysopTerminal();
  terminal.Feed(painter.Update(model, {}));
  EXPECT_EQ(painter.Update(model, {}), "");  // nothing changed

  model.PutCell(20, 40, 0xdb, 0x0c);
  std::string out = painter.Update(model, {});
  EXPECT_EQ(out, "\x1b[?25l\x1b[20;40H\x1b[0;1;31;40m█\x1b[12;34H\x1b[?25h");
  terminal.Feed(out);

  model.WriteConsole("\x1b[3;1H\x1b[0mnew text\x1b[10;5H\x1b[K");
  model.SetCursorVisible(false);
  out = painter.Update(model, {});
  EXPECT_LT(out.size(), 300u);  // a whole screen is over 2000
  EXPECT_FALSE(out.ends_with("\x1b[?25h"));
  terminal.Feed(out);
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(RowDifference(terminal, row, model, row, 80), "");
}

// The status rows stay on the terminal's last two rows; the text area is
// at the top left, cut at the right where the terminal is narrower, and on
// a terminal of fewer rows seen through a view that holds the cursor. Each
// size is painted after a small one, as when the sysop enlarges the window.
TEST_F(PainterTest, EveryTerminalSizeHasTheStatusRowsAtItsBottom) {
  struct Case {
    TerminalSize size;
    int firstRow;   // the model row on the terminal's first row
    int textRows;   // model rows shown from firstRow on
    int statusRow;  // the terminal row that shows model row 24
    int cursorRow;  // the terminal row of the cursor; 0: hidden
  } cases[] = {
      {{24, 80}, 1, 22, 23, 12}, {{25, 80}, 1, 23, 24, 12},  {{43, 132}, 1, 23, 42, 12},
      {{26, 81}, 1, 23, 25, 12}, {{12, 40}, 3, 10, 11, 10},  {{14, 60}, 1, 12, 13, 12},
      {{12, 30}, 3, 10, 11, 0},  {{2, 80}, 1, 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.size.columns) + " x " + std::to_string(c.size.rows));
    painter.Update(model, {10, 30});
    std::string out = painter.Update(model, c.size);
    EXPECT_NE(out.find("\x1b[2J"), std::string::npos) << "not repainted whole";
    TerminalEmulator terminal = SysopTerminal(c.size);
    terminal.Feed(out);
    const int columns = std::min(80, c.size.columns);
    for (int row = 1; row <= c.textRows; ++row)
      EXPECT_EQ(RowDifference(terminal, row, model, c.firstRow + row - 1, columns), "");
    for (int row = c.textRows + 1; row < c.statusRow; ++row)
      EXPECT_EQ(terminal.Row(row), std::string(c.size.columns, ' ')) << "terminal row " << row;
    EXPECT_EQ(RowDifference(terminal, c.statusRow, model, 24, columns), "");
    EXPECT_EQ(RowDifference(terminal, c.statusRow + 1, model, 25, columns), "");
    if (c.cursorRow != 0)
      EXPECT_TRUE(out.ends_with("\x1b[" + std::to_string(c.cursorRow) + ";34H\x1b[?25h")) << out;
    else
      EXPECT_EQ(out.find("\x1b[?25h"), std::string::npos);
    EXPECT_EQ(painter.Update(model, c.size), "");
  }
}

// On 24 rows the view moves down when the cursor goes to row 23 (where
// the key prompts stand), stays while the cursor is within it, moves up
// when the cursor goes above it, and starts at row 1 again while the cursor
// is on a status row. Each move draws the text rows again, not the screen.
TEST_F(PainterTest, OnAShortTerminalTheViewFollowsTheCursor) {
  const TerminalSize size{24, 80};
  TerminalEmulator terminal = SysopTerminal(size);
  terminal.Feed(painter.Update(model, size));
  struct Step {
    int cursorRow;
    int firstRow;  // the model row the terminal then shows on its first row
    bool moved;
  } steps[] = {{23, 2, true}, {10, 2, false}, {2, 2, false}, {1, 1, true},
               {23, 2, true}, {24, 1, true},  {25, 1, false}};
  for (const Step& step : steps) {
    SCOPED_TRACE("cursor on row " + std::to_string(step.cursorRow));
    model.SetCursor(step.cursorRow, 76);
    std::string out = painter.Update(model, size);
    EXPECT_EQ(out.find("\x1b[2J"), std::string::npos);
    EXPECT_EQ(out.size() > 1000, step.moved) << out.size();
    terminal.Feed(out);
    for (int row = 1; row <= 22; ++row)
      EXPECT_EQ(RowDifference(terminal, row, model, step.firstRow + row - 1, 80), "");
    EXPECT_EQ(RowDifference(terminal, 23, model, 24, 80), "");
    EXPECT_EQ(RowDifference(terminal, 24, model, 25, 80), "");
    const int cursorRow = step.cursorRow <= 23 ? step.cursorRow - step.firstRow + 1
                                               : step.cursorRow - 1;
    EXPECT_TRUE(out.ends_with("\x1b[" + std::to_string(cursorRow) + ";76H\x1b[?25h")) << out;
  }
  // Grown to 25 rows, the terminal shows the text area from row 1.
  model.SetCursor(23, 76);
  painter.Update(model, size);
  std::string out = painter.Update(model, {});
  terminal = SysopTerminal();
  terminal.Feed(out);
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(RowDifference(terminal, row, model, row, 80), "");
  EXPECT_TRUE(out.ends_with("\x1b[23;76H\x1b[?25h"));
}

TEST_F(PainterTest, ACursorRightOfTheShownColumnsStaysHidden) {
  model.SetCursor(23, 76);
  std::string out = painter.Update(model, {25, 70});
  EXPECT_EQ(out.find("\x1b[?25h"), std::string::npos);
  EXPECT_EQ(out.find("\x1b[23;76H"), std::string::npos);
  out = painter.Update(model, {25, 80});
  EXPECT_TRUE(out.ends_with("\x1b[23;76H\x1b[?25h"));
}

TEST_F(PainterTest, InvalidateRepaintsEverything) {
  std::string first = painter.Update(model, {});
  painter.Invalidate();
  EXPECT_EQ(painter.Update(model, {}), first);
}

TEST_F(PainterTest, BellsRingOnTheTerminal) {
  painter.Update(model, {});
  model.WriteConsole("\a");
  EXPECT_NE(painter.Update(model, {}).find('\a'), std::string::npos);
  model.SetCursor(1, 1);
  EXPECT_EQ(painter.Update(model, {}).find('\a'), std::string::npos);
}

}  // namespace
