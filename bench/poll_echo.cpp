// The floor a door is measured against: a program that waits in a blocking
// poll() on its caller's line and echoes what comes, nothing else. Its line
// is named as the door's is, DOOR_COM1=fd:N or a tty's path; it greets with
// "ready> " and ends when the caller hangs up.
//
//   poll_echo [ANSWER]
//
// With the file ANSWER it answers each read with the file's bytes, in one
// write, in place of the echo: a screen sent as a door at its best would.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

int OpenLine(const char* setting) {
  if (std::strncmp(setting, "fd:", 3) == 0) return std::atoi(setting + 3);
  int fd = open(setting, O_RDWR | O_NOCTTY);
  termios raw{};
  if (fd >= 0 && tcgetattr(fd, &raw) == 0) {
    cfmakeraw(&raw);
    tcsetattr(fd, TCSANOW, &raw);
  }
  return fd;
}

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t count = write(fd, data, size);
    if (count <= 0) return false;
    data += count;
    size -= static_cast<size_t>(count);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const char* setting = std::getenv("DOOR_COM1");
  int fd = setting ? OpenLine(setting) : -1;
  if (fd < 0) return 1;
  std::string answer;
  if (argc > 1) {
    std::ifstream file(argv[1], std::ios::binary);
    answer.assign(std::istreambuf_iterator<char>(file), {});
    if (answer.empty()) return 1;
  }
  const std::string greeting = "ready> ";
  if (!WriteAll(fd, greeting.data(), greeting.size())) return 1;
  char buffer[256];
  for (;;) {
    pollfd waiting{fd, POLLIN, 0};
    if (poll(&waiting, 1, -1) < 0) continue;
    ssize_t count = read(fd, buffer, sizeof buffer);
    if (count <= 0) return 0;
    bool written = answer.empty() ? WriteAll(fd, buffer, static_cast<size_t>(count))
                                  : WriteAll(fd, answer.data(), answer.size());
    if (!written) return 0;
  }
}
