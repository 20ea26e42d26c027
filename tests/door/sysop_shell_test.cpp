#include "door/remote_caller.h"
#include "door/sysop_chat.h"
#include "screen/pc_constants.h"
#include "term/display.h"

namespace {

class SysopShellTest : public RemoteCallerTest {
 protected:
  void SetUp() override {
    RemoteCallerTest::SetUp();
    DisplayText("Your guess:", {.foreground = kYellow, .background = kBlue, .row = 5,
                                .column = 10});
  }
};

TEST_F(SysopShellTest, ShellGivesTheScreenAndTheAnswerBack) {
  host.shellAction = [&] {
    EXPECT_TRUE(Sent("Sysop has exited to DOS ..."));
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(ScreenRow(row), std::string(80, ' ')) << row;
    host.clock.Advance(200 * 1000);  // the sysop works a while
  };
  host.CallerTypes("4");
  host.SysopPresses(ExtendedKey(kF5));
  host.Then([&] {
    EXPECT_TRUE(OnScreen("I'm back. Thanks for waiting!"));
    host.line->incoming += "\r";
  });
  // The keyboard time-out starts afresh after the shell: 239 more seconds.
  host.After(200 + 239, [&] { host.line->incoming += "2\r"; });
  EXPECT_EQ(RunUntilEnd([&] { ReadLine(); }), -1);
  EXPECT_EQ(input.lastInput, "42");
  EXPECT_EQ(host.shellRuns, 1);
  EXPECT_EQ(ScreenRow(5).substr(9, 13), "Your guess:42");
  EXPECT_EQ(ScreenAttribute(5, 10), 0x1E);
}

TEST_F(SysopShellTest, ShellThatCannotStartTellsTheSysopAndTheDoorGoesOn) {
  for (int16_t display : {-1, 0}) {
    SCOPED_TRACE(display);
    door.screenDisplay = display;
    host.shellStarts = false;
    host.CallerTypes("7");
    host.SysopPresses(ExtendedKey(kF5));
    host.Then([&] {
      EXPECT_TRUE(OnScreen("The shell could not be started: no shell here"));
      host.line->incoming += "\r";
    });
    host.CallerTypes("\r");
    EXPECT_EQ(RunUntilEnd([&] { ReadLine(); }), -1);
    EXPECT_EQ(input.lastInput, "7");
    EXPECT_FALSE(OnScreen("could not be started"));
  }
}

}  // namespace
