#include <gtest/gtest.h>

#include "game/caller_lock.h"
#include "game/game_run_test.h"
#include "game/stopped_node.h"

using GameFlowTest = GameRunTest;

TEST_F(GameFlowTest, CallerLosesAfterThreeTriesWithTheHistoryShown) {
  Types({"\r"});
  host.Then([&] {
    EXPECT_TRUE(ScreenShows(3, "Prize Picker gives you a chance to WIN prizes"));
    EXPECT_TRUE(ScreenShows(12, "Prize you're playing for:"));
    EXPECT_TRUE(ScreenShows(14, "A free month"));
  });
  Types({"g", "t", "100100100100"});
  host.Then([&] {
    for (int row = 5; row <= 8; ++row) {
      EXPECT_EQ(ScreenText(row, 32, 3), "100");
      EXPECT_EQ(ScreenText(row, 55, 13), "HIGHER       ");
    }
    EXPECT_TRUE(ScreenShows(23, "Press (ENTER) to Continue"));
    ExpectCallerSeesTheSysopsScreen();
  });
  Types({"\r"});
  host.Then([&] {
    for (int row = 5; row <= 8; ++row) {
      EXPECT_EQ(ScreenText(row, 32, 3), "   ");
      EXPECT_EQ(ScreenText(row, 55, 13), std::string(13, ' '));
    }
    EXPECT_EQ(ScreenText(12, 47, 21), "100   100   100   100");
    EXPECT_EQ(ScreenText(14, 47, 21), std::string(21, ' '));
    EXPECT_EQ(ScreenText(16, 55, 2), " 2");
    ExpectCallerSeesTheSysopsScreen();
  });
  Types({"t", "600600600600", "\r"});
  host.Then([&] {
    EXPECT_EQ(ScreenText(12, 47, 21), "100   100   100   100");
    EXPECT_EQ(ScreenText(14, 47, 21), "600   600   600   600");
    EXPECT_EQ(ScreenText(16, 55, 2), " 1");
    ExpectCallerSeesTheSysopsScreen();
  });
  // Three right is still a lost try.
  Types({"t", "500500500499"});
  host.Then([&] {
    EXPECT_EQ(ScreenText(7, 55, 13), "YOU GOT IT!!!");
    EXPECT_EQ(ScreenText(8, 55, 13), "HIGHER       ");
    ExpectCallerSeesTheSysopsScreen();
  });
  Types({"\r"});
  host.Then([&] {
    EXPECT_EQ(ScreenText(11, 5, 37), "Sorry...You're not a WINNER this time");
    ExpectShown({{11, 5, "Sorry", 0x1f}, {11, 10, "...You're not", 0x1b},
                 {12, 10, "\xda", 0x1a}, {12, 33, "Try Again For:", 0x1f},
                 {14, 34, "A free month", 0x1c}, {13, 11, " ", 0x10}});
    EXPECT_TRUE(ScreenShows(12, "Try Again For:"));
    EXPECT_TRUE(ScreenShows(14, "A free month"));
    EXPECT_FALSE(ScreenShows(14, "600"));
    EXPECT_EQ(ScreenText(16, 55, 2), "  ");  // the box fill
  });
  Types({"\r"});
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(host.ScriptDone());
  EXPECT_EQ(PlayRecords(), 1);
  EXPECT_EQ(ReadFile(kNumbersFile), "500,500,500,500\r\n");
  EXPECT_FALSE(FileThere(kWinnerFile));
  EXPECT_EQ(host.line->loneLineEnds, 0);  // every line end went with a text
}

TEST_F(GameFlowTest, EntriesWithoutANumberAreAskedAgainAndNumbersConverted) {
  Types({"\r", "g", "t"});
  for (const char* noNumber : {"0\r", "abc", "\r"}) {
    Types({noNumber});
    host.Then([&] {
      EXPECT_EQ(ScreenText(5, 32, 3), "   ");
      EXPECT_EQ(ScreenText(5, 55, 13), std::string(13, ' '));
    });
  }
  Types({"-5\r", "5.5", "4.5", "999", "\r"});
  host.Then([&] {
    EXPECT_EQ(ScreenText(12, 47, 21), "-5    6     4     999");
    EXPECT_EQ(ScreenAttribute(12, 47), 0x0D);
    EXPECT_EQ(ScreenAttribute(12, 65), 0x0E);
    ExpectCallerSeesTheSysopsScreen();
  });
  Types({"q"});  // quits between tries
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(host.ScriptDone());
  EXPECT_EQ(PlayRecords(), 1);
}

