// An inherited socket as the caller's line (fd:N).
#include <fcntl.h>
#include <sys/socket.h>

#include <chrono>
#include <thread>

#include "line/line_kinds.h"
#include "line_test_support.h"
#include "machine/system_host.h"
#include "support/fake_host.h"
#include "term/serial_port.h"

namespace {

class SocketLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    setting = std::make_unique<ScopedLineSetting>(1, "fd:" + std::to_string(ends[0]));
  }
  void TearDown() override {
    close(ends[0]);
    if (ends[1] >= 0) close(ends[1]);
  }
  void FarSideWrites(const std::string& text) {
    ASSERT_EQ(write(ends[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  void FarSideCloses() {
    close(ends[1]);
    ends[1] = -1;
  }

  int ends[2] = {-1, -1};  // [0] the door's, [1] the caller's
  std::unique_ptr<ScopedLineSetting> setting;
};

TEST_F(SocketLineTest, BytesPassBothWaysAndCarrierChecksLeaveThemUnread) {
  auto line = OpenPort(1);
  ASSERT_TRUE(line);
  EXPECT_EQ(line->WaitDescriptor(), ends[0]);
  FarSideWrites("Y\r");
  EXPECT_TRUE(line->CarrierPresent());
  EXPECT_TRUE(line->CarrierPresent());
  EXPECT_EQ(ReadFromLine(*line, 2), "Y\r");
  ASSERT_TRUE(line->Write("ok", 2));
  EXPECT_EQ(ReadFromFarSide(ends[1], 2), "ok");
}

TEST_F(SocketLineTest, FarSideClosingIsCarrierLossOnceItsBytesAreRead) {
  auto line = OpenPort(1);
  ASSERT_TRUE(line);
  FarSideWrites("bye");
  FarSideCloses();
  EXPECT_TRUE(line->CarrierPresent());
  EXPECT_EQ(ReadFromLine(*line, 3), "bye");
  EXPECT_FALSE(line->CarrierPresent());
  unsigned char byte;
  EXPECT_EQ(line->Read(&byte, 1), 0u);
  EXPECT_FALSE(line->Write("x", 1));  // and no SIGPIPE
}

TEST_F(SocketLineTest, CloseThenOpenKeepsTheSession) {
  int flagsBefore = fcntl(ends[0], F_GETFL);
  auto line = OpenPort(1);
  ASSERT_TRUE(line);
  ASSERT_TRUE(line->Write("one ", 4));
  line.reset();

  EXPECT_EQ(fcntl(ends[0], F_GETFL), flagsBefore);
  EXPECT_EQ(ReadFromFarSide(ends[1], 4), "one ");
  pollfd poller{ends[1], POLLIN | POLLRDHUP, 0};
  EXPECT_EQ(poll(&poller, 1, 0), 0) << "the caller saw the line end";

  line = OpenPort(1);
  ASSERT_TRUE(line);
  EXPECT_TRUE(line->CarrierPresent());
  ASSERT_TRUE(line->Write("two", 3));
  EXPECT_EQ(ReadFromFarSide(ends[1], 3), "two");
  FarSideWrites("k");
  EXPECT_EQ(ReadFromLine(*line, 1), "k");
}

TEST_F(SocketLineTest, WriteStopsWhenAPeerThatStoppedReadingHangsUp) {
  auto line = OpenPort(1);
  ASSERT_TRUE(line);
  std::thread hangUp([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    FarSideCloses();
  });
  std::string flood(4 << 20, 'x');
  EXPECT_FALSE(line->Write(flood.data(), flood.size()));
  hangUp.join();
}

// A caller whose terminal stops taking output but keeps the line counts as
// gone after the stall limit, instead of holding the node for ever.
TEST_F(SocketLineTest, APeerThatNeverReadsAgainCountsAsGoneAfterTheStallLimit) {
  auto line = OpenPort(1);
  ASSERT_TRUE(line);
  SetOutputStallLimit(200);
  std::string flood(4 << 20, 'x');
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(line->Write(flood.data(), flood.size()));
  auto waited = std::chrono::steady_clock::now() - start;
  SetOutputStallLimit(5 * 60 * 1000);
  EXPECT_GE(waited, std::chrono::milliseconds(200));
  EXPECT_LT(waited, std::chrono::seconds(5));
  EXPECT_FALSE(line->CarrierPresent());
}

// The whole string through a line that takes a few bytes at a time.
TEST_F(SocketLineTest, SendStringArrivesWholeAndInOrderThroughASmallBuffer) {
  int small = 2048;
  setsockopt(ends[0], SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
  setsockopt(ends[1], SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
  std::string text;
  for (int i = 0; text.size() < 200000; ++i) text += std::to_string(i) + ",";

  std::string received;
  std::thread slowReader([&] {
    char buffer[97];
    while (received.size() < text.size()) {
      pollfd poller{ends[1], POLLIN, 0};
      if (poll(&poller, 1, 2000) <= 0) break;
      ssize_t n = read(ends[1], buffer, sizeof buffer);
      if (n <= 0) break;
      received.append(buffer, static_cast<size_t>(n));
      std::this_thread::sleep_for(std::chrono::microseconds(20));
    }
  });

  auto console = std::make_unique<FakeConsole>();
  auto host = MakeSystemHost(std::move(console));
  InstallHost(host.get());
  int status = 0;
  SerialPort::Open(SettingsOf(*host, 1), status, 0, 0, 0, 3, 0);
  SerialPort::SendString(text);
  EXPECT_EQ(SerialPort::CarrierMissing(), 0);
  SerialPort::Close();
  InstallHost(nullptr);
  slowReader.join();
  EXPECT_EQ(received.size(), text.size());
  EXPECT_TRUE(received == text);
}

TEST(TtyDescriptorLineTest, InheritedTtyIsTakenRawAndGivenBack) {
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  termios before{};
  tcgetattr(slave, &before);
  {
    ScopedLineSetting setting(1, "fd:" + std::to_string(slave));
    auto line = OpenPort(1);
    ASSERT_TRUE(line);
    termios taken{};
    tcgetattr(slave, &taken);
    EXPECT_FALSE(taken.c_lflag & (ICANON | ECHO));
    EXPECT_TRUE((taken.c_iflag & (IXON | IXOFF)) == (IXON | IXOFF));
    ASSERT_TRUE(line->Write("\r\n", 2));
    EXPECT_EQ(ReadFromFarSide(master, 2), "\r\n");  // no output processing
  }
  termios after{};
  tcgetattr(slave, &after);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  close(slave);
  close(master);
}

}  // namespace
