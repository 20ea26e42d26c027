// Standard input and output as the caller's line, here on pipes.
#include <fcntl.h>

#include "host/signals.h"
#include "line/line_kinds.h"
#include "line_test_support.h"
#include "support/door_signals.h"

namespace {

class PipeLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(pipe(input), 0);
    ASSERT_EQ(pipe(output), 0);
    std::string why;
    line = TakeDescriptors(input[0], output[1], why);
    ASSERT_TRUE(line) << why;
  }
  void TearDown() override {
    line.reset();
    for (int fd : {input[0], input[1], output[0], output[1]})
      if (fd >= 0) close(fd);
  }
  void CloseEnd(int& fd) {
    close(fd);
    fd = -1;
  }

  int input[2] = {-1, -1};   // the caller writes [1]
  int output[2] = {-1, -1};  // the caller reads [0]
  std::unique_ptr<CallerLine> line;
};

TEST_F(PipeLineTest, EndOfStandardInputIsCarrierLossAfterTheLastByte) {
  ASSERT_EQ(write(input[1], "N\r", 2), 2);
  CloseEnd(input[1]);
  EXPECT_TRUE(line->CarrierPresent());
  EXPECT_EQ(ReadFromLine(*line, 2), "N\r");
  EXPECT_FALSE(line->CarrierPresent());
}

TEST_F(PipeLineTest, WritesGoToStandardOutputUntilItsReaderGoes) {
  ASSERT_TRUE(line->Write("hello", 5));
  EXPECT_EQ(ReadFromFarSide(output[0], 5), "hello");
  DoorSignals signals;  // the door ignores SIGPIPE from its start
  CloseEnd(output[0]);
  EXPECT_FALSE(line->CarrierPresent());
  EXPECT_FALSE(line->Write("lost", 4));
}

TEST_F(PipeLineTest, GivingTheLineBackRestoresTheDescriptorFlags) {
  EXPECT_TRUE(fcntl(input[0], F_GETFL) & O_NONBLOCK);
  line.reset();
  EXPECT_FALSE(fcntl(input[0], F_GETFL) & O_NONBLOCK);
  EXPECT_FALSE(fcntl(output[1], F_GETFL) & O_NONBLOCK);
}

}  // namespace
