// The sysop chats with a caller: the door runs in an 80 x 25 tmux pane as
// the sysop's console, the caller on a loopback TCP line.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <regex>

#include "e2e/e2e_support.h"
#include "e2e/tmux_session.h"
#include "screen/pc_constants.h"
#include "screen/screen_model.h"
#include "support/screen_difference.h"

namespace {

class SysopChatRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!OnPath("tmux")) GTEST_SKIP() << "tmux is not installed";
    InstallCaller(folder);
  }

  // Starts the door in the pane, `settings` before it; the caller's line
  // connects back to the test.
  void StartDoorInPane(const std::string& settings = "") {
    CallerPort port;
    tmux.Start(settings + "DOOR_COM1=" + port.Setting() + " '" PPICK_BINARY
               "' ppick.cfg; echo $? > exit.code");
    caller = port.Accept();
    ASSERT_TRUE(caller) << "the door did not connect";
  }

  // Passes the opening screen and keeps the caller's screen at the menu.
  void AtTheMenu() {
    ASSERT_TRUE(ToTheMenu(*caller));
    ASSERT_TRUE(caller->WaitQuiet());
    callerScreen.WriteConsole(caller->Received());
    menu = callerScreen;
    menuBytes = caller->Received().size();
  }

  // The caller's screen, fed everything since the menu, against the menu.
  std::string MenuDifference() {
    callerScreen.WriteConsole(caller->Received().substr(menuBytes));
    menuBytes = caller->Received().size();
    return ScreenDifference(callerScreen, menu, kLastTextRow, {"now", "before"});
  }

  void SysopPresses(const std::string& key) { tmux.Press(key); }
  void SysopTypes(const std::string& text) { tmux.Type(text); }
  std::string Pane() { return tmux.Pane(); }
  bool PaneShows(const std::string& text) { return tmux.PaneShows(text); }

  int ExitCode() { return PaneExitCode(folder); }

  GameFolder folder;
  TmuxSession tmux{folder.Name()};
  std::unique_ptr<CallerEnd> caller;
  ScreenModel callerScreen;
  ScreenModel menu;
  size_t menuBytes = 0;
};

int MinuteOf(const std::string& hoursMinutes) {
  return std::stoi(hoursMinutes.substr(0, 2)) * 60 + std::stoi(hoursMinutes.substr(3, 2));
}

TEST_F(SysopChatRunTest, ChatThenTheCallerFindsTheMenuAsItWas) {
  RunWindow window;
  StartDoorInPane();
  AtTheMenu();

  SysopPresses("F10");
  ASSERT_TRUE(caller->WaitFor("Sysop CHAT active at ")) << caller->SinceLastWait();
  caller->Send("hello from the caller\r");
  ASSERT_TRUE(PaneShows("hello from the caller")) << Pane();
  SysopTypes("and hello from the sysop");
  SysopPresses("Enter");
  ASSERT_TRUE(PaneShows("and hello from the sysop")) << Pane();
  ASSERT_TRUE(caller->WaitQuiet());
  ScreenModel chatScreen;
  chatScreen.WriteConsole(caller->Received().substr(menuBytes));  // from the chat's clear screen
  std::string chatRows;
  for (int row = 1; row <= kLastTextRow; ++row) chatRows += RowText(chatScreen, row) + "\n";
  EXPECT_NE(chatRows.find("and hello from the sysop"), std::string::npos) << chatRows;
  EXPECT_NE(chatRows.find("hello from the caller"), std::string::npos);

  SysopPresses("Escape");
  ASSERT_TRUE(caller->WaitFor("Sysop CHAT ended at "));
  ASSERT_TRUE(caller->WaitFor("Press (")) << caller->SinceLastWait();
  caller->Send("\r");
  ASSERT_TRUE(caller->WaitQuiet());
  EXPECT_EQ(MenuDifference(), "");

  // The chat's minutes are given back on the status line.
  std::smatch times;
  const std::string& received = caller->Received();
  ASSERT_TRUE(std::regex_search(received, times,
                                std::regex("CHAT active at (\\d\\d:\\d\\d)[\\s\\S]*CHAT ended at (\\d\\d:\\d\\d)")));
  int givenBack = (MinuteOf(times[2]) - MinuteOf(times[1]) + 1440) % 1440;
  std::string statusRow = Lines(Pane()).at(24);
  window.Close();
  bool shown = false;
  int now = MinuteOfDayNow();
  for (int start = now - 2; start <= now; ++start) {
    RunMinutes at{start, now, now};
    char minutes[16];
    std::snprintf(minutes, sizeof minutes, "%3d", at.MinutesLeft(60) + givenBack);
    shown = shown || statusRow.substr(70, 3) == minutes;
  }
  EXPECT_TRUE(shown) << statusRow;

  caller->Send("q");
  EXPECT_EQ(ExitCode(), 0);
  EXPECT_EQ(window.Mismatch([givenBack](RunMinutes at) {
              at.start -= givenBack;
              return Files{{"node1/DOOR.SYS", DoorSysWrittenBack(at)}};
            }, folder), "");
}

