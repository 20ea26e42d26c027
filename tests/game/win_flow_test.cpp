#include <gtest/gtest.h>

#include "game/game_run_test.h"

namespace {

class WinFlowTest : public GameRunTest {
 protected:
  // The keys for a try of the numbers now in numbers.dat.
  std::string WinningTry() {
    ItemReader reader = OpenItems(kNumbersFile);
    std::string keys = "t";
    for (int k = 0; k < 4; ++k) {
      std::string number = ReadItem(reader);
      keys += number.size() < 3 ? number + "\r" : number;
    }
    return keys;
  }
};

}  // namespace

TEST_F(WinFlowTest, WinnerResetsTheGameAndIsRecorded) {
  WriteFile(kNumbersFile, "407,12,98,5\r\n");
  const std::string prize = ReadFile(kPrizeFile);
  Types({"\r", "g", WinningTry()});
  host.Then([&] {
    for (int row = 5; row <= 8; ++row) EXPECT_EQ(ScreenText(row, 55, 13), "YOU GOT IT!!!");
    EXPECT_EQ(ScreenText(11, 5, 36), "Congratulations...You're a WINNER...");
    EXPECT_TRUE(ScreenShows(12, "You've Won:"));
    EXPECT_TRUE(ScreenShows(15, "of extra time"));
    ExpectCallerSeesTheSysopsScreen();
  });
  Types({"\r"});
  host.Then([&] {
    EXPECT_TRUE(ScreenShows(5, "Reseting Prize Picker.  Please Wait..."));
    EXPECT_TRUE(ScreenShows(6, "Writing Bulletins.  Please Wait..."));
    EXPECT_TRUE(ScreenShows(9, "Since you are a WINNER this time around in"));
    EXPECT_TRUE(ScreenShows(10, "Prize Picker...Your Sysop has already been notified!"));
    EXPECT_TRUE(ScreenShows(12, "to obtain your prize should be waiting for you!"));
    ExpectCallerSeesTheSysopsScreen();
  });
  Types({"\r"});
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(host.ScriptDone());

  std::string numbers = ReadFile(kNumbersFile);
  ItemReader reader = OpenItems(kNumbersFile);
  for (int k = 0; k < 4; ++k) {
    int number = std::stoi(ReadItem(reader));
    EXPECT_GE(number, 1);
    EXPECT_LE(number, 999);
  }
  EXPECT_TRUE(EndOfItems(reader));
  EXPECT_EQ(ReadFile(kWinnerFile), "\"Ann Smith\"\r\n");
  EXPECT_EQ(ReadFile(kLastWinnerFile), "\"Ann Smith\"\r\n");
  EXPECT_NE(ReadFile(kBulletinFile).find("latest winner: @0F@Ann Smith\r\n"), std::string::npos);
  EXPECT_NE(ReadFile(kBulletinFile).find("              A free month\r\n"), std::string::npos);
  EXPECT_EQ(ReadFile(kPrizeFile), prize);
  EXPECT_EQ(PlayRecords(), 1);

  // A second winner the same day: both names for the sysop, the second
  // everywhere else. The last-winner screen comes first.
  Caller("Bob \"Ace\" Jones", 10);
  Types({"\r"});
  host.Then([&] {
    EXPECT_EQ(ScreenText(7, 35, 9), "Ann Smith");
    EXPECT_TRUE(ScreenShows(12, "Prize Won:"));
    EXPECT_TRUE(ScreenShows(16, "on the BBS"));
    ExpectCallerSeesTheSysopsScreen();
  });
  Types({"\r", "g", WinningTry(), "\r", "\r"});
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(host.ScriptDone());
  EXPECT_EQ(ReadFile(kWinnerFile), "\"Ann Smith\"\r\n\"Bob 'Ace' Jones\"\r\n");
  EXPECT_EQ(ReadFile(kLastWinnerFile), "\"Bob 'Ace' Jones\"\r\n");
  EXPECT_NE(ReadFile(kBulletinFile).find("@0F@Bob \"Ace\" Jones\r\n"), std::string::npos);
  EXPECT_EQ(ReadFile(kBulletinFile).find("Ann Smith"), std::string::npos);
  EXPECT_EQ(PlayRecords(), 2);
}
