// However a door run past the ANSI test ends, it leaves its play record:
// a caller who hangs up, idles out or is sent off gets no fresh tries by
// calling again. The drop file is written back as well.
#include <gtest/gtest.h>

#include <csignal>
#include <functional>

#include "dropfile/door_context.h"
#include "game/game_run_test.h"
#include "host/signals.h"
#include "support/door_signals.h"
#include "support/file_size_limit.h"

namespace {

class RunEndingsTest : public GameRunTest {
 protected:
  DoorSignals signals;
};

TEST_F(RunEndingsTest, EveryEndingLeavesThePlayRecordAndTheDropFile) {
  struct Case {
    const char* what;
    std::vector<std::string> keys;  // the caller's, before the ending
    std::function<void(FakeHost&)> ending;
    const char* lastWords;          // what the caller's line shows last
  } cases[] = {
      {"carrier lost at the menu", {"\r"}, [](FakeHost& h) { h.CallerHangsUp(); }, nullptr},
      {"carrier lost in the second try", {"\r", "g", "t100100100100", "\r", "t10"},
       [](FakeHost& h) { h.CallerHangsUp(); }, nullptr},
      {"keyboard time-out", {"\r"}, [](FakeHost&) {}, "Keyboard timeout after 4.0 minutes"},
      {"time used up", {"\r"}, [](FakeHost& h) { h.Then([] { door.minutesLeft = 1; }); },
       "Sorry, but your time has expired!"},
      {"sysop's F8", {"\r", "g"}, [](FakeHost& h) { h.SysopPresses(ExtendedKey(kF8)); },
       "reloads."},
      {"SIGHUP", {"\r"}, [](FakeHost& h) { h.Then([] { std::raise(SIGHUP); }); }, nullptr},
      {"SIGTERM", {"\r"}, [](FakeHost& h) { h.Then([] { std::raise(SIGTERM); }); }, nullptr},
      {"SIGINT", {"\r"}, [](FakeHost& h) { h.Then([] { std::raise(SIGINT); }); }, nullptr},
      {"SIGQUIT", {"\r"}, [](FakeHost& h) { h.Then([] { std::raise(SIGQUIT); }); }, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InstallGame();
    ClearHangupSignal();
    host.line->carrier = true;
    const std::string dropFile = ReadFile("DOOR.SYS");
    for (const std::string& keys : c.keys) host.CallerTypes(keys);
    c.ending(host);
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(host.ScriptDone());
    EXPECT_EQ(ReadFile(kPlayerFile), "\"12-23-2026\"\r\n\"Ann Smith\"\r\n");
    EXPECT_NE(ReadFile("DOOR.SYS"), dropFile);
    EXPECT_FALSE(FileThere("WICKET.ERR"));
    if (c.lastWords) {
      EXPECT_NE(host.line->sent.find(c.lastWords), std::string::npos);
    } else {
      // Hung up: no farewell, which only the sysop's screen could show.
      EXPECT_FALSE(OnScreen("Thank you for using"));
    }

    // Calling again the same day, the caller is refused.
    ClearHangupSignal();
    host.line->carrier = true;
    Caller("Ann Smith", 10);
    Types({"\r"});
    host.Then([&] {
      EXPECT_TRUE(ScreenShows(3, "Sorry....You already tried to play Prize Picker today!"));
    });
    Types({"\r"});
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(host.ScriptDone());
    EXPECT_EQ(PlayRecords(), 2);
  }
}

// A record that cannot be written (the disk is full) ends the run as an
// error: logged, and no drop file handed back.
TEST_F(RunEndingsTest, PlayRecordThatCannotBeWrittenIsAnError) {
  Caller("Jane Sysop", 100);  // never looks at player.dat before the end
  const std::string dropFile = ReadFile("DOOR.SYS");
  std::string log;
  for (int i = 0; i < 3; ++i) log += "\"12-22-2026\"\r\n\"Jane Sysop\"\r\n";
  WriteFile(kPlayerFile, log);
  Types({"\r"});
  host.CallerHangsUp();
  int exitCode;
  {
    FileSizeLimit full(log.size() + 10);  // the log line fits, the record does not
    exitCode = Run();
  }
  EXPECT_EQ(exitCode, 1);
  EXPECT_NE(ReadFile("WICKET.ERR").find(" 61  in Line " +
                                        std::to_string(GameFileLocation(kPlayerFile)) + " "),
            std::string::npos)
      << ReadFile("WICKET.ERR");
  EXPECT_EQ(ReadFile("DOOR.SYS"), dropFile);
  EXPECT_EQ(ReadFile(kPlayerFile), log);
}

}  // namespace
