#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

#include "game/game_run_test.h"
#include "game/stopped_node.h"
#include "support/file_size_limit.h"
#include "term/dos_services.h"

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

  // The caller's terminal by ANSI.SYS rules, and what the sysop was told.
  std::string CallerRow(int row) const {
    return TerminalEmulator::Rendered(TerminalRules::kAnsiSys, host.line->sent).Row(row);
  }
  std::string Told() const {
    std::string told;
    for (const std::string& notice : host.notices) told += notice + "\n";
    return told;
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

// Another node's winner took the numbers while this caller was still
// entering them: the caller is told, and nothing of a win is written.
TEST_F(WinFlowTest, NumbersWonElsewhereDuringTheTryAreNoWin) {
  WriteFile(kNumbersFile, "407,12,98,5\r\n");
  Types({"\r", "g", "t407"});
  host.Then([&] { WriteFile(kNumbersFile, "1,2,3,4\r\n"); });
  Types({"12\r98\r5\r"});
  host.Then([&] {
    for (int row = 5; row <= 8; ++row) EXPECT_EQ(ScreenText(row, 55, 13), "YOU GOT IT!!!");
    EXPECT_TRUE(ScreenShows(11, "Too late...another caller has just won these numbers!"));
    EXPECT_TRUE(ScreenShows(12, "Try Again For:"));
    ExpectCallerSeesTheSysopsScreen();
  });
  Types({"\r"});
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(host.ScriptDone());
  EXPECT_EQ(ReadFile(kNumbersFile), "1,2,3,4\r\n");
  for (const std::string& file : {kWinnerFile, kLastWinnerFile, kBulletinFile})
    EXPECT_FALSE(FileThere(file)) << file;
  EXPECT_EQ(PlayRecords(), 1);
}

// The other win came between this caller's winning try and the recording
// of it: under the lock the numbers are found renewed.
TEST_F(WinFlowTest, WinRecordedElsewhereFirstIsNotRecordedAgain) {
  WriteFile(kNumbersFile, "407,12,98,5\r\n");
  Types({"\r", "g", WinningTry()});
  host.Then([&] {
    EXPECT_TRUE(ScreenShows(12, "You've Won:"));
    WriteFile(kNumbersFile, "1,2,3,4\r\n");
    WriteFile(kLastWinnerFile, "\"Bob\"\r\n");
  });
  Types({"\r"});
  host.Then([&] {
    EXPECT_TRUE(ScreenShows(5, "Reseting Prize Picker.  Please Wait..."));
    EXPECT_TRUE(ScreenShows(9, "Sorry...another caller won these numbers a moment before you!"));
    EXPECT_TRUE(ScreenShows(10, "The combination has been reset for the next game."));
    EXPECT_FALSE(ScreenShows(10, "Your Sysop has already been notified!"));
    ExpectCallerSeesTheSysopsScreen();
  });
  Types({"\r"});
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(host.ScriptDone());
  EXPECT_EQ(ReadFile(kNumbersFile), "1,2,3,4\r\n");
  EXPECT_EQ(ReadFile(kLastWinnerFile), "\"Bob\"\r\n");
  EXPECT_FALSE(FileThere(kWinnerFile));
  EXPECT_FALSE(FileThere(kBulletinFile));
  EXPECT_EQ(PlayRecords(), 1);
}

// The disk fills while a file of the win is written, the first or one
// after it: the error is logged, and every game file stays as it was, the
// numbers included, with no temporary file left beside them. The winner
// and the sysop are told.
TEST_F(WinFlowTest, WinThatCannotBeWrittenWholeChangesNothing) {
  const struct {
    const char* what;
    rlim_t largestFile;
    std::string winners;
    const std::string& failing;
  } cases[] = {
      {"the bulletin", 600, "\"Al\"\r\n", kBulletinFile},
      // The bulletin fits; the winner list, written next, does not.
      {"the winner list", 1200, "\"" + std::string(1200, 'A') + "\"\r\n", kWinnerFile},
  };
  auto folder = [this] {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator("."))
      files[entry.path().filename().string()] = ReadFile(entry.path());
    files.erase("WICKET.ERR");
    files.erase(kWinLockFile);
    files.erase(kCallerLockFile);
    return files;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    InstallGame();
    WriteFile(kNumbersFile, "407,12,98,5\r\n");
    WriteFile(kWinnerFile, c.winners);
    const auto before = folder();
    Types({"\r", "g", WinningTry(), "\r"});
    int exitCode;
    {
      FileSizeLimit full(c.largestFile);
      exitCode = Run();
    }
    EXPECT_EQ(exitCode, 1);
    std::string log = ReadFile("WICKET.ERR");
    EXPECT_NE(log.find("ERROR #  61  in Line " + std::to_string(GameFileLocation(c.failing)) + " "),
              std::string::npos)
        << log;
    EXPECT_TRUE(folder() == before);
    EXPECT_EQ(ReadFile(kNumbersFile), "407,12,98,5\r\n");
    // The winner's last screen, and the sysop, say so.
    EXPECT_NE(CallerRow(9).find("Sorry...your win could not be recorded!"), std::string::npos);
    EXPECT_NE(Told().find("The win of Ann Smith with 407, 12, 98, 5 was not recorded: " +
                          c.failing + ": File too large; no play is recorded, so Ann Smith "
                          "may call again today"),
              std::string::npos)
        << Told();
    host.notices.clear();
  }
}

// The winner's wait for another node's win.
class WinLockWaitTest : public WinFlowTest {
 protected:
  void SetUp() override {
    WinFlowTest::SetUp();
    WriteFile(kNumbersFile, "407,12,98,5\r\n");
    other = std::make_unique<StoppedNode>(StoppedNode::WinLockOf("."));
    ASSERT_TRUE(other->Holding());
    Types({"\r", "g", WinningTry(), "\r"});
    // The first wait for the lock: the win's screen is out.
    host.Then([this] {
      waitStarted = host.clock.Elapsed();
      waitsBefore = host.waits;
    });
  }

