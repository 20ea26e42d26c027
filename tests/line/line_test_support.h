// Helpers for tests on real caller lines: DOOR_COM<n> set for one test,
// and reading what reaches the far side of a descriptor.
#pragma once

#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "line/line_stack.h"
#include "machine/host.h"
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

// COM port `port` as the settings here name it, opened with its layers;
// null, with the reason in `why`, when the settings or the line fail.
inline std::unique_ptr<CharacterSetLine> OpenAsSet(int port, std::string& why,
                                                   const DroppedLine& dropped = {}) {
  LineSettings settings;
  if (!ReadLineSettings(port, dropped, settings, why)) return nullptr;
  return OpenLineStack(settings, why);
}

// COM port `port`'s settings as `host` reads them, as start-up does (the
// system host from the environment).
inline LineSettings SettingsOf(Host& host, int port) {
  LineSettings settings;
  std::string why;
  if (!host.ReadLineSettings(port, {}, settings, why)) ADD_FAILURE() << why;
  return settings;
}

inline std::unique_ptr<CharacterSetLine> OpenPort(int port, const DroppedLine& dropped = {}) {
  std::string why;
  auto line = OpenAsSet(port, why, dropped);
  if (!line) ADD_FAILURE() << why;
  return line;
}

// Runs `body` with descriptors 0, 1 and 2 on `in`, `out` and `error`, then
// puts the test's own back (before anything is asserted: gtest writes to 1).
inline void WithStandardDescriptors(int in, int out, int error,
                                    const std::function<void()>& body) {
  int saved[3] = {dup(0), dup(1), dup(2)};
  dup2(in, 0);
  dup2(out, 1);
  dup2(error, 2);
  body();
  for (int fd = 0; fd < 3; ++fd) {
    dup2(saved[fd], fd);
    close(saved[fd]);
  }
}
