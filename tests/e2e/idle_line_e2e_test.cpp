// A caller who falls silent at a guess field, on the built program and
// the real clock: the port resets of a long silence hold no key back.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "e2e/e2e_support.h"

namespace {

using Steady = std::chrono::steady_clock;

// Milliseconds from sending `key` to its echo at a guess field.
double EchoMilliseconds(CallerEnd& caller, const std::string& key) {
  auto sent = Steady::now();
  caller.Send(key);
  if (!caller.WaitFor(key + "\x1b[0m", 5000)) return 1e9;
  return std::chrono::duration<double, std::milli>(Steady::now() - sent).count();
}

// The silence begins with the key before it; 50.2 seconds later the first
// reset (at 50 idle seconds, whole seconds of the clock) waits, as a
// 2-second pause once kept the key for 0.8 s and more.
TEST(IdleLineRunTest, KeyTypedWhileThePortResetsIsEchoedAtOnce) {
  GameFolder folder;
  InstallCaller(folder);
  folder.Write("numbers.dat", "500,500,500,500\r\n");
  DoorProcess door(folder.Name(), {"ppick.cfg"}, DoorProcess::Seat::callerOnPty);
  ASSERT_TRUE(ToTheMenu(door));
  door.Send("g");
  ASSERT_TRUE(door.WaitFor("Tries left"));
  door.Send("t");
  ASSERT_TRUE(door.WaitFor("\x1b[5;32f")) << door.SinceLastWait();
  const double ordinary = EchoMilliseconds(door, "1");
  ASSERT_LT(ordinary, 1000);
  auto silent = Steady::now();
  std::this_thread::sleep_until(silent + std::chrono::milliseconds(50200));
  const double inTheWindow = EchoMilliseconds(door, "2");
  EXPECT_LT(inTheWindow, std::max(100.0, 10 * ordinary)) << "an ordinary echo took " << ordinary;
  door.Send("3");
  EXPECT_TRUE(door.WaitFor("\x1b[6;32f")) << "the next number's field";
  door.Signal(SIGTERM);
  EXPECT_EQ(door.Finish(), 0);
}

}  // namespace
