// A serial device or pty named by its path, and the settings the door
// puts on any tty it uses as the caller's line.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "line/line_kinds.h"

bool TtyMode::Take(int fd, std::string& why) {
  if (tcgetattr(fd, &saved_) != 0) {
    why = std::string("cannot read the terminal settings: ") + std::strerror(errno);
    return false;
  }
  termios raw = saved_;
  raw.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXANY);
  raw.c_iflag |= IXON | IXOFF;
  raw.c_oflag &= ~OPOST;
  raw.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag |= CREAD | CRTSCTS;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(fd, TCSANOW, &raw) != 0) {
    why = std::string("cannot set the terminal settings: ") + std::strerror(errno);
    return false;
  }
  int bits = 0;
  modemLines_ = !(saved_.c_cflag & CLOCAL) && ioctl(fd, TIOCMGET, &bits) == 0;
  fd_ = fd;
  return true;
}

// TCSANOW: waiting for the output to drain could hang on a line whose flow
// control holds it back.
void TtyMode::GiveBack() {
  if (fd_ < 0) return;
  tcsetattr(fd_, TCSANOW, &saved_);
  fd_ = -1;
}

bool TtyMode::CarrierDetected() const {
  if (!ReadsModemLines()) return true;
  int bits = 0;
  return ioctl(fd_, TIOCMGET, &bits) == 0 && (bits & TIOCM_CAR);
}

namespace {

int OpenDevice(const std::string& path, std::string& why) {
  int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    why = std::strerror(errno);
    return -1;
  }
  if (!isatty(fd)) {
    close(fd);
    why = "not a terminal device";
    return -1;
  }
  return fd;
}

}  // namespace

LineDevice OpenTtyLine(const std::string& path, std::string& why) {
  int fd = KeptDescriptor(path, OpenDevice, why);
  if (fd < 0) return {};
  return {TakeDescriptors(fd, fd, why)};
}
