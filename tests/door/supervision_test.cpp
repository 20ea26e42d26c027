#include "door/door_state.h"
#include "door/remote_caller.h"
#include "screen/pc_constants.h"
#include "term/display.h"

#include <vector>

namespace {

using SupervisionTest = RemoteCallerTest;

TEST_F(SupervisionTest, KeyboardTimeoutAllowsItsSecondsAndEndsOneLater) {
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
    host.line->sent.clear();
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
    host.line->sent.clear();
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
  host.After(200, [&] { EXPECT_EQ(door.minutesLeft, 57); });  // at 00:01:50
  EXPECT_EQ(RunUntilEnd([&] { ReadLine(); }), 0);
  EXPECT_NEAR(SecondsPassed(), 241 + 3, 0.1);
  EXPECT_TRUE(Sent("Keyboard timeout"));
}

// Each reset pauses two seconds with the line suspended, never given back:
// the same line serves on, in either mode, even one that could not be
// opened again.
TEST_F(SupervisionTest, LongSilenceResetsThePortInTwoWindowsKeepingTheLine) {
  for (int16_t fossil : {0, 1}) {
    SCOPED_TRACE(fossil);
    OpenLine();
    doorCore.useFossil = fossil;
    doorCore.fossilStatus = 0x1954;
    host.clock.Set(2026, 12, 21, 10, 0, 0);
    host.clock.pauses.clear();
    std::string screenBefore;
    for (int row = 1; row <= 23; ++row) screenBefore += ScreenRow(row);
    int opensBefore = host.line->opens, closesBefore = host.line->closes;
    host.After(1, [&] { host.line->openFails = true; });
    std::string screenAfter;
    host.After(130, [&] {
      for (int row = 1; row <= 23; ++row) screenAfter += ScreenRow(row);
      host.line->incoming += "still here\r";
    });
    EXPECT_EQ(ReadLine(), "still here");
    std::vector<FakeClock::Pause> resets;  // each a two-second pause
    for (int second : {50, 52, 54, 110, 112, 114}) resets.push_back({second * 1000, 1977});
    EXPECT_EQ(host.clock.pauses, resets);
    EXPECT_EQ(host.line->opens, opensBefore);
    EXPECT_EQ(host.line->closes, closesBefore);
    EXPECT_EQ(screenAfter, screenBefore);
    host.line->sent.clear();
    DisplayText("on", {.foreground = kWhite});
    EXPECT_TRUE(Sent("on"));
    host.line->openFails = false;
  }
}

TEST_F(SupervisionTest, CarrierGoneAtAPortResetEndsInCarrierLost) {
  host.After(50.5, [&] { host.line->carrier = false; });
  EXPECT_EQ(RunUntilEnd([&] { ReadLine(); }), 0);
  EXPECT_NE(ScreenRow(10).find("Carrier lost ... Loading Test BBS"), std::string::npos);
  EXPECT_NEAR(SecondsPassed(), 52, 0.1);
  EXPECT_FALSE(Sent("Thank you"));
}

TEST_F(SupervisionTest, LocalRunNeverResetsButTimesOut) {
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
  EXPECT_EQ(SecondsOfDay(), 86399);
  host.clock.Set(2026, 12, 22, 0, 0, 1);
  EXPECT_EQ(SecondsOfDay(), 1);
}

}  // namespace
