// The built door run over a socket pair as a BBS would start it.
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e/e2e_support.h"
#include "game/count_of.h"
#include "game/door_sys_text.h"

namespace fs = std::filesystem;

namespace {

class GameEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The sample configuration, pointed at this folder's drop file.
    InstallCaller(game, "DOOR.SYS");
    Write("numbers.dat", "500,500,500,500\r\n");
  }

  void Write(const std::string& name, const std::string& content) { game.Write(name, content); }
  std::string Read(const std::string& name) const { return game.Read(name); }
  bool There(const std::string& name) const { return game.There(name); }

  // The opening screen, which comes after the terminal query.
  void PassOpeningScreen(DoorProcess& door) {
    ASSERT_TRUE(door.WaitFor("Running on: ")) << door.Received();
    ASSERT_TRUE(door.WaitFor("to Continue"));
    door.Send("\r");
  }

  GameFolder game;
  // Must stay below game: members are initialised in the order of their declaration, and this one
  // calls game.Path().
  const fs::path& folder = game.Path();
};

}  // namespace

TEST_F(GameEndToEndTest, CallerLosesThenIsRefusedUntilTheNextDay) {
  {
    DoorProcess door(folder, {"PPICK.CFG"});
    PassOpeningScreen(door);
    ASSERT_TRUE(door.WaitFor("I'll try another day!"));
    door.Send("g");
    ASSERT_TRUE(door.WaitFor("Tries left"));  // main.ans
    // Against 500 four times, the 100s give four HIGHER, the 600s four LOWER, and the last try
    // three hits and one HIGHER for 499: the 5, 4 and 3 counted below. A third digit completes a
    // guess, so no Enter is sent.
    for (const char* keys : {"t100100100100", "t600600600600", "t500500500499"}) {
      door.Send(keys);
      ASSERT_TRUE(door.WaitFor("to Continue")) << keys;
      door.Send("\r");
    }
    ASSERT_TRUE(door.WaitFor("Try Again For:"));
    EXPECT_EQ(CountOf(door.Received(), "HIGHER"), 5);
    EXPECT_EQ(CountOf(door.Received(), "LOWER"), 4);
    EXPECT_EQ(CountOf(door.Received(), "YOU GOT IT!!!"), 3);
    ASSERT_TRUE(door.WaitFor("to Continue"));
    door.Send("\r");
    EXPECT_EQ(door.Finish(), 0) << Read("door.log");
  }
  EXPECT_EQ(Read("player.dat"), "\"" + TodayText() + "\"\r\n\"Ann Smith\"\r\n");
  EXPECT_NE(Read("DOOR.SYS").find("\r\nAnn Smith\r\n"), std::string::npos);  // handed back

  {
    // DOOR.SYS is not written anew, so this call starts from the file the first one handed back.
    DoorProcess door(folder, {"PPICK.CFG"});
    PassOpeningScreen(door);
    ASSERT_TRUE(door.WaitFor("You already tried to play Prize Picker today!"));
    ASSERT_TRUE(door.WaitFor("to Continue"));
    door.Send("\r");
    EXPECT_EQ(door.Finish(), 0);
    EXPECT_EQ(door.Received().find("Tries left"), std::string::npos);
  }

  // The next day: the records already there are a day old.
  std::string log = Read("player.dat");
  // Both records must be aged, since one left with today's date would get the caller refused
  // again. The loop ends because a replaced date no longer matches; 10 is the length of the date
  // text, so the quotes around it stay.
  for (size_t at; (at = log.find(TodayText())) != std::string::npos;)
    log.replace(at, 10, TodayText(-1));
  Write("player.dat", log);
  {
    DoorProcess door(folder, {"PPICK.CFG"});
    PassOpeningScreen(door);
    ASSERT_TRUE(door.WaitFor("Prize Picker gives you a chance to WIN prizes"));
    ASSERT_TRUE(door.WaitFor("I'll try another day!"));
    door.Send("q");
    EXPECT_EQ(door.Finish(), 0);
  }
  // One record for each call: the lost game, the refusal, and the last call, which quit at the
  // menu without a try.
  EXPECT_EQ(CountOf(Read("player.dat"), "Ann Smith"), 3);
}

// A name longer than the longest item a game file gives back is compared
// as it is given back: the second call of the day is refused all the same.
TEST_F(GameEndToEndTest, CallerWithAFiveThousandCharacterNameIsRefusedTheSecondTime) {
  const std::string name(5000, 'N');
  Write("DOOR.SYS", DoorSysFor(name, 10));
  for (bool second : {false, true}) {
    DoorProcess door(folder, {"PPICK.CFG"});
    PassOpeningScreen(door);
    if (second) {
      ASSERT_TRUE(door.WaitFor("You already tried to play Prize Picker today!"))
          << door.SinceLastWait();
      ASSERT_TRUE(door.WaitFor("to Continue"));
      door.Send("\r");
    } else {
      ASSERT_TRUE(door.WaitFor("I'll try another day!"));
      door.Send("q");
    }
    EXPECT_EQ(door.Finish(), 0);
  }
  EXPECT_EQ(CountOf(Read("player.dat"), name), 2);
}