TEST_F(GameFlowTest, OneDoorRunPerDayEvenAfterQuittingAtTheMenu) {
  // Keys other than G and Q, ENTER alone included, leave the menu waiting.
  Types({"\r", "x", "\r", "t", "Q"});
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(host.ScriptDone());
  EXPECT_EQ(PlayRecords(), 1);

  Types({"\r"});
  host.Then([&] {
    EXPECT_TRUE(ScreenShows(3, "Sorry....You already tried to play Prize Picker today!"));
    EXPECT_TRUE(ScreenShows(4, "Please try for your shot at the prize again tomorrow."));
  });
  Types({"\r"});
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(PlayRecords(), 2);  // the refused run counts too

  host.clock.Set(2026, 12, 24, 8, 0, 0);
  Types({"\r"});
  host.Then([&] { EXPECT_TRUE(ScreenShows(3, "Prize Picker gives you a chance")); });
  Types({"q"});
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(host.ScriptDone());
  EXPECT_EQ(PlayRecords(), 3);
}

TEST_F(GameFlowTest, ScreensShowTheirTextsInPlaceAndColour) {
  WriteFile(kLastWinnerFile, "\"Old Winner\"\r\n");
  WriteFile(kNumbersFile, "407,12,98,5\r\n");
  host.Then([&] {
    ExpectShown({{18, 28, "Running on: ", 0x0f}, {18, 40, "Test BBS", 0x0c},
                 {19, 28, "Your Sysop: ", 0x0f}, {19, 40, "Jane Sysop", 0x0c}});
  });
  Types({"\r"});
  host.Then([&] {
    ExpectShown({{7, 35, "Old Winner", 0x1f}, {12, 10, "\xda", 0x1a},
                 {12, 35, "Prize Won:", 0x1f}, {13, 11, " ", 0x10},
                 {14, 34, "A free month", 0x1c}, {15, 33, "of extra time", 0x1c},
                 {16, 35, "on the BBS", 0x1c}});
  });
  Types({"\r"});
  host.Then([&] {
    ExpectShown({
        {3, 17, "Prize Picker gives you a chance to WIN prizes", 0x0c},
        {4, 24, "each day you log onto this BBS!", 0x0c},
        {5, 17, "Your goal is to PICK each 3 number combination", 0x0b},
        {6, 17, "that has been chosen.  There are four 3 number", 0x0b},
        {7, 12, "combinations.  Each number is between 1-999.  GOOD LUCK!", 0x0b},
        {8, 5, "By the way...The combination only gets reset if someone has picked it!", 0x0c},
        {9, 13, "You get 3 tries each day...so give it your best shot!", 0x0c},
        {12, 10, "\xda", 0x1a},
        {12, 28, "Prize you're playing for:", 0x1f},
        {13, 11, " ", 0x10},
        {14, 34, "A free month", 0x1c},
        {20, 15, "[", 0x0e},
        {20, 16, "G", 0x8f},
        {20, 17, "]ive it a try! / [", 0x0e},
        {20, 35, "Q", 0x8f},
        {20, 36, "]uit.  I'll try another day!", 0x0e},
    });
  });
  Types({"g", "t407012098005"});
  host.Then([&] {
    ExpectShown({{11, 5, "Congratulations", 0x1f}, {11, 20, "...You're a WINNER...", 0x1b},
                 {12, 35, "You've Won:", 0x1f}, {15, 33, "of extra time", 0x1c}});
  });
  Types({"\r"});
  host.Then([&] {
    ExpectShown({
        {5, 21, "Reseting Prize Picker.  Please Wait...", 0x1e},
        {6, 23, "Writing Bulletins.  Please Wait...", 0x1e},
        {9, 19, "Since you are a ", 0x0b},
        {9, 35, "WINNER", 0x0f},
        {9, 41, " this time around in", 0x0b},
        {10, 14, "Prize Picker", 0x0f},
        {10, 26, "...Your Sysop has already been notified!", 0x0b},
        {11, 14, "Next time you log onto this BBS, instructions on how", 0x0b},
        {12, 16, "to obtain your prize should be waiting for you!", 0x0b},
    });
  });
  Types({"\r"});
  EXPECT_EQ(Run(), 0);

  Types({"\r", "\r"});
  host.Then([&] {
    ExpectShown({{3, 13, "Sorry....You already tried to play Prize Picker today!", 0x0c},
                 {4, 13, "Please try for your shot at the prize again tomorrow.", 0x0c}});
  });
  Types({"\r"});
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(host.ScriptDone());
}

