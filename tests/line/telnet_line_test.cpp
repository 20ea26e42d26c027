// Telnet on an inherited descriptor: on for a TCP socket, off for a socket
// pair, and DOOR_TELNET to force it either way.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include "line/telnet_line.h"
#include "line_test_support.h"
#include "support/loopback.h"

namespace {

const std::string kOffers = "\xff\xfb\x01\xff\xfb\x03\xff\xfd\x03";

// Two connected ends: a loopback TCP session, or a socket pair.
struct Ends {
  explicit Ends(bool tcp) {
    if (!tcp) {
      EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fd), 0);
      return;
    }
    int port = 0;
    int listener = LoopbackListener(port);
    EXPECT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    fd[1] = socket(AF_INET, SOCK_STREAM, 0);
    EXPECT_EQ(connect(fd[1], reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    fd[0] = accept(listener, nullptr, nullptr);
    close(listener);
  }
  ~Ends() {
    close(fd[0]);
    close(fd[1]);
  }
  void FarSideWrites(const std::string& text) const {
    EXPECT_EQ(write(fd[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  std::string FarSideReads(size_t count) const { return ReadFromFarSide(fd[1], count, 200); }

  int fd[2] = {-1, -1};  // [0] the door's, [1] the caller's
};

TEST(TelnetLineTest, OnForAnInheritedTcpSocketUnlessSetOtherwise) {
  struct Case {
    bool tcp;
    const char* setting;  // DOOR_TELNET
    bool telnet;
  } cases[] = {
      {true, nullptr, true},  {true, "on", true},  {true, "off", false},
      {false, nullptr, false}, {false, "on", true}, {false, "off", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tcp ? "TCP" : "socket pair") + ", DOOR_TELNET " +
                 (c.setting ? c.setting : "unset"));
    Ends ends(c.tcp);
    ScopedLineSetting line(1, "fd:" + std::to_string(ends.fd[0]));
    ScopedEnvironment telnet("DOOR_TELNET", c.setting);
    auto opened = OpenPort(1);
    ASSERT_TRUE(opened);
    ASSERT_TRUE(opened->Write("a\xff", 2));
    std::string out = c.telnet ? kOffers + "a\xff\xff" : "a\xff";
    EXPECT_EQ(ends.FarSideReads(out.size()), out);
    ends.FarSideWrites("\xff\xfd\x01" "b\r\n");
    std::string in = c.telnet ? "b\r" : "\xff\xfd\x01" "b\r\n";
    EXPECT_EQ(ReadFromLine(*opened, in.size(), 200), in);
  }
}

TEST(TelnetLineTest, CommandsAloneAreAnsweredAndReadAsNothing) {
  Ends ends(true);
  ScopedLineSetting setting(1, "fd:" + std::to_string(ends.fd[0]));
  auto line = OpenPort(1);
  ASSERT_TRUE(line);
  EXPECT_EQ(ends.FarSideReads(kOffers.size()), kOffers);
  ends.FarSideWrites("\xff\xfd\x18\xff\xfb\x1f");  // DO TTYPE, WILL NAWS
  pollfd waiting{line->WaitDescriptor(), POLLIN, 0};
  ASSERT_EQ(poll(&waiting, 1, 1000), 1);
  unsigned char buffer[64];
  EXPECT_EQ(line->Read(buffer, sizeof buffer), 0u);
  EXPECT_EQ(ends.FarSideReads(6), "\xff\xfc\x18\xff\xfe\x1f");  // WONT TTYPE, DONT NAWS
  EXPECT_TRUE(line->CarrierPresent());
}

TEST(TelnetLineTest, AnUnknownSettingIsRefusedWithTheReasonOnAnyLine) {
  Ends ends(true);
  for (std::string line : {"fd:" + std::to_string(ends.fd[0]), std::string("stdio"),
                           std::string("tcp:127.0.0.1:1")}) {
    ScopedLineSetting setting(1, line);
    ScopedEnvironment telnet("DOOR_TELNET", "yes");
    std::string why;
    EXPECT_EQ(OpenCallerLine(1, why), nullptr) << line;
    EXPECT_EQ(why, "DOOR_TELNET=yes: use on or off") << line;
  }
}

TEST(TelnetLineTest, OnlyTcpStreamSocketsCountAsTcp) {
  Ends tcp(true), pair(false);
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  int datagram = socket(AF_INET, SOCK_DGRAM, 0);
  EXPECT_TRUE(IsTcpSocket(tcp.fd[0]));
  EXPECT_FALSE(IsTcpSocket(pair.fd[0]));
  EXPECT_FALSE(IsTcpSocket(pipeEnds[0]));
  EXPECT_FALSE(IsTcpSocket(datagram));
  for (int fd : {pipeEnds[0], pipeEnds[1], datagram}) close(fd);
}

}  // namespace
