#include <gtest/gtest.h>

#include <functional>

#include "game/game_run_test.h"
#include "host/files.h"

namespace {

class SysopFlowTest : public GameRunTest {
 protected:
  void SetUp() override {
    GameRunTest::SetUp();
    Caller("Jane Sysop", 100);
    std::filesystem::remove(kPrizeFile);
    WriteFile(kWinnerFile, "\"Ann Smith\"\r\n\"Bob Jones\"\r\n");
  }
};

}  // namespace

TEST_F(SysopFlowTest, ReviewsWinnersAndEntersThePrize) {
  Types({"\r"});
  host.Then([&] {
    EXPECT_TRUE(ScreenShows(3, "There was a winner today in Prize Picker!"));
    EXPECT_TRUE(ScreenShows(4, "The Winners Name is:"));
    EXPECT_TRUE(ScreenShows(5, "Ann Smith"));
  });
  Types({"\r"});
  host.Then([&] {
    EXPECT_TRUE(ScreenShows(5, "Ann Smith"));
    EXPECT_TRUE(ScreenShows(6, "Bob Jones"));
    ExpectShown({{3, 19, "There was a winner today in Prize Picker!", 0x0c},
                 {4, 30, "The Winners Name is:", 0x0c},
                 {6, 35, "Bob Jones", 0x0f}});
  });
  Types({"\r"});
  host.Then([&] {
    ExpectShown({{17, 15, "Would you like to delete the Winner File? [Y/N]", 0x0e}});
  });
  Types({"n"});
  host.Then([&] {
    ExpectShown({
        {2, 15, "There is currently NO PRIZE set for users to win.", 0x0c},
        {3, 8, "Please take a moment to enter the PRIZE you would like to award.", 0x0c},
        {4, 22, "Enter up to 3 lines of information:", 0x0b},
        {5, 14, "(Words DO NOT WRAP...Press [ENTER] after each line)", 0x0c},
        {7, 10, "\xda", 0x0a},
        {7, 33, "Prize to Award:", 0x0f},
        {11, 70, "\xd9", 0x0a},
    });
  });
  // A quote in the third line throws all three away.
  Types({"one\r", "two\r", "th\"ree\r"});
  host.Then([&] {
    ExpectShown({{8, 15, "one", 0x0f},
                 {12, 15, "You cannot use quotations in your information!", 0x0e}});
  });
  Types({"\r"});
  host.Then([&] {
    EXPECT_EQ(ScreenRow(12), std::string(80, ' '));
    for (int row = 8; row <= 10; ++row) EXPECT_EQ(ScreenText(row, 15, 50), std::string(50, ' '));
    EXPECT_FALSE(FileThere(kPrizeFile));
  });
  Types({"A\r", "B\r", "C\r"});
  host.Then([&] {
    ExpectShown({{12, 15, "Save this Prize Information [[Y]es/[R]edo]", 0x0e}});
  });
  // Other keys ask again; "r" clears the lines and redraws the box empty.
  Types({"x", "r"});
  host.Then([&] {
    for (int row = 8; row <= 10; ++row) {
      EXPECT_EQ(ScreenText(row, 11, 59), std::string(59, ' '));
      EXPECT_EQ(ScreenText(row, 10, 1), "\xb3");
      EXPECT_EQ(ScreenText(row, 70, 1), "\xb3");
    }
    EXPECT_EQ(ScreenRow(12), std::string(80, ' '));
  });
  Types({"Grand \"prize\"\r"});  // still refused after a redo
  host.Then([&] { EXPECT_TRUE(ScreenShows(12, "You cannot use quotations")); });
  Types({"\r", "D, the first\r", "\r", "F\r", "Y"});
  host.Then([&] {
    EXPECT_EQ(ReadFile(kPrizeFile), "\"D, the first\",\"\",\"F\"\r\n");
    EXPECT_TRUE(ScreenShows(3, "Prize Picker gives you a chance"));
    EXPECT_TRUE(ScreenShows(14, "D, the first"));
    EXPECT_EQ(ScreenText(15, 11, 59), std::string(59, ' '));
    EXPECT_TRUE(ScreenShows(16, "F"));
  });
  Types({"q"});
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(host.ScriptDone());
  EXPECT_EQ(ReadFile(kWinnerFile), "\"Ann Smith\"\r\n\"Bob Jones\"\r\n");
  EXPECT_EQ(PlayRecords(), 1);

  // The same day again: no once-a-day limit, the list once more, deleted
  // this time; the prize is set, so no prize entry.
  Types({"\r", "\r", "\r", "y"});
  host.Then([&] { EXPECT_TRUE(ScreenShows(3, "Prize Picker gives you a chance")); });
  Types({"q"});
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(host.ScriptDone());
  EXPECT_FALSE(FileThere(kWinnerFile));
  EXPECT_EQ(PlayRecords(), 2);
}

