// The caller's own terminal is a tmux pane, which follows VT100 rules as
// xterm does: the door runs on its standard I/O, as a BBS's standard-I/O
// door runs on a pty, and the pane answers the ANSI query itself. The pane
// is read as tmux shows it: the art's words are looked for on their rows,
// and the door's own texts at their places.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "e2e/tmux_session.h"
#include "screen/pc_constants.h"
#include "support/screen_difference.h"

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

  // The sysop's screen: `ppick --watch` of the door's node in a pane of its
  // own, 80 x 25 as a sysop's terminal.
  void WatchTheNode() {
    const std::string watchFolder = folder.Name() + "/watch";
    std::filesystem::create_directories(watchFolder);
    watcher = std::make_unique<TmuxSession>(watchFolder);
    watcher->Start("cd '" + folder.Name() + "' && exec '" PPICK_BINARY "' --watch 1");
    ASSERT_TRUE(watcher->PaneShows("Watching node 1.")) << watcher->Pane();
  }

  // Empty once rows 1 to 23 of the caller's pane show what the sysop's
  // screen shows, cell for cell: every character, every background, and
  // the foreground of all but blanks.
  std::string DifferenceFromTheSysopsScreen() const {
    auto alike = [](const TerminalEmulator::Cell& caller, const TerminalEmulator::Cell& sysop) {
      return caller.character == sysop.character &&
             (caller.attribute & kBackgroundBits) == (sysop.attribute & kBackgroundBits) &&
             (caller.character == ' ' || caller.attribute == sysop.attribute);
    };
    return ScreenDifference(tmux.Cells(24), watcher->Cells(), kLastTextRow, {"caller", "sysop"},
                            alike);
  }

  // The ending's box (rows 12 to 18, columns 10 to 70) with every cell
  // inside blue on the caller's pane, and the pane as the sysop sees it.
  void ExpectBoxPaintedAsTheSysopSees(const std::string& title) {
    ASSERT_TRUE(tmux.PaneShows(title)) << tmux.Pane();
    std::string difference;
    EXPECT_TRUE(Eventually([&] { return (difference = DifferenceFromTheSysopsScreen()).empty(); }))
        << difference;
    TerminalEmulator caller = tmux.Cells(24);
    for (int row = 13; row <= 17; ++row)
      for (int column = 11; column <= 69; ++column)
        ASSERT_EQ(caller.At(row, column).attribute & kBackgroundBits, kBlue << 4)
            << "row " << row << ", column " << column << "\n" << tmux.Pane();
  }

  // From the opening screen through the last winner to the play screen.
  void ToThePlayScreen() {
    ASSERT_TRUE(tmux.PaneShows("Running on: ")) << tmux.Pane();
    tmux.Press("Enter");
    ASSERT_TRUE(tmux.PaneShows("Old Winner")) << tmux.Pane();
    tmux.Press("Enter");
    ASSERT_TRUE(tmux.PaneShows("I'll try another day!")) << tmux.Pane();
    tmux.Type("g");
    ASSERT_TRUE(tmux.PaneShows("Tries left")) << tmux.Pane();
  }

  // ENTER at each prompt left until the door has ended.
  void EndTheRun() {
    for (int prompt = 0; prompt < 3 && !tmux.PaneShows("door-ended-with-", 500); ++prompt)
      tmux.Press("Enter");
    EXPECT_TRUE(tmux.PaneShows("door-ended-with-0")) << tmux.Pane();
  }

  GameFolder folder;
  TmuxSession tmux{folder.Name()};
  std::unique_ptr<TmuxSession> watcher;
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

// The win and lose boxes are filled with character 0, which a terminal of
// VT100 rules would not print: every row inside is painted all the same.
TEST_F(CallerPaneTest, WinnersBoxIsPaintedOnEveryRowAsOnTheSysopsScreen) {
  ASSERT_NO_FATAL_FAILURE(WatchTheNode());
  ASSERT_NO_FATAL_FAILURE(ToThePlayScreen());
  tmux.Type("t500500500500");
  ExpectBoxPaintedAsTheSysopSees("You've Won:");
  EndTheRun();
}

TEST_F(CallerPaneTest, LosersBoxIsPaintedOnEveryRowAsOnTheSysopsScreen) {
  ASSERT_NO_FATAL_FAILURE(WatchTheNode());
  ASSERT_NO_FATAL_FAILURE(ToThePlayScreen());
  for (const char* guesses : {"t100100100100", "t600600600600", "t500500500499"}) {
    tmux.Type(guesses);
    ASSERT_TRUE(tmux.PaneShows("to Continue")) << tmux.Pane();
    tmux.Press("Enter");
  }
  ExpectBoxPaintedAsTheSysopSees("Try Again For:");
  EndTheRun();
}

}  // namespace
