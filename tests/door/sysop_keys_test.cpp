#include <cstdint>
#include <functional>
#include <limits>

#include "door/door_state.h"
#include "door/remote_caller.h"
#include "door/sysop_keys.h"
#include "screen/pc_constants.h"
#include "term/display.h"

namespace {

using SysopKeysTest = RemoteCallerTest;

TEST_F(SysopKeysTest, KeysChangeTheCallersRecord) {
  struct Case {
    const char* name;
    std::string key;
    int16_t dropFileType;
    int16_t chatActive;
    std::function<int()> field;
    int before, after;
  } cases[] = {
      {"up gives time", ExtendedKey(kUp), 5, 0, [] { return door.timeAdjust; }, 0, -5},
      {"down takes time", ExtendedKey(kDown), 5, 0, [] { return door.timeAdjust; }, 0, 5},
      {"right raises level", ExtendedKey(kRight), 5, 0, [] { return door.securityLevel; }, 10, 11},
      {"left lowers level", ExtendedKey(kLeft), 5, 0, [] { return door.securityLevel; }, 10, 9},
      {"F3 printer", ExtendedKey(kF3), 5, 0, [] { return door.printerOn; }, 0, -1},
      {"F3 printer back", ExtendedKey(kF3), 5, 0, [] { return door.printerOn; }, -1, 0},
      {"F4 page bell", ExtendedKey(kF4), 5, 0, [] { return door.pageBell; }, 0, -1},
      {"F7 caller alarm", ExtendedKey(kF7), 5, 0, [] { return door.callerAlarm; }, -1, 0},
      {"alt-x sets X", ExtendedKey(kAltX), 1, 0,
       [] { return door.pcbSysopFlag == "X" ? 1 : 0; }, 0, 1},
      {"alt-n sets N", ExtendedKey(kAltN), 2, 0,
       [] { return door.pcbSysopFlag == "N" ? 1 : 0; }, 0, 1},
      {"alt-x elsewhere", ExtendedKey(kAltX), 3, 0,
       [] { return door.pcbSysopFlag == "X" ? 1 : 0; }, 0, 0},
      {"F10 in a chat", ExtendedKey(kF10), 5, 1, [] { return input.chatActive; }, 1, 1},
      {"other key", ExtendedKey(kF1), 5, 0, [] { return door.timeAdjust; }, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    door.dropFileType = c.dropFileType;
    door.timeAdjust = 0;
    door.securityLevel = 10;
    door.printerOn = door.pageBell = door.callerAlarm = static_cast<int16_t>(c.before ? -1 : 0);
    door.pcbSysopFlag = " ";
    input.chatActive = c.chatActive;
    ASSERT_EQ(c.field(), c.before);
    host.SysopPresses(c.key);
    host.CallerTypes("\r");
    ReadLine();
    EXPECT_EQ(c.field(), c.after);
    EXPECT_EQ(input.lastKeyCode, KeyCode(c.key));
  }
}

TEST_F(SysopKeysTest, ThreeUpArrowsShowFifteenMoreMinutes) {
  for (int i = 0; i < 3; ++i) host.SysopPresses(ExtendedKey(kUp));
  host.CallerTypes("\r");
  ReadLine();
  EXPECT_EQ(door.minutesLeft, 75);
  EXPECT_EQ(ScreenRow(25).substr(70, 3), " 75");
}

// Keys held down far past a field's end: the value stops there, and the
// caller keeps the time the field can carry.
TEST_F(SysopKeysTest, TimeAndLevelStopWhereTheirFieldsEnd) {
  constexpr int kMost16 = std::numeric_limits<int16_t>::max();
  struct Case {
    const char* name;
    uint8_t key;
    int presses;
    int16_t dropFileType;
    int32_t levelBefore;
    int16_t elapsed;  // USERS.SYS's elapsed minutes
    int minutesLeft, timeAdjust;
    int32_t level;
  } cases[] = {
      {"7,000 up keys", kUp, 7000, 5, 10, 0, kMost16, 60 - kMost16, 10},
      {"up to the end and one more", kUp, 6543, 5, 10, 0, kMost16, 60 - kMost16, 10},
      {"USERS.SYS elapsed time near its end", kDown, 20, 2, 10, kMost16 - 30, 30, 30, 10},
      {"PCBoard level at its byte's end", kRight, 300, 1, 10, 0, 60, 0, 255},
      {"PCBoard level at none", kLeft, 20, 2, 10, 0, 60, 0, 0},
      {"DOOR.SYS level at its end", kRight, 3, 3, std::numeric_limits<int32_t>::max() - 1, 0,
       60, 0, std::numeric_limits<int32_t>::max()},
      {"DOOR.SYS level at its lowest", kLeft, 3, 3, std::numeric_limits<int32_t>::min() + 1, 0,
       60, 0, std::numeric_limits<int32_t>::min()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    door.dropFileType = c.dropFileType;
    door.securityLevel = c.levelBefore;
    door.pcbElapsedTime = c.elapsed;
    door.timeAdjust = 0;
    ShowStatusLine();
    for (int press = 0; press < c.presses; ++press) host.SysopPresses(ExtendedKey(c.key));
    host.CallerTypes("\r");
    ReadLine();
    EXPECT_EQ(door.minutesLeft, c.minutesLeft);
    EXPECT_EQ(door.timeAdjust, c.timeAdjust);
    EXPECT_EQ(door.securityLevel, c.level);
  }
}

// Taken to none and no further, the time never wraps round to a gift: the
// caller is told that the time is up.
TEST_F(SysopKeysTest, SevenThousandDownKeysStopAtNone) {
  door.entryMinutesLeft = 62;
  ShowStatusLine();
  for (int press = 0; press < 7000; ++press) host.SysopPresses(ExtendedKey(kDown));
  host.CallerTypes("\r");
  EXPECT_EQ(RunUntilEnd([&] { ReadLine(); }), 0);
  EXPECT_TRUE(Sent("Sorry, but your time has expired!"));
  EXPECT_EQ(door.minutesLeft, 0);
  EXPECT_EQ(door.timeAdjust, 62);
}

TEST_F(SysopKeysTest, PcbSysopFlagTogglesBackToBlank) {
  door.dropFileType = 1;
  door.pcbSysopFlag = "X";
  host.SysopPresses(ExtendedKey(kAltX));
  host.SysopPresses(ExtendedKey(kAltN));
  host.Then([] { EXPECT_EQ(door.pcbSysopFlag, "N"); });
  host.SysopPresses(ExtendedKey(kAltN));
  host.CallerTypes("\r");
  ReadLine();
  EXPECT_EQ(door.pcbSysopFlag, " ");
}

TEST_F(SysopKeysTest, HomeShowsTheLegendAndToggleKeysRedrawIt) {
  host.SysopPresses(ExtendedKey(kHome));
  host.Then([&] {
    EXPECT_EQ(doorCore.helpLinesShown, 1);
    EXPECT_NE(ScreenRow(25).find("F3=Print[N]"), std::string::npos);
  });
  host.SysopPresses(ExtendedKey(kF3));
  host.Then([&] {
    EXPECT_EQ(doorCore.helpLinesShown, 1);
    EXPECT_NE(ScreenRow(25).find("F3=Print[Y]"), std::string::npos);
  });
  host.SysopPresses(ExtendedKey(kHome));
  host.CallerTypes("\r");
  ReadLine();
  EXPECT_EQ(doorCore.helpLinesShown, 0);
  EXPECT_NE(ScreenRow(25).find("HOME=Help"), std::string::npos);
}

TEST_F(SysopKeysTest, F8SendsTheCallerBackWithTheFarewell) {
  host.CallerTypes("12");
  host.SysopPresses(ExtendedKey(kF8));
  EXPECT_EQ(RunUntilEnd([&] { ReadLine(); }), 0);
  EXPECT_TRUE(Sent("Thank you for using"));
}

TEST_F(SysopKeysTest, EscapeOutsideAChatDoesNothing) {
  host.CallerTypes("ab");
  host.SysopPresses(CharacterKey(kEscape));
  host.CallerTypes("c\r");
  EXPECT_EQ(ReadLine(), "abc");
}

TEST_F(SysopKeysTest, LocalDisplayOffKeepsServingTheCaller) {
  DisplayText("Game screen", {.foreground = kWhite, .row = 3, .column = 1});
  host.SysopPresses(ExtendedKey(kF9));
  host.Then([&] {
    EXPECT_EQ(door.screenDisplay, 0);
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(ScreenRow(row), std::string(80, ' ')) << row;
    EXPECT_FALSE(host.screen.CursorVisible());
    ForgetSent();
    DisplayText("Hidden", {.foreground = kWhite, .row = 4, .column = 1});
    EXPECT_EQ(ScreenRow(4), std::string(80, ' '));
    EXPECT_TRUE(Sent("Hidden"));
  });
  host.CallerTypes("ok");
  host.Then([&] {
    // Echoed one character a write, to the caller only.
    EXPECT_TRUE(Sent("o") && Sent("k"));
    EXPECT_EQ(ScreenRow(4), std::string(80, ' '));
  });
  host.SysopPresses(ExtendedKey(kF9));
  host.CallerTypes("\r");
  EXPECT_EQ(ReadLine(), "ok");
  EXPECT_EQ(door.screenDisplay, -1);
  EXPECT_NE(ScreenRow(24).find("JOHN DOE"), std::string::npos);
  EXPECT_EQ(ScreenAttribute(25, 60), 0x70);
  // The caller's screen is back, with what came while the display was off.
  EXPECT_TRUE(ScreenRow(3).starts_with("Game screen"));
  EXPECT_TRUE(ScreenRow(4).starts_with("Hiddenok")) << ScreenRow(4);
  EXPECT_EQ(ScreenAttribute(4, 1), kWhite);
}

TEST_F(SysopKeysTest, AnySysopKeyOrCallersKeyRestartsTheKeyboardTimeout) {
  for (bool fromSysop : {true, false}) {
    SCOPED_TRACE(fromSysop ? "sysop" : "caller");
    double start = SecondsPassed();
    host.After(200, [&] {
      if (fromSysop) {
        host.console.keys.push_back(ExtendedKey(kRight));
      } else {
        host.line->incoming += "a";
      }
    });
    host.After(439, [&] { host.line->incoming += "\r"; });
    EXPECT_EQ(RunUntilEnd([&] { ReadLine(); }), -1);
    EXPECT_DOUBLE_EQ(SecondsPassed() - start, 439);
  }
}

}  // namespace
