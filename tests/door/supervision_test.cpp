#include "door/door_state.h"
#include "door/remote_caller.h"
#include "screen/pc_constants.h"
#include "term/display.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using SupervisionTest = RemoteCallerTest;

TEST_F(SupervisionTest, KeyboardTimeoutAllowsItsSecondsAndEndsOneLater) {
  // The limit is 240 seconds. Input at second 240 still counts, while input due at second 241
  // comes too late, because the timeout strikes in that second.
  for (int seconds : {240, 241}) {
    SCOPED_TRACE(seconds);
    host.clock.Set(2026, 12, 21, 10, 0, 0);
    host.After(seconds, [&] { host.line->incoming += "ok\r"; });
    int end = RunUntilEnd([&] { ReadLine(); });
    if (seconds == 240) {
      EXPECT_EQ(end, -1);
      EXPECT_EQ(input.lastInput, "ok");
    } else {
      EXPECT_EQ(end, 0);
      EXPECT_TRUE(Sent("Keyboard timeout after 4.0 minutes . . .\x1b[0m\a"));
      EXPECT_TRUE(Sent("Thank you for using"));
      EXPECT_NEAR(SecondsPassed(), 241 + 3, 0.1);  // the three-second pause
    }
  }
}

TEST_F(SupervisionTest, TimeoutMessageGivesTheMinutes) {
  struct Case {
    int16_t timeout;
    int16_t stored;
    const char* words;
  } cases[] = {
      {0, 300, "Keyboard timeout after 5.0 minutes . . ."},
      {59, 300, "Keyboard timeout after 5.0 minutes . . ."},
      {61, 61, "Keyboard timeout after 1.1 minutes . . ."},
      {90, 90, "Keyboard timeout after 1.50 minutes . . ."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.timeout);
    OpenLine();
    ForgetSent();
    door.keyboardTimeout = c.timeout;
    host.clock.Set(2026, 12, 21, 10, 0, 0);
    EXPECT_EQ(RunUntilEnd([&] { ReadLine(); }), 0);
    EXPECT_EQ(door.keyboardTimeout, c.stored);
    // Centred, in light red, with the bell.
    const std::string words = c.words;
    EXPECT_TRUE(Sent(";" + std::to_string((80 - words.size()) / 2) + "f\x1b[1;31;40m" + words +
                     "\x1b[0m\a"));
    EXPECT_NEAR(SecondsPassed(), c.stored + 1 + 3, 0.1);
  }
}

TEST_F(SupervisionTest, CallerWithOneMinuteLeftIsDroppedOnTheFirstPass) {
  for (int16_t left : {1, 2}) {
    SCOPED_TRACE(left);
    OpenLine();
    ForgetSent();
    door.entryMinutesLeft = left;
    ShowStatusLine();
    host.CallerTypes("go\r");
    int end = RunUntilEnd([&] { ReadLine(); });
    if (left == 1) {
      EXPECT_EQ(end, 0);
      EXPECT_TRUE(Sent("Sorry, but your time has expired!\x1b[0m\a"));
      EXPECT_FALSE(Sent("go"));
      EXPECT_DOUBLE_EQ(SecondsPassed(), 0);
    } else {
      EXPECT_EQ(end, -1);
      EXPECT_EQ(input.lastInput, "go");
    }
  }
}

TEST_F(SupervisionTest, IdleSecondsCountAcrossMidnight) {
  host.clock.Set(2026, 12, 21, 23, 58, 30);
  door.doorStartMinute = 23 * 60 + 58;
  door.logonMinute = door.doorStartMinute;
  ShowStatusLine();
  // The door started at minute 1438 and it is now minute 1, so 1 - 1438 + 1440 = 3 minutes have
  // gone from 60.
  host.After(200, [&] { EXPECT_EQ(door.minutesLeft, 57); });  // at 00:01:50
  EXPECT_EQ(RunUntilEnd([&] { ReadLine(); }), 0);
  EXPECT_NEAR(SecondsPassed(), 241 + 3, 0.1);
  EXPECT_TRUE(Sent("Keyboard timeout"));
}

