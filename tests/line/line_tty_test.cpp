// A pty named by its path as the caller's line; the test holds the master.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>

#include <chrono>
#include <future>
#include <thread>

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

// The caller's Ctrl-S holds the door's output back. What the caller types
// meanwhile must not pile up in the kernel's input queue: once that is
// full, a kernel without look-ahead never sees the Ctrl-Q behind it.
TEST_F(PtyLineTest, OutputHeldBackByXoffKeepsTakingInputAndResumesOnXon) {
  auto line = OpenPort(4);
  ASSERT_TRUE(line);
  const int slave = line->WaitDescriptor();
  ASSERT_EQ(write(master, "\x13", 1), 1);  // Ctrl-S
  std::this_thread::sleep_for(std::chrono::milliseconds(50));

  const std::string output(3000, 'o');
  std::future<bool> written =
      std::async(std::launch::async, [&] { return line->Write(output.data(), output.size()); });
  EXPECT_EQ(written.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
  std::string typed;
  for (int i = 0; i < 3000; ++i) typed += static_cast<char>('a' + i % 26);
  ASSERT_EQ(write(master, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));

  int queued = -1;
  for (int tries = 0; tries < 100; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(ioctl(slave, FIONREAD, &queued), 0);
    if (queued == 0) break;
  }
  EXPECT_EQ(queued, 0) << "input left in the kernel while output waits";
  EXPECT_EQ(written.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);

  ASSERT_EQ(write(master, "\x11", 1), 1);  // Ctrl-Q
  ASSERT_EQ(written.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  EXPECT_TRUE(written.get());
  EXPECT_EQ(ReadFromFarSide(master, output.size()), output);
  // Taken in already: there for Read without waiting for the descriptor.
  EXPECT_TRUE(line->InputHeld());
  std::string got;
  unsigned char buffer[512];
  while (size_t count = line->Read(buffer, sizeof buffer))
    got.append(reinterpret_cast<char*>(buffer), count);
  EXPECT_EQ(got, typed);
  EXPECT_FALSE(line->InputHeld());
}

}  // namespace