TEST_F(GameEndToEndTest, WinnerChangesTheGameFiles) {
  Write("numbers.dat", "407,12,98,5\r\n");
  const std::string prize = Read("prize.dat");
  {
    DoorProcess door(folder, {"PPICK.CFG"});
    PassOpeningScreen(door);
    ASSERT_TRUE(door.WaitFor("I'll try another day!"));
    door.Send("g");
    ASSERT_TRUE(door.WaitFor("Tries left"));
    // 407 is complete at its third digit; 12, 98 and 5 are shorter, so Enter has to end each of
    // them.
    door.Send("t40712\r98\r5\r");
    ASSERT_TRUE(door.WaitFor("You've Won:"));
    ASSERT_TRUE(door.WaitFor("to Continue"));
    door.Send("\r");
    ASSERT_TRUE(door.WaitFor("Your Sysop has already been notified!"));
    ASSERT_TRUE(door.WaitFor("to Continue"));
    door.Send("\r");
    EXPECT_EQ(door.Finish(), 0);
  }
  // A win replaces the numbers but leaves the prize as it was.
  EXPECT_NE(Read("numbers.dat"), "407,12,98,5\r\n");
  EXPECT_EQ(Read("winner.dat"), "\"Ann Smith\"\r\n");
  EXPECT_EQ(Read("lastwin.dat"), "\"Ann Smith\"\r\n");
  EXPECT_EQ(Read("prize.dat"), prize);
  std::string bulletin = Read("pick.ans");
  EXPECT_EQ(CountOf(bulletin, "\r\n"), 18);
  EXPECT_NE(bulletin.find("     Congratulations to our latest winner: @0F@Ann Smith\r\n"),
            std::string::npos);
  EXPECT_EQ(CountOf(Read("player.dat"), "Ann Smith"), 1);
}

TEST_F(GameEndToEndTest, SysopEntersThePrizeAndDeletesTheWinnerList) {
  // The name and the 100 repeat the last three lines of ppick.cfg, which makes this caller the
  // sysop.
  Write("DOOR.SYS", DoorSysFor("Jane Sysop", 100));
  fs::remove(folder / "prize.dat");
  Write("winner.dat", "\"Ann Smith\"\r\n");
  {
    DoorProcess door(folder, {"PPICK.CFG"});
    PassOpeningScreen(door);
    ASSERT_TRUE(door.WaitFor("The Winners Name is:"));
    ASSERT_TRUE(door.WaitFor("Ann Smith"));
    ASSERT_TRUE(door.WaitFor("to Continue"));
    door.Send("\r");
    ASSERT_TRUE(door.WaitFor("Would you like to delete the Winner File? [Y/N]"));
    door.Send("y");
    ASSERT_TRUE(door.WaitFor("Prize to Award:"));
    // Three prize lines, each ended by Enter; the empty second one is kept as an empty field in
    // prize.dat.
    door.Send("A new modem\r\r(from the sysop)\r");
    ASSERT_TRUE(door.WaitFor("Save this Prize Information"));
    door.Send("y");
    ASSERT_TRUE(door.WaitFor("A new modem"));  // on the explanation screen
    ASSERT_TRUE(door.WaitFor("I'll try another day!"));
    door.Send("q");
    EXPECT_EQ(door.Finish(), 0);
  }
  EXPECT_FALSE(There("winner.dat"));
  EXPECT_EQ(Read("prize.dat"), "\"A new modem\",\"\",\"(from the sysop)\"\r\n");
}

// What play-local.sh starts: the sysop plays a local game in a terminal.
TEST_F(GameEndToEndTest, LocalGameInATerminalPlaysToTheEnd) {
  fs::remove(folder / "numbers.dat");
  DoorProcess door(folder, {"LOCAL"}, DoorProcess::Seat::sysopTerminal);
  ASSERT_TRUE(door.WaitFor("Running on:")) << door.Received();
  door.Send("\r");
  ASSERT_TRUE(door.WaitFor("try another day")) << door.Received();
  door.Send("g");
  ASSERT_TRUE(door.WaitFor("Tries left"));
  // The sysop's screen is drawn by differences while the door waits, so
  // each step waits for the change before the next keys.
  for (int tries = 0; tries < 3; ++tries) {
    // The door drew these numbers itself, so the test can't know them; -1 serves as a guess that
    // misses, and being short it needs Enter.
    door.Send("t-1\r-1\r-1\r-1\r");
    ASSERT_TRUE(door.WaitFor("Continue")) << tries << door.SinceLastWait();
    door.Send("\r");
    if (tries < 2) {
      ASSERT_TRUE(door.WaitFor("-1")) << tries;  // the history row
    }
  }
  // Drawn while the door waits at the prompt, which stands where it stood.
  ASSERT_TRUE(door.WaitFor("Try Again For:"));
  door.Send("\r");
  EXPECT_EQ(door.Finish(), 0);
  // A local game is recorded under this name, not under the Ann Smith of DOOR.SYS.
  EXPECT_NE(Read("player.dat").find("\"SysOp\""), std::string::npos);
  EXPECT_TRUE(There("numbers.dat"));
}
