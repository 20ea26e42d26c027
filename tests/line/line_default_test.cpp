// The line a drop file names for a port, taken when DOOR_COM<n> is unset.
#include <sys/socket.h>

#include "line_test_support.h"

namespace {

class LineDefaultTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends_), 0); }
  void TearDown() override {
    SetCallerLineDefault(1, "", "");
    close(ends_[0]);
    close(ends_[1]);
  }
  std::string DoorEnd() const { return "fd:" + std::to_string(ends_[1]); }

  int ends_[2] = {-1, -1};
  ScopedLineSetting unset_{1, nullptr};
};

TEST_F(LineDefaultTest, TheNamedDescriptorIsTheLine) {
  SetCallerLineDefault(1, DoorEnd(), "DOOR32.SYS");
  EXPECT_EQ(CallerLineSetting(1), DoorEnd());
  EXPECT_EQ(CallerLineSetting(2), "/dev/ttyS1");
  auto line = OpenPort(1);
  ASSERT_TRUE(line);
  ASSERT_TRUE(line->Write("hello", 5));
  EXPECT_EQ(ReadFromFarSide(ends_[0], 5), "hello");
}

TEST_F(LineDefaultTest, ADescriptorThatIsNotOpenSaysWhereItWasNamed) {
  SetCallerLineDefault(1, "fd:987654", "DOOR32.SYS");
  std::string why;
  EXPECT_EQ(OpenCallerLine(1, why), nullptr);
  EXPECT_EQ(why, "fd:987654 (from DOOR32.SYS; DOOR_COM1 is not set): descriptor 987654 is not open");
}

TEST_F(LineDefaultTest, AnExplicitSettingWins) {
  SetCallerLineDefault(1, "fd:987654", "DOOR32.SYS");
  {
    ScopedLineSetting set(1, DoorEnd());
    EXPECT_EQ(CallerLineSetting(1), DoorEnd());
    EXPECT_TRUE(OpenPort(1));
  }
  ScopedLineSetting wrong(1, "fd:987653");
  std::string why;
  EXPECT_EQ(OpenCallerLine(1, why), nullptr);
  EXPECT_EQ(why.rfind("DOOR_COM1=fd:987653: ", 0), 0u) << why;
}

TEST_F(LineDefaultTest, AnEmptySettingNamesNone) {
  SetCallerLineDefault(1, DoorEnd(), "DOOR32.SYS");
  SetCallerLineDefault(1, "", "DOOR32.SYS");
  EXPECT_EQ(CallerLineSetting(1), "/dev/ttyS0");
}

}  // namespace