TEST_F(GameFlowTest, CallerWithoutAnsiIsRefusedAndNotRecorded) {
  host.line->answersAnsi = false;
  // After the two unanswered queries the refusal waits for ENTER.
  bool refused = false;
  host.After(5, [&] {
    ExpectShown({{5, 5, "Sorry....You need ANSI to use this door!", 0x0f}});
    refused = true;
    host.line->incoming += "\r";
  });
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(refused);
  EXPECT_FALSE(FileThere(kPlayerFile));
}

// What play-local.sh does: the files of dist/ in a fresh folder, LOCAL.
TEST_F(GameFlowTest, LocalGameWithTheInstalledFilesPlaysToTheEnd) {
  const std::string dist = std::string(PPICK_SOURCE_DIR) + "/dist";
  for (const auto& file : std::filesystem::directory_iterator(dist))
    std::filesystem::copy_file(file.path(), file.path().filename(),
                               std::filesystem::copy_options::overwrite_existing);
  std::filesystem::remove(kNumbersFile);
  auto sysopTypes = [&](const std::string& keys) {
    host.Then([this, keys] {
      for (char key : keys) host.console.keys.push_back(std::string(1, key));
    });
  };
  sysopTypes("\r");
  host.Then([&] { EXPECT_TRUE(ScreenShows(3, "Prize Picker gives you a chance")); });
  sysopTypes("g");
  host.Then([&] {
    EXPECT_TRUE(ScreenShows(5, "Number 1"));
    EXPECT_TRUE(ScreenShows(20, "for a try,  Q  to quit"));
  });
  for (int tries = 0; tries < 3; ++tries) sysopTypes("t-1\r-1\r-1\r-1\r\r");
  host.Then([&] { EXPECT_TRUE(ScreenShows(12, "Try Again For:")); });
  sysopTypes("\r");
  EXPECT_EQ(Run("LOCAL"), 0);
  EXPECT_TRUE(host.ScriptDone());
  EXPECT_TRUE(host.line->sent.empty());
  EXPECT_EQ(ReadFile(kPlayerFile), "\"12-23-2026\"\r\n\"SysOp\"\r\n");
  EXPECT_TRUE(FileThere(kNumbersFile));
}

// The same caller already plays on another node: refused after the
// opening screen, as a caller who played today is, and the run is
// recorded like theirs. Another caller plays meanwhile; the caller's own
// lock goes with the other run.
TEST_F(GameFlowTest, CallerPlayingOnAnotherNodeIsRefused) {
  StoppedNode otherNode([] {
    door.userName = "Ann Smith";
    return lockCaller();
  });
  ASSERT_TRUE(otherNode.Holding());
  Types({"\r"});
  host.Then([&] {
    ExpectShown({{3, 8, "Sorry....You are playing Prize Picker on another node right now!", 0x0c},
                 {4, 15, "One game at a time...please finish that one first.", 0x0c}});
  });
  Types({"\r"});
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(host.ScriptDone());
  EXPECT_EQ(PlayRecords(), 1);
  EXPECT_EQ(host.line->terminal.Row(3).find("Prize Picker gives you"), std::string::npos);

  Caller("Bob Jones", 10);
  Types({"\r", "q"});
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(host.ScriptDone());
  EXPECT_EQ(PlayRecords(), 2);

  otherNode.End();
  Caller("Ann Smith", 10);
  Types({"\r"});
  host.Then([&] { EXPECT_TRUE(ScreenShows(3, "You already tried to play Prize Picker today!")); });
  Types({"\r"});
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(host.ScriptDone());
}