// A host that turns the door's CP437 into UTF-8 for its caller passes the
// caller's UTF-8 through: in CP437 mode a whole UTF-8 character is the PC's
// own, and a lone byte from 128 up is still itself. The sysop's pane shows
// both as the same letter, and the caller's echo is CP437.
TEST_F(SysopChatRunTest, TypedAccentsReachTheChatAsThePcsLetters) {
  StartDoorInPane("DOOR_CHARSET=cp437 ");
  AtTheMenu();
  SysopPresses("F10");
  ASSERT_TRUE(caller->WaitFor("Sysop CHAT active at ")) << caller->SinceLastWait();
  const size_t chatStart = caller->Received().size();
  caller->Send("Caf\xc3\xa9 \x82t\xc3\xa9\r");
  EXPECT_TRUE(PaneShows("Café été")) << Pane();
  ASSERT_TRUE(caller->WaitQuiet());
  // The echo: three CP437 e acutes, and none of the UTF-8 bytes as letters.
  const std::string echo = caller->Received().substr(chatStart);
  EXPECT_EQ(std::count(echo.begin(), echo.end(), '\x82'), 3) << echo;
  EXPECT_EQ(echo.find_first_of("\xc3\xa9"), std::string::npos) << echo;
  SysopPresses("Escape");
  ASSERT_TRUE(caller->WaitFor("Press ("));
  caller->Send("\r");
  ASSERT_TRUE(caller->WaitFor("I'll try another day!"));
  caller->Send("q");
  EXPECT_EQ(ExitCode(), 0);
}

// The sysop's shell takes the pane and gives it back; the caller waits.
TEST_F(SysopChatRunTest, ShellThenTheCallerFindsTheMenuAsItWas) {
  StartDoorInPane();
  AtTheMenu();

  SysopPresses("F5");
  ASSERT_TRUE(caller->WaitFor("Sysop has exited to DOS ..."));
  SysopTypes("echo shell-$((6*7)) > shell.out; exit");
  SysopPresses("Enter");
  ASSERT_TRUE(caller->WaitFor("I'm back. Thanks for waiting!")) << Pane();
  EXPECT_EQ(folder.Read("shell.out"), "shell-42\n");  // run in the game folder
  ASSERT_TRUE(caller->WaitFor("Press ("));
  caller->Send("\r");
  ASSERT_TRUE(caller->WaitQuiet());
  EXPECT_EQ(MenuDifference(), "");
  // The door has the pane again: its status line, and single keys reach it.
  ASSERT_TRUE(PaneShows("Prize Picker v3.1")) << Pane();
  SysopPresses("q");
  EXPECT_EQ(ExitCode(), 0);
}

// The sysop's keys as the terminal sends them change what the BBS gets back.
TEST_F(SysopChatRunTest, SysopKeysThenF8SendsTheCallerBack) {
  RunWindow window;
  StartDoorInPane();
  AtTheMenu();
  for (const char* key : {"Up", "Up", "Left", "F3", "F7", "Home"}) SysopPresses(key);
  ASSERT_TRUE(PaneShows("Sec(0)=9 ")) << Pane();
  SysopPresses("F8");
  EXPECT_EQ(ExitCode(), 0);
  caller->WaitQuiet();
  EXPECT_NE(caller->Received().find("reloads."), std::string::npos);
  window.Close();
  EXPECT_EQ(window.Mismatch([](const RunMinutes& at) {
              std::vector<std::string> lines = Lines(DoorSysWrittenBack(at));
              lines = Changed(lines, {{7, "Y"}, {9, "Y"}, {15, "9"},
                                      {19, std::to_string(at.MinutesLeft(60) + 10)}});
              return Files{{"node1/DOOR.SYS", JoinCrLf(lines)}};
            }, folder), "");
  EXPECT_NE(folder.Read("player.dat").find("\"Ann Smith\""), std::string::npos);
}

}  // namespace
