// A TCP port on which the BBS waits for the door to connect back.
#include <fcntl.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "host/signals.h"
#include "line/line_kinds.h"

namespace {

constexpr int kConnectTimeoutMs = 10000;

// "HOST:PORT", the host possibly in brackets ("[::1]:2323").
bool SplitHostPort(const std::string& address, std::string& host, std::string& port,
                   std::string& why) {
  size_t colon = address.rfind(':');
  if (colon == std::string::npos) {
    why = "expected tcp:HOST:PORT";
    return false;
  }
  host = address.substr(0, colon);
  port = address.substr(colon + 1);
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
    host = host.substr(1, host.size() - 2);
  bool digits = !port.empty() && port.size() <= 5 &&
                port.find_first_not_of("0123456789") == std::string::npos;
  if (host.empty()) {
    why = "no host before the port";
    return false;
  }
  if (!digits || std::stoi(port) < 1 || std::stoi(port) > 65535) {
    why = "'" + port + "' is not a port number from 1 to 65535";
    return false;
  }
  return true;
}

// 0 once the connection attempt has finished (its result is in SO_ERROR),
// else why the wait ended. A signal (a resized sysop terminal) does not cut
// it short; a hang-up from the BBS does.
int AwaitConnection(int fd, int timeoutMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd poller{fd, POLLOUT, 0};
    int ready = poll(&poller, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
    if (ready > 0) return 0;
    if (ready == 0) return ETIMEDOUT;
    if (errno != EINTR || HangupSignalled()) return errno;
  }
}

// An IPv4 or IPv6 address in text; "localhost" is the loopback address.
// Names are not looked up: the BBS waits on this machine, and the door
// stays one static program without the resolver's libraries.
bool ParseAddress(const std::string& host, uint16_t port, sockaddr_storage& address,
                  socklen_t& length) {
  std::string text = host == "localhost" ? "127.0.0.1" : host;
  address = {};
  auto* v4 = reinterpret_cast<sockaddr_in*>(&address);
  if (inet_pton(AF_INET, text.c_str(), &v4->sin_addr) == 1) {
    v4->sin_family = AF_INET;
    v4->sin_port = htons(port);
    length = sizeof *v4;
    return true;
  }
  auto* v6 = reinterpret_cast<sockaddr_in6*>(&address);
  if (inet_pton(AF_INET6, text.c_str(), &v6->sin6_addr) == 1) {
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(port);
    length = sizeof *v6;
    return true;
  }
  return false;
}

int ConnectWithin(const sockaddr_storage& address, socklen_t length, int timeoutMs,
                  std::string& why) {
  int fd = socket(address.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    why = std::strerror(errno);
    return -1;
  }
  int error = 0;
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
    error = errno;
    if (error == EINPROGRESS) {
      socklen_t length = sizeof error;
      error = AwaitConnection(fd, timeoutMs);
      if (error == 0) getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length);
    }
  }
  if (error != 0) {
    close(fd);
    why = std::strerror(error);
    return -1;
  }
  return fd;
}

// The address "HOST:PORT" names; false, with the reason, when it is none.
bool ParseTcpAddress(const std::string& hostPort, sockaddr_storage& address, socklen_t& length,
                     std::string& why) {
  std::string host, port;
  if (!SplitHostPort(hostPort, host, port, why)) return false;
  if (ParseAddress(host, static_cast<uint16_t>(std::stoi(port)), address, length)) return true;
  why = "'" + host + "' is not an IP address or localhost";
  return false;
}

int Connect(const std::string& setting, std::string& why) {
  sockaddr_storage address;
  socklen_t length = 0;
  if (!ParseTcpAddress(setting.substr(setting.find(':') + 1), address, length, why)) return -1;
  return ConnectWithin(address, length, kConnectTimeoutMs, why);
}

}  // namespace

bool TcpSettingFits(const std::string& rest, std::string& why) {
  sockaddr_storage address;
  socklen_t length = 0;
  return ParseTcpAddress(rest, address, length, why);
}

// The BBS that waits for the connection speaks to the caller itself:
// no telnet here.
LineDevice OpenTcpLine(const std::string& rest, std::string& why) {
  int fd = KeptDescriptor("tcp:" + rest, Connect, why);
  if (fd < 0) return {};
  return {TakeDescriptors(fd, fd, why), false, true};
}
