#include "line/standard_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "line/line_kinds.h"
#include "line/line_settings.h"

namespace {

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// /dev/tty is whichever terminal controls the door: standard I/O's, when
// that is one.
bool NamesControllingTerminal(const std::string& setting) {
  struct stat named {}, controlling {};
  return setting.starts_with("/") && stat(setting.c_str(), &named) == 0 &&
         stat("/dev/tty", &controlling) == 0 && S_ISCHR(named.st_mode) &&
         named.st_rdev == controlling.st_rdev && (isatty(STDIN_FILENO) || isatty(STDOUT_FILENO));
}

// A copy of a standard descriptor, /dev/stdin, or the path of the
// terminal there count as well as stdio.
bool SettingOnStandardIo(const std::string& setting) {
  return setting == "stdio" || setting == "fd:0" || setting == "fd:1" || setting == "fd:2" ||
         SettingNamesFileOn(setting, STDIN_FILENO) ||
         SettingNamesFileOn(setting, STDOUT_FILENO) || NamesControllingTerminal(setting);
}

}  // namespace

void KeepStandardDescriptors() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    int nothing = open("/dev/null", O_RDWR);
    if (nothing >= 0 && nothing != fd) {
      dup2(nothing, fd);
      close(nothing);
    }
  }
}

bool AnyCallerLineSetting(const std::function<bool(const std::string&)>& test) {
  for (int port = 1; port <= kHighestComPort; ++port)
    if (const char* setting = DoorComSetting(port); setting && test(setting)) return true;
  return false;
}

bool CallerOnStandardIo(const LineSettings* line) {
  if (AnyCallerLineSetting(SettingOnStandardIo)) return true;
  if (!line || line->source == LineSource::kUnstated) return false;
  return SettingOnStandardIo(line->source == LineSource::kDoorCom
                                 ? line->doorCom
                                 : "fd:" + std::to_string(line->dropped.descriptor));
}

bool SettingNamesFileOn(const std::string& setting, int fd) {
  struct stat named {}, open {};
  if (setting.starts_with("fd:")) {
    int number = DescriptorNumber(setting.substr(3));
    if (number < 0 || fstat(number, &named) != 0) return false;
  } else if (!setting.starts_with("/") || stat(setting.c_str(), &named) != 0) {
    return false;
  }
  return fstat(fd, &open) == 0 && SameFile(named, open);
}

bool SameFileOn(int a, int b) {
  struct stat first {}, second {};
  return fstat(a, &first) == 0 && fstat(b, &second) == 0 && SameFile(first, second);
}

bool StandardErrorReachesCaller() {
  return AnyCallerLineSetting([](const std::string& setting) {
    if (setting == "stdio")
      return SameFileOn(STDERR_FILENO, STDIN_FILENO) || SameFileOn(STDERR_FILENO, STDOUT_FILENO);
    return SettingNamesFileOn(setting, STDERR_FILENO);
  });
}

void WriteStandardError(const std::string& text) {
  size_t written = 0;
  while (written < text.size()) {
    ssize_t count = write(STDERR_FILENO, text.data() + written, text.size() - written);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return;
    written += static_cast<size_t>(count);
  }
}
