// A whole losing game on the fake host: what the door sends between two
// waits (for a key or a pause) leaves in one write, whatever screens,
// spinners, answers and line ends it was made of.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game_run_test.h"

namespace {

// Notes the caller line's count of writes and of bytes sent whenever the
// door waits or pauses.
class WaitNotingHost : public FakeHost {
 public:
  struct Noted {
    int writes;
    size_t bytes;
  };
  WaitNotingHost() {
    clock.onAdvance = [this, fire = clock.onAdvance](long long elapsed) {
      Note();
      fire(elapsed);
    };
  }
  bool WaitForInput(CallerLine* openLine, int milliseconds) override {
    Note();
    return FakeHost::WaitForInput(openLine, milliseconds);
  }
  void Note() { atWaits.push_back({line->writes, line->sent.size()}); }

  std::vector<Noted> atWaits;
};

class WritesPerWaitTest : public GameRunTest {
 protected:
  void SetUp() override {
    GameRunTest::SetUp();
    noting.clock.Set(2026, 12, 23, 10, 0, 0);
    InstallHost(&noting);
  }

  WaitNotingHost noting;
};

TEST_F(WritesPerWaitTest, LosingGameWritesOncePerWait) {
  // A number at a time, as a caller types: each waits for its answer.
  const std::vector<std::string> steps = {"\r",  "g",   "t",   "100", "100", "100", "100",
                                          "\r",  "t",   "600", "600", "600", "600", "\r",
                                          "t",   "500", "500", "500", "499", "\r",  "\r"};
  for (const std::string& keys : steps) noting.CallerTypes(keys);
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(noting.ScriptDone());
  ASSERT_GE(noting.atWaits.size(), steps.size());  // a wait at least for each step

  // Between two waits, one write when there was anything to send, and none
  // when there was not.
  std::vector<WaitNotingHost::Noted>& at = noting.atWaits;
  at.insert(at.begin(), {0, 0});  // the run's start
  noting.Note();                  // and its end
  for (size_t i = 1; i < at.size(); ++i)
    EXPECT_EQ(at[i].writes - at[i - 1].writes, at[i].bytes > at[i - 1].bytes ? 1 : 0)
        << "between wait " << i - 1 << " and wait " << i;
  // Each step answered; twelve answers, each with its spinner, and the
  // screens around them.
  EXPECT_GE(noting.line->writes, static_cast<int>(steps.size()));
  EXPECT_LE(noting.line->writes, 30) << at.size() << " waits";
  EXPECT_NE(noting.line->sent.find("Try Again For:"), std::string::npos);
}

}  // namespace
