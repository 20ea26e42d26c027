// A TCP port the BBS listens on (here a loopback listener of the test).
#include <netinet/in.h>
#include <pthread.h>
#include <sys/socket.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "line_test_support.h"

namespace {

class TcpLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    listener = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
  }
  void TearDown() override {
    if (peer >= 0) close(peer);
    close(listener);
  }
  int Accept() {
    pollfd poller{listener, POLLIN, 0};
    if (poll(&poller, 1, 0) <= 0) return -1;
    return accept(listener, nullptr, nullptr);
  }
  std::string Setting() const { return "tcp:127.0.0.1:" + std::to_string(port); }

  int listener = -1, peer = -1;
  int port = 0;
};

// First: a port of an earlier test's kept session could come round again.
TEST_F(TcpLineTest, RefusedConnectionGivesTheReason) {
  ScopedLineSetting setting(1, Setting());  // bound, not listening
  std::string why;
  EXPECT_EQ(OpenAsSet(1, why), nullptr);
  EXPECT_NE(why.find("refused"), std::string::npos) << why;
}

TEST_F(TcpLineTest, ConnectsAndKeepsTheOneSessionAcrossCloseAndOpen) {
  ASSERT_EQ(listen(listener, 4), 0);
  ScopedLineSetting setting(1, Setting());
  auto line = OpenPort(1);
  ASSERT_TRUE(line);
  peer = Accept();
  ASSERT_GE(peer, 0);
  ASSERT_TRUE(line->Write("hi", 2));
  EXPECT_EQ(ReadFromFarSide(peer, 2), "hi");

  line.reset();
  line = OpenPort(1);
  ASSERT_TRUE(line);
  EXPECT_LT(Accept(), 0) << "the door connected a second time";
  ASSERT_TRUE(line->Write("there", 5));
  EXPECT_EQ(ReadFromFarSide(peer, 5), "there");
  ASSERT_EQ(write(peer, "1", 1), 1);
  EXPECT_EQ(ReadFromLine(*line, 1), "1");

  // A TCP peer that has gone gives no POLLHUP; its end shows by POLLRDHUP.
  close(peer);
  peer = -1;
  pollfd poller{line->WaitDescriptor(), POLLRDHUP, 0};
  poll(&poller, 1, 1000);
  EXPECT_FALSE(line->CarrierPresent());
}

// The BBS names its own machine by address or as localhost.
TEST_F(TcpLineTest, LocalhostIsTheLoopbackAddress) {
  ASSERT_EQ(listen(listener, 4), 0);
  ScopedLineSetting setting(3, "tcp:localhost:" + std::to_string(port));
  std::string why;
  auto line = OpenAsSet(3, why);
  ASSERT_TRUE(line) << why;
  peer = Accept();
  ASSERT_GE(peer, 0);
  ASSERT_TRUE(line->Write("ok", 2));
  EXPECT_EQ(ReadFromFarSide(peer, 2), "ok");
}

// A signal during the connection (SIGWINCH when the sysop resizes the
// terminal) must not fail it. The listener's full queue holds the door's
// connection back until the test accepts the one that filled it.
TEST_F(TcpLineTest, ASignalDuringTheConnectionDoesNotFailIt) {
  ASSERT_EQ(listen(listener, 0), 0);
  int filler = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  ASSERT_EQ(connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

  struct sigaction note {}, previous {};
  note.sa_handler = [](int) {};
  sigemptyset(&note.sa_mask);
  sigaction(SIGWINCH, &note, &previous);
  pthread_t connecting = pthread_self();
  std::thread bbs([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    pthread_kill(connecting, SIGWINCH);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    peer = accept(listener, nullptr, nullptr);  // the filler; room for the door
  });
  ScopedLineSetting setting(1, Setting());
  std::string why;
  auto line = OpenAsSet(1, why);
  bbs.join();
  sigaction(SIGWINCH, &previous, nullptr);
  close(filler);
  EXPECT_TRUE(line) << why;
}

}  // namespace
