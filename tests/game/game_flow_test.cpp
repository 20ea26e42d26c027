#include <gtest/gtest.h>

#include "game/game_run_test.h"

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
  });
  Types({"t", "600600600600", "\r"});
  host.Then([&] {
    EXPECT_EQ(ScreenText(12, 47, 21), "100   100   100   100");
    EXPECT_EQ(ScreenText(14, 47, 21), "600   600   600   600");
    EXPECT_EQ(ScreenText(16, 55, 2), " 1");
  });
  // Three right is still a lost try.
  Types({"t", "500500500499"});
  host.Then([&] {
    EXPECT_EQ(ScreenText(7, 55, 13), "YOU GOT IT!!!");
    EXPECT_EQ(ScreenText(8, 55, 13), "HIGHER       ");
  });
  Types({"\r"});
  host.Then([&] {
    EXPECT_EQ(ScreenText(11, 5, 37), "Sorry...You're not a WINNER this time");
    EXPECT_TRUE(ScreenShows(12, "Try Again For:"));
    EXPECT_TRUE(ScreenShows(14, "A free month"));
    EXPECT_FALSE(ScreenShows(14, "600"));
    EXPECT_EQ(ScreenText(16, 55, 2), std::string(2, '\0'));  // the box fill
  });
  Types({"\r"});
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(host.ScriptDone());
  EXPECT_EQ(PlayRecords(), 1);
  EXPECT_EQ(ReadFile(kNumbersFile), "500,500,500,500\r\n");
  EXPECT_FALSE(FileThere(kWinnerFile));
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

TEST_F(GameFlowTest, CallerWithoutAnsiIsRefusedAndNotRecorded) {
  host.line->answersAnsi = false;
  host.Then([&] { EXPECT_EQ(ScreenText(5, 5, 40), "Sorry....You need ANSI to use this door!"); });
  Types({"\r"});
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(host.ScriptDone());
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
