// The input wait ends only when a check of the pass can give another
// answer. Each run here is made twice on the fake clock, once so and once
// with every wait cut at the next whole second, as a door that passed its
// loop once a second; both must show the caller and the sysop the same.
#include <functional>
#include <string>
#include <vector>

#include "door/remote_caller.h"
#include "game/program_state.h"
#include "screen/pc_constants.h"

namespace {

struct IdleRun {
  const char* name;
  int hour, minute, second;  // of the clock at the input's start
  std::function<void(FakeHost&)> setUp;
  bool passEverySecond = false;  // as it must, to look at the carrier
};

// What a run leaves that the clock could change.
struct Outcome {
  int end = -1;
  std::string sent;
  std::string screen;  // the 25 rows, characters and attributes
  std::vector<FakeClock::Pause> pauses;
  long long elapsed = 0;
  int16_t minutesLeft = 0;
  std::string lastInput;
  int waits = 0;
};

const IdleRun kIdleRuns[] = {
    {"idle until the keyboard time-out", 10, 0, 5, [](FakeHost&) {}},
    {"idle across midnight", 23, 58, 30,
     [](FakeHost&) { door.doorStartMinute = door.logonMinute = 23 * 60 + 58; }},
    {"waiting from midnight on", 0, 0, 0,
     [](FakeHost&) { door.doorStartMinute = door.logonMinute = 0; }},
    {"time running out at a refresh", 10, 0, 5, [](FakeHost&) { door.entryMinutesLeft = 3; }},
    {"keys now and then from both sides", 10, 0, 5,
     [](FakeHost& run) {
       run.After(12.3, [&run] { run.line->incoming += "a"; });
       run.After(47.9, [&run] { run.line->incoming += "b"; });
       run.After(130.5, [&run] { run.console.keys.push_back(ExtendedKey(kUp)); });
       run.After(131.2, [&run] { run.console.keys.push_back(ExtendedKey(kHome)); });
     }},
    {"a keyboard time-out below a minute", 10, 0, 5,
     [](FakeHost&) { door.keyboardTimeout = 59; }},
    {"a local run", 10, 0, 5, [](FakeHost&) { door.localMode = 1; }},
    {"the caller hanging up", 10, 0, 5,
     [](FakeHost& run) { run.After(70.4, [&run] { run.line->carrier = false; }); }},
    {"the sysop's display off", 10, 0, 5,
     [](FakeHost& run) {
       run.After(20.2, [&run] { run.console.keys.push_back(ExtendedKey(kF9)); });
     }},
    {"a carrier no wait sees", 10, 0, 5, [](FakeHost& run) { run.line->waitSeesHangUp = false; },
     true},
};

class InputWaitTest : public DoorTest {
 protected:
  // One input of a line, idle but for what the run sets up, until the
  // program ends.
  Outcome Run(const IdleRun& idle, bool wakeEverySecond) {
    FakeHost run;
    run.wakeEverySecond = wakeEverySecond;
    InstallHost(&run);
    ResetProgramState();
    run.clock.Set(2026, 12, 21, idle.hour, idle.minute, idle.second);
    SetUpRemoteCall();
    idle.setUp(run);
    if (door.localMode == 0) OpenSerialPort();
    ShowStatusLine();
    Outcome outcome;
    outcome.end = RunUntilEnd([] {
      GetInput({.echoFg = kYellow, .prompt = "Name? ", .promptFg = kLightCyan, .row = 5,
                .column = 1, .echo = 1});
    });
    outcome.sent = run.line->sent;
    for (int row = 1; row <= ScreenModel::kRows; ++row)
      for (int column = 1; column <= ScreenModel::kColumns; ++column) {
        outcome.screen += static_cast<char>(run.screen.At(row, column).character);
        outcome.screen += static_cast<char>(run.screen.At(row, column).attribute);
      }
    outcome.pauses = run.clock.pauses;
    outcome.elapsed = run.clock.Elapsed();
    outcome.minutesLeft = door.minutesLeft;
    outcome.lastInput = input.lastInput;
    outcome.waits = run.waits;
    ResetProgramState();
    InstallHost(&host);
    return outcome;
  }
};

TEST_F(InputWaitTest, EveryRunIsTheSameAsWithAPassEverySecond) {
  for (const IdleRun& idle : kIdleRuns) {
    SCOPED_TRACE(idle.name);
    Outcome waited = Run(idle, false);
    Outcome everySecond = Run(idle, true);
    EXPECT_EQ(waited.end, 0);
    EXPECT_EQ(waited.end, everySecond.end);
    EXPECT_EQ(waited.sent, everySecond.sent);
    EXPECT_TRUE(waited.screen == everySecond.screen);
    EXPECT_EQ(waited.pauses, everySecond.pauses);
    EXPECT_EQ(waited.elapsed, everySecond.elapsed);
    EXPECT_EQ(waited.minutesLeft, everySecond.minutesLeft);
    EXPECT_EQ(waited.lastInput, everySecond.lastInput);
    if (idle.passEverySecond)
      EXPECT_EQ(waited.waits, everySecond.waits);
    else
      EXPECT_LT(waited.waits * 5, everySecond.waits);
  }
}

// From 10:00:05 the first checks that can act are the refresh at 10:00:30
// and the port reset at 50 idle seconds; the 2-second wait of each reset
// ends just before the next second.
TEST_F(InputWaitTest, WaitsLastUntilTheNextCheckCanAct) {
  host.clock.Set(2026, 12, 21, 10, 0, 5);
  SetUpRemoteCall();
  OpenSerialPort();
  ShowStatusLine();
  host.After(62, [&] { host.line->incoming += "\r"; });
  GetInput({.echoFg = kYellow, .promptFg = kLightCyan, .row = 5, .column = 1, .echo = 1});
  EXPECT_EQ(host.waitedFor, (std::vector<int>{25000, 25000, 1977, 23, 1977, 23, 1977, 29023}));
}

}  // namespace
