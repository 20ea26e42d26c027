// What a whole door run tells a watcher: the call and what the caller is
// doing while it runs, and why it ended.
#include <gtest/gtest.h>

#include <filesystem>

#include "dropfile/door_context.h"
#include "game/game_run_test.h"

namespace {

using WatchedRunTest = GameRunTest;

TEST_F(WatchedRunTest, StatusFollowsTheCallerFromMenuToChatToPlay) {
  auto expectDoing = [&](const char* activity) {
    host.Then([&, activity] {
      ASSERT_TRUE(host.published);
      NodeStatus status = host.published();
      EXPECT_EQ(status.activity, activity);
      EXPECT_EQ(status.caller, "Ann Smith");
      EXPECT_EQ(status.minutesLeft, door.minutesLeft);
      EXPECT_EQ(status.endReason, "");
    });
  };
  Types({"\r"});
  expectDoing("menu");
  host.SysopPresses(ExtendedKey(kF10));
  expectDoing("chat");
  host.SysopPresses(CharacterKey(kEscape));
  Types({"\r"});
  expectDoing("menu");
  Types({"g"});
  expectDoing("play");
  Types({"q"});
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(host.ScriptDone());
  EXPECT_EQ(host.publishedNode, 1);
}

TEST_F(WatchedRunTest, EveryEndHasItsReason) {
  std::string doorSys = DoorSysFor("Ann Smith", 10);
  std::string oneMinuteLeft = doorSys;
  oneMinuteLeft.replace(oneMinuteLeft.find("\r\n3600\r\n60\r\n"), 12, "\r\n60\r\n1\r\n");
  struct Case {
    const char* reason;
    std::function<void()> script;
    std::string dropFile;
    int exitCode;
  } cases[] = {
      {"the caller quit",
       [&] {
         Types({"\r", "q"});
       },
       doorSys, 0},
      {"the caller hung up",
       [&] {
         Types({"\r"});
         host.CallerHangsUp();
       },
       doorSys, 0},
      {"the sysop sent the caller back",
       [&] {
         Types({"\r"});
         host.SysopPresses(ExtendedKey(kF8));
       },
       doorSys, 0},
      {"keyboard time-out", [] {}, doorSys, 0},
      {"the caller's time ran out", [] {}, oneMinuteLeft, 0},
      {"an error: File not found (ERROR # 53 in Line 203): prize.dat: No such file or directory",
       [&] {
         std::filesystem::remove(kPrizeFile);
         Types({"\r"});
       },
       doorSys, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    InstallGame();
    WriteFile("DOOR.SYS", c.dropFile);
    host.line->carrier = true;
    c.script();
    EXPECT_EQ(Run(), c.exitCode);
    ASSERT_TRUE(host.published);
    EXPECT_EQ(host.published().endReason, c.reason);
  }
}

TEST_F(WatchedRunTest, LocalRunIsNotPublished) {
  Types({"\r", "q"});
  EXPECT_EQ(Run("LOCAL"), 0);
  EXPECT_FALSE(host.published);
}

}  // namespace
