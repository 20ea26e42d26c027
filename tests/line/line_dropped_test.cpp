// The line a drop file hands over itself, taken when DOOR_COM<n> is unset.
#include <sys/socket.h>

#include "line_test_support.h"

namespace {

class DroppedLineTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends_), 0); }
  void TearDown() override {
    close(ends_[0]);
    close(ends_[1]);
  }

  int ends_[2] = {-1, -1};  // [1] the door's
  ScopedLineSetting unset_{1, nullptr};
};

TEST_F(DroppedLineTest, TheDescriptorIsTheLine) {
  auto line = OpenPort(1, {"DOOR32.SYS", ends_[1]});
  ASSERT_TRUE(line);
  ASSERT_TRUE(line->Write("hello", 5));
  EXPECT_EQ(ReadFromFarSide(ends_[0], 5), "hello");
}

TEST_F(DroppedLineTest, ADescriptorThatIsNotOpenSaysWhereItWasNamed) {
  std::string why;
  EXPECT_EQ(OpenAsSet(1, why, {"DOOR32.SYS", 987654}), nullptr);
  EXPECT_EQ(why,
            "fd:987654 (from DOOR32.SYS; DOOR_COM1 is not set): descriptor 987654 is not open");
}

TEST_F(DroppedLineTest, ASetDoorComWins) {
  {
    ScopedLineSetting set(1, "fd:" + std::to_string(ends_[1]));
    EXPECT_TRUE(OpenPort(1, {"DOOR32.SYS", 987654}));
  }
  ScopedLineSetting wrong(1, "fd:987653");
  std::string why;
  EXPECT_EQ(OpenAsSet(1, why, {"DOOR32.SYS", ends_[1]}), nullptr);
  EXPECT_EQ(why.rfind("DOOR_COM1=fd:987653: ", 0), 0u) << why;
}

}  // namespace