// The machine's clock set again while a caller idles (NTP on a board
// without a clock, a change of summer time): the idle seconds, the time in
// the door and the time left go by the steady clock; the status line's
// clock shows the calendar.
TEST_F(SupervisionTest, CalendarSetAgainChangesNoIdleOrElapsedTime) {
  struct Case {
    const char* name;
    long long step;  // milliseconds, at 20 idle seconds
    const char* clockShown;  // at 230 idle seconds, 10:03:50 steadily
  } cases[] = {
      {"back 600 seconds", -600000, "09:53"},
      {"on 600 seconds", 600000, "10:13"},
      {"back an hour", -3600000, "09:03"},
      {"back past midnight", -11 * 3600000LL, "23:03"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.clock.Set(2026, 12, 21, 10, 0, 0);
    OpenLine();
    ShowStatusLine();
    host.After(20, [&] { host.clock.StepCalendar(c.step); });
    host.After(230, [&] {
      ShowStatusLine();
      host.line->incoming += "ok\r";
    });
    EXPECT_EQ(RunUntilEnd([&] { EXPECT_EQ(ReadLine(), "ok"); }), -1);
    EXPECT_EQ(door.doorMinutes, 3);
    EXPECT_EQ(door.minutesLeft, 57);
    EXPECT_EQ(ScreenRow(25).substr(74, 5), c.clockShown);
    EXPECT_FALSE(Sent("Keyboard timeout"));
  }
}

// A chat's minutes given back are the minutes it lasted, whatever the
// calendar did meanwhile; its lines show the calendar's time.
TEST_F(SupervisionTest, ChatTimeGivenBackIsTheSteadyClocks) {
  door.keyboardTimeout = 900;
  host.clock.Set(2026, 12, 21, 14, 58, 0);
  door.doorStartMinute = door.logonMinute = 14 * 60 + 58;
  ShowStatusLine();
  host.CallerTypes("12");
  host.Then([&] { host.console.keys.push_back(ExtendedKey(kF10)); });
  host.After(60, [&] { host.clock.StepCalendar(-600000); });
  host.After(300, [&] {
    host.console.keys.push_back(CharacterKey(kEscape));
    host.CallerTypes("\r");   // the chat's closing prompt
    host.CallerTypes("3\r");  // the interrupted answer goes on
  });
  EXPECT_EQ(ReadLine(), "123");
  EXPECT_EQ(door.timeAdjust, -5);
  EXPECT_EQ(door.minutesLeft, 60);
  EXPECT_TRUE(Sent("Sysop CHAT ended at 14:53"));
}

// Each reset waits two seconds with the line suspended, never given back:
// the same line serves on, in either mode, even one that could not be
// opened again. A reset is a wait, not a pause: nothing else holds the door.
TEST_F(SupervisionTest, LongSilenceResetsThePortInTwoWindowsKeepingTheLine) {
  for (int16_t fossil : {0, 1}) {
    SCOPED_TRACE(fossil);
    OpenLine();
    doorCore.useFossil = fossil;
    doorCore.fossilStatus = 0x1954;
    host.clock.Set(2026, 12, 21, 10, 0, 0);
    host.clock.pauses.clear();
    host.waitedFor.clear();
    std::string screenBefore;
    for (int row = 1; row <= 23; ++row) screenBefore += ScreenRow(row);
    int opensBefore = host.line->opens, closesBefore = host.line->closes;
    host.After(1, [&] { host.line->openFails = true; });
    auto resets = [&] { return std::count(host.waitedFor.begin(), host.waitedFor.end(), 1977); };
    std::vector<long> resetsBy;  // at 49.9, 55.9, 109.9 and 115.9 seconds
    for (double at : {49.9, 55.9, 109.9, 115.9}) host.After(at, [&] { resetsBy.push_back(resets()); });
    std::string screenAfter;
    host.After(130, [&] {
      for (int row = 1; row <= 23; ++row) screenAfter += ScreenRow(row);
      host.line->incoming += "still here\r";
    });
    EXPECT_EQ(ReadLine(), "still here");
    EXPECT_EQ(resetsBy, (std::vector<long>{0, 3, 3, 6}));  // at 50, 52, 54, 110, 112, 114
    EXPECT_TRUE(host.clock.pauses.empty());
    EXPECT_EQ(host.line->opens, opensBefore);
    EXPECT_EQ(host.line->closes, closesBefore);
    EXPECT_EQ(screenAfter, screenBefore);
    ForgetSent();
    DisplayText("on", {.foreground = kWhite});
    EXPECT_TRUE(Sent("on"));
    host.line->openFails = false;
  }
}

// The caller hangs up while a reset waits: the wait ends, and the carrier
// test after it finds the carrier gone.
TEST_F(SupervisionTest, CarrierGoneAtAPortResetEndsInCarrierLost) {
  host.After(50.5, [&] { host.line->carrier = false; });
  EXPECT_EQ(RunUntilEnd([&] { ReadLine(); }), 0);
  EXPECT_NE(ScreenRow(10).find("Carrier lost ... Loading Test BBS"), std::string::npos);
  EXPECT_NEAR(SecondsPassed(), 50.5, 0.1);
  EXPECT_FALSE(Sent("Thank you"));
}

// A key typed while a reset waits ends the wait: it is echoed at once, and
// ends the silence. A flood of bytes that are no keys passes without a
// stall, though each pass in the window resets the port.
TEST_F(SupervisionTest, KeyInTheResetWindowIsTakenAtOnce) {
  struct Case {
    const char* name;
    double at;  // idle seconds
    std::string before;  // sent ahead of the key
    long resets;  // at 50, 52 and 54 idle seconds, and one as the key came
  } cases[] = {
      {"at the first reset", 50.3, "", 1},
      {"between resets", 51.99, "", 2},
      {"in the last reset", 54.7, "", 3},
      {"after a flood", 51.2, std::string(20000, '\x01'), -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenLine();
    host.clock.Set(2026, 12, 21, 10, 0, 0);
    host.waitedFor.clear();
    long long echoedAt = -1;
    host.After(c.at, [&] {
      host.line->incoming += c.before + "5";
      // Taken at the door's first wait with nothing left unread.
      host.Then([&] {
        if (Sent("5\x1b[0m")) echoedAt = host.clock.Elapsed();
      });
    });
    host.After(c.at + 10, [&] { host.line->incoming += "\r"; });
    EXPECT_EQ(ReadLine(), "5");
    EXPECT_EQ(echoedAt, std::lround(c.at * 1000));
    if (c.resets >= 0) {  // and none after the key
      EXPECT_EQ(std::count(host.waitedFor.begin(), host.waitedFor.end(), 1977), c.resets);
    }
    EXPECT_TRUE(host.clock.pauses.empty());
  }
}

TEST_F(SupervisionTest, LocalRunNeverResetsButTimesOut) {
  // The fixture has opened the line for a remote caller, so it is closed by hand before the run is
  // made local.
  SerialPort::Close();
  door.localMode = 1;
  int opens = host.line->opens;
  EXPECT_EQ(RunUntilEnd([&] { ReadLine(); }), 0);
  EXPECT_EQ(host.line->opens, opens);
  EXPECT_TRUE(OnScreen("Keyboard timeout after 4.0 minutes . . ."));
  EXPECT_NEAR(SecondsPassed(), 241 + 3, 0.1);
}

TEST_F(SupervisionTest, SecondsOfDayFromTheClock) {
  host.clock.Set(2026, 12, 21, 23, 59, 59);
  // The last second of the day is 23 * 3600 + 59 * 60 + 59 = 86399, and counting starts again from
  // 0 at midnight. Code that measures a wait with this value has to allow for that.
  EXPECT_EQ(SecondsOfDay(), 86399);
  host.clock.Set(2026, 12, 22, 0, 0, 1);
  EXPECT_EQ(SecondsOfDay(), 1);
}

}  // namespace
