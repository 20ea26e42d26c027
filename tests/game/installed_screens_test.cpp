// The screens of dist/ as the caller's terminal draws them, line by line:
// each fits the text area without paging, and the places the game writes
// over hold no artwork.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "host/files.h"
#include "support/terminal_emulator.h"

namespace {

// Cells of one row, from `column` on.
struct Span {
  int row, column, length;
};

struct InstalledScreen {
  const char* name;
  std::vector<Span> gameWrites;
};

std::vector<Span> Rows(int from, int to, int column, int length) {
  std::vector<Span> spans;
  for (int row = from; row <= to; ++row) spans.push_back({row, column, length});
  return spans;
}

std::vector<Span> Joined(std::initializer_list<std::vector<Span>> parts) {
  std::vector<Span> spans;
  for (const auto& part : parts) spans.insert(spans.end(), part.begin(), part.end());
  return spans;
}

// What the endings overwrite on the caller's screen: the box fill is code 0,
// which a terminal does not print, so only the cleared rows, the frame and
// the heading count.
std::set<std::pair<int, int>> EndingCells() {
  std::set<std::pair<int, int>> cells;
  for (int column = 5; column <= 41; ++column) cells.insert({11, column});
  for (int row = 12; row <= 16; ++row)
    for (int column = 3; column <= 70; ++column) cells.insert({row, column});
  for (int column = 10; column <= 70; ++column) cells.insert({18, column});
  cells.insert({17, 10});
  cells.insert({17, 70});
  return cells;
}

bool Blank(const TerminalEmulator::Cell& cell) { return cell.character == ' '; }

std::vector<std::string> ScreenLines(const std::string& name) {
  return ReadTextLines(std::string(PPICK_SOURCE_DIR) + "/dist/" + name);
}

}  // namespace

TEST(InstalledScreens, LeaveTheGamesPlacesFreeAndStayInTheTextArea) {
  const InstalledScreen screens[] = {
      {"open.ans", Joined({Rows(18, 19, 28, 53), Rows(22, 23, 1, 80)})},
      {"winner.ans", Joined({Rows(7, 7, 1, 80), Rows(12, 18, 10, 61), Rows(23, 23, 1, 80)})},
      {"main.ans", Joined({Rows(5, 8, 32, 3), Rows(5, 8, 55, 13), Rows(12, 12, 47, 21),
                           Rows(14, 14, 47, 21), Rows(16, 16, 55, 2), Rows(23, 23, 1, 80)})},
  };
  for (const InstalledScreen& screen : screens) {
    std::vector<std::string> lines = ScreenLines(screen.name);
    // A 21st line would bring up the paging prompt, which clears the screen.
    EXPECT_LE(lines.size(), 20u) << screen.name;

    // The caller's terminal gets each line with a NUL and a line end; a
    // line that fills the last column would move the rest down a row on a
    // terminal of ANSI.SYS rules.
    for (TerminalRules rules : kBothRules) {
      SCOPED_TRACE(std::string(screen.name) + ", " + RulesName(rules));
      TerminalEmulator caller(rules);
      for (const std::string& line : lines) {
        int row = caller.CursorRow();
        caller.Feed(line + '\0' + "\r\n");
        EXPECT_EQ(caller.CursorRow(), row + 1) << "as wide as the screen: " << line;
      }
      for (const Span& span : screen.gameWrites)
        for (int column = span.column; column < span.column + span.length; ++column)
          EXPECT_TRUE(Blank(caller.At(span.row, column))) << span.row << "," << column;
      for (int column = 1; column <= 80; ++column)
        EXPECT_TRUE(Blank(caller.At(24, column))) << "24," << column;
    }
  }
}

TEST(InstalledScreens, PlayScreenArtworkIsCoveredByTheEndings) {
  TerminalEmulator caller(TerminalRules::kVt100);
  for (const std::string& line : ScreenLines("main.ans")) caller.Feed(line + "\r\n");
  const std::set<std::pair<int, int>> covered = EndingCells();
  for (int row = 11; row <= 18; ++row)
    for (int column = 1; column <= 80; ++column)
      if (!covered.count({row, column})) {
        EXPECT_TRUE(Blank(caller.At(row, column))) << row << "," << column;
      }
}
