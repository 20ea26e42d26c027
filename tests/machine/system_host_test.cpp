// The system host's input wait on real descriptors, and its console choice.
#include "machine/system_host.h"

#include <pthread.h>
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

TEST(SystemConsoleChoiceTest, CallerOnStandardIoTakesTheTerminal) {
  for (int port = 1; port <= 15; ++port) unsetenv(("DOOR_COM" + std::to_string(port)).c_str());
  EXPECT_FALSE(CallerOnStandardIo());
  {
    ScopedLineSetting socket(1, "fd:5");
    EXPECT_FALSE(CallerOnStandardIo());
  }
  for (const char* value : {"stdio", "fd:0", "fd:1"}) {
    ScopedLineSetting caller(15, value);
    EXPECT_TRUE(CallerOnStandardIo()) << value;
  }
}

// Standard I/O named another way is still the caller's terminal, never the
// sysop's.
TEST(SystemConsoleChoiceTest, StandardIoUnderAnotherNameIsTheCallers) {
  for (int port = 1; port <= 15; ++port) unsetenv(("DOOR_COM" + std::to_string(port)).c_str());
  int copy = dup(STDIN_FILENO);
  if (copy < 0) GTEST_SKIP() << "no standard input";
  int ends[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
  const struct {
    std::string setting;
    bool callers;
  } cases[] = {
      {"fd:" + std::to_string(copy), true},
      {"/dev/stdin", true},
      {"fd:" + std::to_string(ends[0]), false},
      {"/dev/no-such-line", false},
  };
  for (const auto& test : cases) {
    ScopedLineSetting setting(2, test.setting);
    EXPECT_EQ(CallerOnStandardIo(), test.callers) << test.setting;
  }
  for (int fd : {copy, ends[0], ends[1]}) close(fd);
}

}  // namespace
