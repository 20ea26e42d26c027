// The caller's own terminal is a tmux pane, which follows VT100 rules as
// xterm does: the door runs on its standard I/O, as a BBS's standard-I/O
// door runs on a pty, and the pane answers the ANSI query itself. The pane
// is read as tmux shows it: the art's words are looked for on their rows,
// and the door's own texts at their places.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "e2e/tmux_session.h"

namespace {

class CallerPaneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!OnPath("tmux")) GTEST_SKIP() << "tmux is not installed";
    InstallCaller(folder, "DOOR.SYS");
    folder.Write("numbers.dat", "500,500,500,500\r\n");
    folder.Write("lastwin.dat", "\"Old Winner\"\r\n");
    tmux.Start("DOOR_COM1=stdio '" PPICK_BINARY "' ppick.cfg; echo door-ended-with-$?; exec cat",
               80, 24);
  }

  // Waits until the pane shows `text`, then returns its rows (from 0).
  std::vector<std::string> PaneOnceItShows(const std::string& text) {
    EXPECT_TRUE(tmux.PaneShows(text)) << tmux.Pane();
    return Lines(tmux.Pane());
  }

  // True when row `row` (from 1) of `pane` holds `text`.
  static bool RowShows(const std::vector<std::string>& pane, int row, const std::string& text) {
    return pane.at(row - 1).find(text) != std::string::npos;
  }

  GameFolder folder;
  TmuxSession tmux{folder.Name()};
};

TEST_F(CallerPaneTest, EveryScreenIsInPlaceOnATerminalOfVt100Rules) {
  std::vector<std::string> pane = PaneOnceItShows("Running on: ");
  EXPECT_TRUE(RowShows(pane, 9, "v3.1")) << tmux.Pane();
  EXPECT_TRUE(RowShows(pane, 11, "Four secret numbers."));
  EXPECT_EQ(PaneText(pane[17], 28, 20), "Running on: Test BBS");
  EXPECT_EQ(PaneText(pane[18], 28, 22), "Your Sysop: Jane Sysop");
  EXPECT_EQ(PaneText(pane[22], 27, 25), "Press (ENTER) to Continue");

  // The winner's name between the big letters and the congratulations.
  tmux.Press("Enter");
  pane = PaneOnceItShows("Old Winner");
  EXPECT_TRUE(RowShows(pane, 6, "The latest Prize Picker winner is")) << tmux.Pane();
  EXPECT_EQ(PaneText(pane[6], 35, 10), "Old Winner");
  EXPECT_TRUE(RowShows(pane, 9, "Congratulations!"));
  EXPECT_TRUE(RowShows(pane, 12, "Prize Won:"));
  EXPECT_TRUE(RowShows(pane, 20, "Will YOU be the next winner?"));

  tmux.Press("Enter");
  pane = PaneOnceItShows("I'll try another day!");
  EXPECT_EQ(PaneText(pane[2], 17, 45), "Prize Picker gives you a chance to WIN prizes")
      << tmux.Pane();

  tmux.Type("g");
  pane = PaneOnceItShows("Tries left");
  EXPECT_TRUE(RowShows(pane, 1, "PRIZE PICKER")) << tmux.Pane();
  EXPECT_TRUE(RowShows(pane, 3, "Your guess"));
  for (int k = 1; k <= 4; ++k) EXPECT_TRUE(RowShows(pane, 4 + k, "Number " + std::to_string(k)));
  EXPECT_TRUE(RowShows(pane, 10, "Earlier tries"));
  EXPECT_TRUE(RowShows(pane, 16, "Tries left"));
  EXPECT_TRUE(RowShows(pane, 20, "for a try,  Q  to quit"));

  tmux.Type("t100100100600");
  pane = PaneOnceItShows("LOWER");
  for (int row = 5; row <= 8; ++row) {
    EXPECT_EQ(PaneText(pane[row - 1], 31, 5), row < 8 ? "[100]" : "[600]") << tmux.Pane();
    EXPECT_EQ(PaneText(pane[row - 1], 55, 6), row < 8 ? "HIGHER" : "LOWER ");
  }
  tmux.Press("Enter");
  pane = PaneOnceItShows("100   100   100   600");
  EXPECT_EQ(PaneText(pane[11], 47, 21), "100   100   100   600") << tmux.Pane();
  EXPECT_TRUE(RowShows(pane, 12, "1st try"));
  EXPECT_EQ(PaneText(pane[15], 55, 2), " 2");
  EXPECT_TRUE(RowShows(pane, 16, "Tries left"));
  EXPECT_EQ(PaneText(pane[4], 31, 5), "[   ]");

  tmux.Type("q");
  EXPECT_TRUE(tmux.PaneShows("door-ended-with-0")) << tmux.Pane();
}

}  // namespace
