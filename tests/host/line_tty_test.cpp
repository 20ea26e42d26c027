// A pty named by its path as the caller's line; the test holds the master.
#include <fcntl.h>
#include <termios.h>

#include "line_test_support.h"

namespace {

class PtyLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    path = ptsname(master);
    // The BBS left the line at 2400 bps, cooked.
    int slave = open(path.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    tcgetattr(slave, &bbsSettings);
    cfsetispeed(&bbsSettings, B2400);
    cfsetospeed(&bbsSettings, B2400);
    bbsSettings.c_lflag |= ICANON | ECHO;
    tcsetattr(slave, TCSANOW, &bbsSettings);
    tcgetattr(slave, &bbsSettings);
    close(slave);
    setting = std::make_unique<ScopedLineSetting>(4, path);
  }
  void TearDown() override {
    if (master >= 0) close(master);
  }
  termios SlaveSettings() const {
    termios now{};
    tcgetattr(master, &now);  // a pty master reads its slave's settings
    return now;
  }
  bool SlaveClosed() const {
    pollfd poller{master, POLLIN, 0};
    return poll(&poller, 1, 0) > 0 && (poller.revents & POLLHUP);
  }

  int master = -1;
  std::string path;
  termios bbsSettings{};
  std::unique_ptr<ScopedLineSetting> setting;
};

TEST_F(PtyLineTest, OpensRawWithFlowControlAndTheSpeedTheBbsSet) {
  auto line = OpenPort(4);
  ASSERT_TRUE(line);
  termios taken = SlaveSettings();
  EXPECT_FALSE(taken.c_lflag & (ICANON | ECHO | ISIG));
  EXPECT_FALSE(taken.c_iflag & ICRNL);
  EXPECT_FALSE(taken.c_oflag & OPOST);
  EXPECT_TRUE((taken.c_iflag & (IXON | IXOFF)) == (IXON | IXOFF));
  EXPECT_TRUE(taken.c_cflag & CRTSCTS);
  EXPECT_EQ(cfgetospeed(&taken), static_cast<speed_t>(B2400));
  EXPECT_EQ(taken.c_cflag & CSIZE, bbsSettings.c_cflag & CSIZE);

  ASSERT_EQ(write(master, "abc\r", 4), 4);
  EXPECT_TRUE(line->CarrierPresent());
  EXPECT_EQ(ReadFromLine(*line, 4), "abc\r");
}

TEST_F(PtyLineTest, CloseGivesTheSettingsBackWithoutHangingUpAndOpenReusesTheLine) {
  auto line = OpenPort(4);
  ASSERT_TRUE(line);
  line.reset();
  termios given = SlaveSettings();
  EXPECT_EQ(given.c_lflag, bbsSettings.c_lflag);
  EXPECT_EQ(given.c_iflag, bbsSettings.c_iflag);
  EXPECT_EQ(given.c_oflag, bbsSettings.c_oflag);
  EXPECT_EQ(given.c_cflag, bbsSettings.c_cflag);
  EXPECT_FALSE(SlaveClosed()) << "the line was closed";

  line = OpenPort(4);
  ASSERT_TRUE(line);
  ASSERT_TRUE(line->Write("again", 5));
  EXPECT_EQ(ReadFromFarSide(master, 5), "again");
}

TEST_F(PtyLineTest, MasterClosingIsCarrierLoss) {
  auto line = OpenPort(4);
  ASSERT_TRUE(line);
  EXPECT_TRUE(line->CarrierPresent());
  close(master);
  master = -1;
  EXPECT_FALSE(line->CarrierPresent());
  unsigned char byte;
  EXPECT_EQ(line->Read(&byte, 1), 0u);
  EXPECT_FALSE(line->Write("x", 1));
}

}  // namespace
