// Which layers each line gets from its settings: every kind of line, with
// DOOR_TELNET unset, on and off and each DOOR_CHARSET. Telnet shows in the
// offers at the start and a 255 doubled, UTF-8 in the converted bytes;
// every TCP line has TCP_NODELAY, so that no write waits for the caller's
// delayed ACK.
#include <fcntl.h>
#include <netinet/tcp.h>
#include <pty.h>

#include <optional>

#include "socket_ends.h"

namespace {

const std::string kOffers = "\xff\xfb\x01\xff\xfb\x03\xff\xfd\x03";
// A non-breaking space and a box corner, then the end of what was written.
const std::string kWritten = "\xff\xc9!";
const std::string kAsCp437 = "\xff\xc9!";
const std::string kAsCp437ThroughTelnet = "\xff\xff\xc9!";
const std::string kAsUtf8 = "\xc2\xa0\xe2\x95\x94!";

enum class Device { kPtyPath, kDescriptor, kDropFile, kStdio, kConnectBack };
enum class End { kPty, kPair, kTcp4, kTcp6 };

struct Kind {
  const char* name;
  Device device;
  End end;
  bool takesTelnet;  // DOOR_TELNET applies
  bool tcp;          // telnet by default, TCP_NODELAY
};

const Kind kKinds[] = {
    {"a pty by its path", Device::kPtyPath, End::kPty, false, false},
    {"fd:N, a pty", Device::kDescriptor, End::kPty, true, false},
    {"fd:N, a socket pair", Device::kDescriptor, End::kPair, true, false},
    {"fd:N, TCP over IPv4", Device::kDescriptor, End::kTcp4, true, true},
    {"fd:N, TCP over IPv6", Device::kDescriptor, End::kTcp6, true, true},
    {"DOOR32.SYS's socket, IPv4", Device::kDropFile, End::kTcp4, true, true},
    {"DOOR32.SYS's socket, IPv6", Device::kDropFile, End::kTcp6, true, true},
    {"stdio, a pty", Device::kStdio, End::kPty, true, false},
    {"stdio, TCP over IPv4", Device::kStdio, End::kTcp4, true, true},
    {"stdio, TCP over IPv6", Device::kStdio, End::kTcp6, true, true},
    {"tcp:, IPv4", Device::kConnectBack, End::kTcp4, false, true},
    {"tcp:, IPv6", Device::kConnectBack, End::kTcp6, false, true},
};

// The two ends of the line of one kind: [0] the door's, [1] the caller's.
class LineEnds {
 public:
  explicit LineEnds(End end) {
    if (end == End::kPty) {
      EXPECT_EQ(openpty(&fd_[1], &fd_[0], nullptr, nullptr, nullptr), 0);
      return;
    }
    sockets_.emplace(end == End::kPair   ? SocketKind::kPair
                     : end == End::kTcp4 ? SocketKind::kTcp4
                                         : SocketKind::kTcp6);
    fd_[0] = sockets_->fd[0];
    fd_[1] = sockets_->fd[1];
  }
  ~LineEnds() {
    if (!sockets_)
      for (int end : fd_) close(end);
    if (connected_ >= 0) close(connected_);
  }
  int Door() const { return fd_[0]; }
  int Caller() const { return connected_ >= 0 ? connected_ : fd_[1]; }
  std::string Path() const { return ttyname(fd_[0]); }
  // A connect-back line: the door's own socket, once it has connected.
  std::string ConnectBackSetting(End end) const {
    std::string host = end == End::kTcp4 ? "127.0.0.1" : "[::1]";
    return "tcp:" + host + ":" + std::to_string(sockets_->port);
  }
  void AcceptTheDoor() { connected_ = accept(sockets_->listener, nullptr, nullptr); }

 private:
  int fd_[2] = {-1, -1};
  std::optional<SocketEnds> sockets_;
  int connected_ = -1;
};

bool NoDelay(int fd) {
  int on = 0;
  socklen_t length = sizeof on;
  return getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, &length) == 0 && on != 0;
}