  // Nothing of the win written.
  void ExpectNoWinRecorded() {
    EXPECT_EQ(ReadFile(kNumbersFile), "407,12,98,5\r\n");
    for (const std::string& file : {kWinnerFile, kLastWinnerFile, kBulletinFile})
      EXPECT_FALSE(FileThere(file)) << file;
  }

  std::unique_ptr<StoppedNode> other;
  long long waitStarted = -1;
  int waitsBefore = 0;
};

// A minute, and the door gives up: the winner is told, the sysop is told
// whom to honour, and the run ends on the error path with no play
// recorded. It waited four times a second, not more, and the minute's
// silence had its port resets (idle seconds 50 to 55) as at a prompt.
TEST_F(WinLockWaitTest, GivesUpAfterAMinuteAndTellsTheWinnerAndTheSysop) {
  EXPECT_EQ(Run(), 1);
  EXPECT_TRUE(host.ScriptDone());
  EXPECT_EQ(std::count(host.waitedFor.begin() + waitsBefore, host.waitedFor.end(),
                       PauseMilliseconds(2)),
            3);  // at 50, 52 and 54 seconds
  ASSERT_GE(waitStarted, 0);
  ASSERT_FALSE(host.clock.pauses.empty());
  const long long waited = host.clock.pauses.back().at - waitStarted;  // the error report's pause
  EXPECT_GE(waited, 60 * 1000);
  EXPECT_LT(waited, 61 * 1000);
  EXPECT_LT(host.waits - waitsBefore, 260);
  EXPECT_NE(CallerRow(6).find("Writing Bulletins.  Please Wait..."), std::string::npos);
  EXPECT_NE(CallerRow(9).find("Sorry...your win could not be recorded!"), std::string::npos)
      << CallerRow(9);
  EXPECT_NE(CallerRow(10).find("Your Sysop has been told that you won, and with which numbers."),
            std::string::npos);
  EXPECT_NE(Told().find("The win of Ann Smith with 407, 12, 98, 5 was not recorded: ppick.lck: "
                        "another node has held it for a minute; no play is recorded, so Ann "
                        "Smith may call again today"),
            std::string::npos)
      << Told();
  EXPECT_NE(ReadFile("WICKET.ERR").find("ERROR #  70  in Line 208 "), std::string::npos)
      << ReadFile("WICKET.ERR");
  ExpectNoWinRecorded();
  EXPECT_EQ(PlayRecords(), 0);
}

// The call ends while the door waits, as it ends at a prompt: at the next
// look (the play counts), and the sysop is told of the win that was not
// recorded.
namespace {

struct CallEnd {
  const char* name;
  void (*end)(FakeHost& host);
  const char* why;       // as the sysop is told it
  const char* farewell;  // sent to the caller; empty: nothing
};

void PrintTo(const CallEnd& end, std::ostream* out) { *out << end.name; }

class WinLockCallEndTest : public WinLockWaitTest,
                           public ::testing::WithParamInterface<CallEnd> {};

}  // namespace

TEST_P(WinLockCallEndTest, EndsTheWaitAtOnceAndTheSysopIsTold) {
  const CallEnd& c = GetParam();
  long long ended = -1;
  host.Then([&] {
    host.After(5, [&] {
      c.end(host);
      ended = host.clock.Elapsed();
    });
  });
  EXPECT_EQ(Run(), 0);
  ASSERT_GE(ended, 0);
  EXPECT_LE(host.clock.Elapsed() - ended, 250);
  if (*c.farewell) {
    EXPECT_NE(host.line->sent.find(c.farewell), std::string::npos);
  }
  EXPECT_NE(Told().find("The win of Ann Smith with 407, 12, 98, 5 was not recorded: the call "
                        "ended (" + std::string(c.why) + ") while another node's win held "
                        "ppick.lck"),
            std::string::npos)
      << Told();
  ExpectNoWinRecorded();
  EXPECT_EQ(PlayRecords(), 1);
  EXPECT_FALSE(FileThere("WICKET.ERR"));
}

INSTANTIATE_TEST_SUITE_P(
    EachEnd, WinLockCallEndTest,
    ::testing::Values(
        CallEnd{"HangUp", [](FakeHost& host) { host.line->carrier = false; }, "the caller hung up",
                ""},
        CallEnd{"TimeRunningOut", [](FakeHost&) { door.minutesLeft = 1; },
                "the caller's time ran out", "Sorry, but your time has expired!"}),
    [](const auto& info) { return std::string(info.param.name); });

// The other node goes on after a while: the win is recorded then. What
// the caller typed meanwhile is thrown away: the prompt after the win
// waits for an ENTER of its own. (Each wait takes a scripted step: what
// comes after the wait is timed.)
TEST_F(WinLockWaitTest, WinIsRecordedOnceTheOtherNodeLetsGo) {
  host.Then([&] {
    host.After(10, [&] { host.line->incoming += "\r\r"; });
    host.After(20, [&] { other->End(); });
    host.After(25, [&] {
      EXPECT_NE(CallerRow(10).find("Your Sysop has already been notified!"), std::string::npos);
      host.line->incoming += "\r";
    });
  });
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(host.ScriptDone());
  EXPECT_EQ(ReadFile(kWinnerFile), "\"Ann Smith\"\r\n");
  EXPECT_NE(ReadFile(kNumbersFile), "407,12,98,5\r\n");
  EXPECT_EQ(Told().find("not recorded"), std::string::npos) << Told();
  EXPECT_EQ(PlayRecords(), 1);
}
