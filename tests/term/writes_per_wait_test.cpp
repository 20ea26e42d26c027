// A whole losing game on the fake host: what the door sends between two
// waits (for a key or a pause) leaves in one write, whatever screens,
// spinners, answers and line ends it was made of.
#include <gtest/gtest.h>

#include <vector>

#include "game/game_run_test.h"

namespace {

// Notes the caller line's count of writes whenever the door waits or
// pauses.
class WaitNotingHost : public FakeHost {
 public:
  WaitNotingHost() {
    clock.onAdvance = [this, fire = clock.onAdvance](long long elapsed) {
      writesAtWaits.push_back(line->writes);
      fire(elapsed);
    };
  }
  bool WaitForInput(CallerLine* openLine, int milliseconds) override {
    writesAtWaits.push_back(line->writes);
    return FakeHost::WaitForInput(openLine, milliseconds);
  }

  std::vector<int> writesAtWaits;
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
  for (const char* keys : {"\r", "g", "t", "100", "100", "100", "100", "\r", "t", "600", "600",
                           "600", "600", "\r", "t", "500", "500", "500", "499", "\r", "\r"})
    noting.CallerTypes(keys);
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(noting.ScriptDone());
  ASSERT_GE(noting.writesAtWaits.size(), 21u);  // a wait at least for each step

  std::vector<int>& at = noting.writesAtWaits;
  at.push_back(noting.line->writes);  // the run's end
  int intervalsWritten = 0;
  for (size_t i = 1; i < at.size(); ++i) {
    EXPECT_LE(at[i] - at[i - 1], 1) << "between wait " << i - 1 << " and wait " << i;
    intervalsWritten += at[i] > at[i - 1];
  }
  EXPECT_EQ(noting.line->writes, intervalsWritten + at.front());
  // Twelve answers, each with its spinner, and the screens around them.
  EXPECT_LE(noting.line->writes, 30) << at.size() << " waits";
  EXPECT_NE(noting.line->sent.find("Try Again For:"), std::string::npos);
}

}  // namespace
