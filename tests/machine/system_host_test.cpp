// The system host's input wait on real descriptors, and its choice of the
// sysop's console.
#include "machine/system_host.h"

#include <pthread.h>
#include <pty.h>
#include <sys/socket.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "host/signals.h"
#include "line/line_kinds.h"
#include "line/line_test_support.h"
#include "support/door_signals.h"
#include "support/fake_host.h"

namespace {

using Clock = std::chrono::steady_clock;

long long MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

class SystemWaitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    ASSERT_EQ(pipe(keys), 0);
    auto owned = std::make_unique<FakeConsole>();
    console = owned.get();
    console->waitDescriptor = keys[0];
    host = MakeSystemHost(std::move(owned));
    std::string why;
    line = TakeDescriptors(ends[0], ends[0], why);
    ASSERT_TRUE(line) << why;
  }
  void TearDown() override {
    line.reset();
    ClearHangupSignal();
    for (int fd : {ends[0], ends[1], keys[0], keys[1]}) close(fd);
  }
  long long TimedWait(int milliseconds) {
    auto start = Clock::now();
    seenUp = host->WaitForInput(line.get(), milliseconds);
    return MillisecondsSince(start);
  }

  bool seenUp = false;  // what the last wait said of the line
  int ends[2];  // the door's line, the caller
  int keys[2];  // the sysop console's keyboard
  FakeConsole* console = nullptr;
  std::unique_ptr<Host> host;
  std::unique_ptr<CallerLine> line;
};

TEST_F(SystemWaitTest, ShowsTheScreenThenWaitsTheTimeoutWhenIdle) {
  long long waited = TimedWait(60);
  EXPECT_EQ(console->shows, 1);
  EXPECT_GE(waited, 55);
  EXPECT_LT(waited, 1000);
  EXPECT_TRUE(seenUp);
}

TEST_F(SystemWaitTest, ReturnsAtOnceForACallerByteOrAKey) {
  ASSERT_EQ(write(ends[1], "x", 1), 1);
  EXPECT_LT(TimedWait(5000), 200);
  EXPECT_TRUE(seenUp);
  char byte;
  ASSERT_EQ(read(ends[0], &byte, 1), 1);

  ASSERT_EQ(write(keys[1], "k", 1), 1);
  EXPECT_LT(TimedWait(5000), 200);
}

TEST_F(SystemWaitTest, WakesForAPartialKeyOrWhenTheCallerHangsUp) {
  console->partialKeyTimeout = 25;
  long long waited = TimedWait(5000);
  EXPECT_GE(waited, 20);
  EXPECT_LT(waited, 1000);

  console->partialKeyTimeout = -1;
  shutdown(ends[1], SHUT_WR);
  EXPECT_LT(TimedWait(5000), 200);
  EXPECT_FALSE(seenUp);
}

// The wake-up of a signal that came just before the wait began ends it,
// once.
TEST_F(SystemWaitTest, WakeUpBeforeTheWaitEndsItOnce) {
  ASSERT_GE(InputWakeDescriptor(), 0);
  WakeInputWait();
  EXPECT_LT(TimedWait(5000), 200);
  EXPECT_GE(TimedWait(60), 55);
}

TEST_F(SystemWaitTest, HangupSignalWakesTheWait) {
  DoorSignals signals;
  pthread_t waiter = pthread_self();
  std::thread signaller([waiter] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    pthread_kill(waiter, SIGTERM);
  });
  long long waited = TimedWait(5000);
  signaller.join();
  EXPECT_TRUE(HangupSignalled());
  EXPECT_LT(waited, 1000);
  EXPECT_LT(TimedWait(5000), 200) << "a signalled hang-up must not wait again";
  EXPECT_FALSE(seenUp);
}

// The terminal on standard I/O (a pty here) is the sysop's console only
// once the caller's line is chosen and is not on it; until then, and for a
// caller there however the line was named, nothing is drawn on it.
TEST(SystemConsoleChoiceTest, TheTerminalIsTheSysopsOnlyOnceTheLineIsKnownNotToBeOnIt) {
  for (int port = 1; port <= kHighestComPort; ++port)
    unsetenv(("DOOR_COM" + std::to_string(port)).c_str());
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  int ends[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
  const LineSettings onTheTerminal[] = {
      {.source = LineSource::kDoorCom, .doorCom = "stdio"},
      {.source = LineSource::kDoorCom, .doorCom = "fd:0"},
      {.source = LineSource::kDoorCom, .doorCom = "fd:" + std::to_string(slave)},
      {.source = LineSource::kDoorCom, .doorCom = "/dev/stdin"},
      {.source = LineSource::kDoorCom, .doorCom = "/dev/tty"},
      {.source = LineSource::kDropFile, .dropped = {"DOOR32.SYS", 0}},
      {.source = LineSource::kDropFile, .dropped = {"DOOR32.SYS", 1}},
      {.source = LineSource::kDropFile, .dropped = {"DOOR32.SYS", slave}},
  };
  const LineSettings elsewhere = {.source = LineSource::kDropFile,
                                  .dropped = {"DOOR32.SYS", ends[0]}};
  const LineSettings tcp = {.source = LineSource::kDoorCom, .doorCom = "tcp:127.0.0.1:23"};
  struct Case {
    std::string what;
    const LineSettings* line;  // null: a local call
    const char* com2;          // DOOR_COM2, which the call does not use
    bool sysops;
  };
  std::vector<Case> cases = {
      {"a local call", nullptr, nullptr, true},
      {"a local call, DOOR_COM2=stdio", nullptr, "stdio", false},
      {"a socket", &elsewhere, nullptr, true},
      {"a TCP port", &tcp, nullptr, true},
      {"a socket, DOOR_COM2=stdio", &elsewhere, "stdio", false},
  };
  for (const LineSettings& line : onTheTerminal)
    cases.push_back({LineOrigin(line), &line, nullptr, false});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedLineSetting com2(2, c.com2);
    bool before = true, after = false;
    std::string drawn;
    WithStandardDescriptors(slave, slave, ends[1], [&] {
      std::unique_ptr<Host> host = MakeSystemHost();
      before = host->Console().Present();
      host->ChooseSysopConsole(c.line);
      after = host->Console().Present();
      drawn = ReadFromFarSide(master, 1, 50);
    });
    EXPECT_FALSE(before);
    EXPECT_EQ(after, c.sysops);
    // The console's first act is the alternate screen.
    EXPECT_EQ(drawn.find("\x1b[?1049h") != std::string::npos, c.sysops) << drawn;
    ReadFromFarSide(master, 1 << 16, 50);  // the console's farewell
  }
  for (int fd : {master, slave, ends[0], ends[1]}) close(fd);
}

}  // namespace
