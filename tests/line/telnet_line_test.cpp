// Telnet on an inherited TCP socket: what the caller's client sends of it
// is answered and never read as the caller's. Which lines get telnet is
// the stack's table (line_stack_test.cpp).
#include "line/line_kinds.h"
#include "socket_ends.h"

namespace {

const std::string kOffers = "\xff\xfb\x01\xff\xfb\x03\xff\xfd\x03";

TEST(TelnetLineTest, CommandsAloneAreAnsweredAndReadAsNothing) {
  SocketEnds ends(SocketKind::kTcp4);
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

TEST(TelnetLineTest, OnlyTcpStreamSocketsCountAsTcp) {
  SocketEnds tcp4(SocketKind::kTcp4), tcp6(SocketKind::kTcp6), pair(SocketKind::kPair);
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  int datagram = socket(AF_INET, SOCK_DGRAM, 0);
  EXPECT_TRUE(IsTcpSocket(tcp4.fd[0]));
  EXPECT_TRUE(IsTcpSocket(tcp6.fd[0]));
  EXPECT_FALSE(IsTcpSocket(pair.fd[0]));
  EXPECT_FALSE(IsTcpSocket(pipeEnds[0]));
  EXPECT_FALSE(IsTcpSocket(datagram));
  for (int fd : {pipeEnds[0], pipeEnds[1], datagram}) close(fd);
}

}  // namespace
