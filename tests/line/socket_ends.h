// Two connected sockets for line tests: a loopback TCP session over IPv4
// or IPv6, or a socket pair. [0] is the door's end, [1] the caller's;
// neither sets TCP_NODELAY.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "line_test_support.h"

enum class SocketKind { kPair, kTcp4, kTcp6 };

struct SocketEnds {
  explicit SocketEnds(SocketKind kind) {
    if (kind == SocketKind::kPair) {
      EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fd), 0);
      return;
    }
    int family = kind == SocketKind::kTcp4 ? AF_INET : AF_INET6;
    sockaddr_storage address{};
    socklen_t length = 0;
    if (family == AF_INET) {
      auto* v4 = reinterpret_cast<sockaddr_in*>(&address);
      v4->sin_family = AF_INET;
      v4->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      length = sizeof *v4;
    } else {
      auto* v6 = reinterpret_cast<sockaddr_in6*>(&address);
      v6->sin6_family = AF_INET6;
      v6->sin6_addr = in6addr_loopback;
      length = sizeof *v6;
    }
    listener = socket(family, SOCK_STREAM, 0);
    EXPECT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), length), 0);
    EXPECT_EQ(listen(listener, 4), 0);
    EXPECT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    fd[1] = socket(family, SOCK_STREAM, 0);
    EXPECT_EQ(connect(fd[1], reinterpret_cast<sockaddr*>(&address), length), 0);
    fd[0] = accept(listener, nullptr, nullptr);
    port = ntohs(family == AF_INET ? reinterpret_cast<sockaddr_in*>(&address)->sin_port
                                   : reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
  }
  ~SocketEnds() {
    for (int end : {fd[0], fd[1], listener})
      if (end >= 0) close(end);
  }
  SocketEnds(const SocketEnds&) = delete;
  SocketEnds& operator=(const SocketEnds&) = delete;

  void FarSideWrites(const std::string& text) const {
    EXPECT_EQ(write(fd[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  std::string FarSideReads(size_t count) const { return ReadFromFarSide(fd[1], count, 200); }

  int fd[2] = {-1, -1};
  int listener = -1;  // still listening, for a door that connects (tcp:)
  int port = 0;
};
