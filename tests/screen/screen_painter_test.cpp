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
// at the top left, cut where the terminal is smaller. Each size is painted
// after a small one, as when the sysop enlarges the window.
TEST_F(PainterTest, EveryTerminalSizeHasTheStatusRowsAtItsBottom) {
  struct Case {
    TerminalSize size;
    int textRows;   // model rows 1 to this are shown at the top
    int statusRow;  // the terminal row that shows model row 24
    bool cursorShown;
  } cases[] = {
      {{24, 80}, 22, 23, true}, {{25, 80}, 23, 24, true},  {{43, 132}, 23, 42, true},
      {{26, 81}, 23, 25, true}, {{12, 40}, 10, 11, false}, {{14, 60}, 12, 13, true},
      {{2, 80}, 0, 1, false},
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
      EXPECT_EQ(RowDifference(terminal, row, model, row, columns), "");
    for (int row = c.textRows + 1; row < c.statusRow; ++row)
      EXPECT_EQ(terminal.Row(row), std::string(c.size.columns, ' ')) << "terminal row " << row;
    EXPECT_EQ(RowDifference(terminal, c.statusRow, model, 24, columns), "");
    EXPECT_EQ(RowDifference(terminal, c.statusRow + 1, model, 25, columns), "");
    EXPECT_EQ(out.ends_with("\x1b[12;34H\x1b[?25h"), c.cursorShown);
    EXPECT_EQ(painter.Update(model, c.size), "");
  }
}

TEST_F(PainterTest, ACursorOutsideTheShownPartStaysHidden) {
  model.SetCursor(23, 76);
  for (TerminalSize size : {TerminalSize{24, 80}, TerminalSize{25, 70}}) {
    std::string out = painter.Update(model, size);
    EXPECT_EQ(out.find("\x1b[?25h"), std::string::npos);
    EXPECT_EQ(out.find("\x1b[23;76H"), std::string::npos);
  }
  std::string out = painter.Update(model, {25, 80});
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