// A winner that another node adds while the sysop's question waits is
// not deleted with the names the sysop saw: the file stays, and the sysop
// is told. However the file changed: replaced, as a win does, or appended
// to in place.
TEST_F(SysopFlowTest, WinnerAddedDuringTheQuestionKeepsTheWinnerFile) {
  const std::string seen = ReadFile(kWinnerFile);
  const std::string added = seen + "\"Carl\"\r\n";
  const struct {
    const char* what;
    std::function<void()> addWinner;
  } cases[] = {
      {"replaced", [&] { ReplaceFile(kWinnerFile, added); }},
      {"appended", [&] { AppendToFile(kWinnerFile, "\"Carl\"\r\n"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(kWinnerFile, seen);
    WriteFile(kPrizeFile, "\"A free month\",\"\",\"\"\r\n");
    Types({"\r", "\r", "\r"});
    host.Then(c.addWinner);
    Types({"y"});
    host.Then([&] {
      ExpectShown({{19, 13, "There is a new winner in Prize Picker since this list!", 0x0c},
                   {20, 12, "The Winner File was kept, so that you can see who it is.", 0x0c}});
    });
    Types({"\r"});
    host.Then([&] { EXPECT_TRUE(ScreenShows(3, "Prize Picker gives you a chance")); });
    Types({"q"});
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(host.ScriptDone());
    EXPECT_EQ(ReadFile(kWinnerFile), added);
  }
}

TEST_F(SysopFlowTest, DoorRunEndingDuringThePrizeEntryLeavesNoPrizeFile) {
  std::filesystem::remove(kWinnerFile);
  struct Case {
    const char* what;
    std::function<void()> ending;
  } cases[] = {
      {"carrier lost", [&] { host.CallerHangsUp(); }},
      {"keyboard time-out", [] {}},
  };
  for (const Case& c : cases) {
    Caller("Jane Sysop", 100);
    Types({"\r", "Big prize\r"});
    c.ending();
    EXPECT_EQ(Run(), 0) << c.what;
    EXPECT_FALSE(FileThere(kPrizeFile)) << c.what;
    EXPECT_EQ(PlayRecords(), &c - cases + 1) << c.what;
    host.line->carrier = true;
  }

  // Until the sysop sets a prize, other callers end with "File not found",
  // not with an empty prize.dat.
  Caller("Ann Smith", 10);
  Types({"\r"});
  EXPECT_EQ(Run(), 1);
  EXPECT_NE(ReadFile("WICKET.ERR").find(" 53 "), std::string::npos);
  EXPECT_FALSE(FileThere(kPrizeFile));
}

TEST_F(SysopFlowTest, PrizeRemovedAfterAWinCanBeSetAgain) {
  std::filesystem::remove(kWinnerFile);
  WriteFile(kLastWinnerFile, "\"Ann Smith\"\r\n");
  Types({"\r"});
  host.Then([&] {
    EXPECT_TRUE(ScreenShows(7, "Ann Smith"));
    EXPECT_TRUE(ScreenShows(12, "Prize Won:"));
  });
  Types({"\r"});
  host.Then([&] { EXPECT_TRUE(ScreenShows(2, "There is currently NO PRIZE")); });
  Types({"New prize\r", "\r", "\r", "y", "q"});
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(host.ScriptDone());
  EXPECT_EQ(ReadFile(kPrizeFile), "\"New prize\",\"\",\"\"\r\n");
}