// What one line showed of its layers.
struct Seen {
  std::string why;       // when it did not open
  std::string received;  // by the caller: what the open and the write sent
  bool automatic = false;
  bool noDelay = false;  // of the door's socket while the line was open
};

Seen OpenAndWrite(const Kind& kind, const char* telnet, const char* charset) {
  LineEnds ends(kind.end);
  std::optional<ScopedLineSetting> doorCom;
  DroppedLine dropped;
  switch (kind.device) {
    case Device::kPtyPath: doorCom.emplace(1, ends.Path()); break;
    case Device::kDescriptor: doorCom.emplace(1, "fd:" + std::to_string(ends.Door())); break;
    case Device::kDropFile: dropped = {"DOOR32.SYS", ends.Door()}; break;
    case Device::kStdio: doorCom.emplace(1, "stdio"); break;
    case Device::kConnectBack: doorCom.emplace(1, ends.ConnectBackSetting(kind.end)); break;
  }
  if (!doorCom) doorCom.emplace(1, nullptr);
  ScopedEnvironment telnetSetting("DOOR_TELNET", telnet);
  ScopedEnvironment charsetSetting("DOOR_CHARSET", charset);
  Seen seen;
  auto openAndWrite = [&] {
    std::unique_ptr<CharacterSetLine> line = OpenAsSet(1, seen.why, dropped);
    if (!line) return;
    if (kind.device == Device::kConnectBack) ends.AcceptTheDoor();
    seen.automatic = line->Automatic();
    int door = kind.device == Device::kConnectBack ? line->WaitDescriptor() : ends.Door();
    seen.noDelay = NoDelay(door);
    line->Write(kWritten.data(), kWritten.size());
    while (!seen.received.ends_with("!")) {
      std::string more = ReadFromFarSide(ends.Caller(), 1, 1000);
      if (more.empty()) break;
      seen.received += more;
    }
  };
  if (kind.device == Device::kStdio)
    WithStandardDescriptors(ends.Door(), ends.Door(), STDERR_FILENO, openAndWrite);
  else
    openAndWrite();
  return seen;
}

TEST(LineStackTest, EachKindGetsTheLayersItsSettingsGive) {
  for (const Kind& kind : kKinds) {
    for (const char* telnet : {static_cast<const char*>(nullptr), "on", "off"}) {
      for (const char* charset : {static_cast<const char*>(nullptr), "cp437", "utf8"}) {
        SCOPED_TRACE(std::string(kind.name) + ", DOOR_TELNET " + (telnet ? telnet : "unset") +
                     ", DOOR_CHARSET " + (charset ? charset : "unset"));
        Seen seen = OpenAndWrite(kind, telnet, charset);
        ASSERT_EQ(seen.why, "");
        bool telnetOn = kind.takesTelnet &&
                        (telnet ? std::string(telnet) == "on" : kind.tcp);
        bool utf8 = charset && std::string(charset) == "utf8";
        std::string expected = utf8 ? kAsUtf8 : telnetOn ? kAsCp437ThroughTelnet : kAsCp437;
        EXPECT_EQ(seen.received, (telnetOn ? kOffers : "") + expected);
        EXPECT_EQ(seen.automatic, charset == nullptr);
        EXPECT_EQ(seen.noDelay, kind.tcp);
      }
    }
  }
}

// The host's socket is given back as it came.
TEST(LineStackTest, TcpNoDelayIsGivenBack) {
  SocketEnds ends(SocketKind::kTcp6);
  ScopedLineSetting doorCom(1, "fd:" + std::to_string(ends.fd[0]));
  ScopedEnvironment telnet("DOOR_TELNET", "off");
  {
    auto line = OpenPort(1);
    ASSERT_TRUE(line);
    EXPECT_TRUE(NoDelay(ends.fd[0]));
  }
  EXPECT_FALSE(NoDelay(ends.fd[0]));
}

}  // namespace
