// Helpers for tests on real caller lines: DOOR_COM<n> set for one test,
// and reading what reaches the far side of a descriptor.
#pragma once

#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "line/caller_line.h"
#include "support/scoped_environment.h"

// Sets DOOR_COM<port> (or unsets it, for a null value) until destroyed.
class ScopedLineSetting : public ScopedEnvironment {
 public:
  ScopedLineSetting(int port, const char* value)
      : ScopedEnvironment("DOOR_COM" + std::to_string(port), value) {}
  ScopedLineSetting(int port, const std::string& value) : ScopedLineSetting(port, value.c_str()) {}
};

// Reads from `fd` until `count` bytes came or nothing arrives for a while.
inline std::string ReadFromFarSide(int fd, size_t count, int quietMs = 500) {
  std::string got;
  while (got.size() < count) {
    pollfd poller{fd, POLLIN, 0};
    if (poll(&poller, 1, quietMs) <= 0) break;
    char buffer[4096];
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    got.append(buffer, static_cast<size_t>(n));
  }
  return got;
}

// Reads from the line until `count` bytes came or nothing arrives for a while.
inline std::string ReadFromLine(CallerLine& line, size_t count, int quietMs = 500) {
  std::string got;
  while (got.size() < count) {
    pollfd poller{line.WaitDescriptor(), POLLIN, 0};
    if (poll(&poller, 1, quietMs) <= 0) break;
    unsigned char buffer[4096];
    size_t n = line.Read(buffer, sizeof buffer);
    if (n == 0) break;
    got.append(reinterpret_cast<char*>(buffer), n);
  }
  return got;
}

inline std::unique_ptr<CallerLine> OpenPort(int port) {
  std::string why;
  auto line = OpenCallerLine(port, why);
  if (!line) ADD_FAILURE() << why;
  return line;
}
