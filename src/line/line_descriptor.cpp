// A line on descriptors that are already open: an inherited socket or tty
// (fd:N), and the ground the other kinds stand on. fstat tells a socket
// from a tty; each shows a hang-up its own way.
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <map>

#include "host/signals.h"
#include "line/line_kinds.h"

namespace {

int outputStallLimitMs = 5 * 60 * 1000;
// Input taken in while output waits is kept up to this much; more is dropped.
constexpr size_t kHeldInputLimit = 4096;

struct LineEnd {
  int fd = -1;
  int savedFlags = 0;             // file status flags before O_NONBLOCK was set
  int savedDescriptorFlags = 0;   // before FD_CLOEXEC was set
  int savedNoDelay = 0;           // TCP_NODELAY before it was set
  bool socket = false;
  bool tcp = false;
  bool tty = false;
  TtyMode ttyMode;

  // Non-blocking while the door uses it, and closed on exec so that the
  // sysop's shell and what it starts never hold the caller's line.
  bool Take(int descriptor, std::string& why) {
    savedFlags = fcntl(descriptor, F_GETFL);
    savedDescriptorFlags = fcntl(descriptor, F_GETFD);
    if (savedFlags < 0 || savedDescriptorFlags < 0) {
      why = "descriptor " + std::to_string(descriptor) + " is not open";
      return false;
    }
    struct stat status {};
    socket = fstat(descriptor, &status) == 0 && S_ISSOCK(status.st_mode);
    tty = !socket && isatty(descriptor);
    if (tty && !ttyMode.Take(descriptor, why)) return false;
    fd = descriptor;
    fcntl(fd, F_SETFL, savedFlags | O_NONBLOCK);
    fcntl(fd, F_SETFD, savedDescriptorFlags | FD_CLOEXEC);
    tcp = socket && IsTcpSocket(fd);
    if (tcp) {
      socklen_t length = sizeof savedNoDelay;
      getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &savedNoDelay, &length);
      int on = 1;
      setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }
    return true;
  }

  void GiveBack() {
    if (fd < 0) return;
    if (tcp) setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &savedNoDelay, sizeof savedNoDelay);
    if (tty) ttyMode.GiveBack();
    fcntl(fd, F_SETFL, savedFlags);
    fcntl(fd, F_SETFD, savedDescriptorFlags);
    fd = -1;
  }
};

class DescriptorLine : public CallerLine {
 public:
  bool Take(int in, int out, std::string& why) {
    if (!in_.Take(in, why)) return false;
    if (out != in && !out_.Take(out, why)) return false;
    outFd_ = out;
    outSocket_ = out == in ? in_.socket : out_.socket;
    return true;
  }

  ~DescriptorLine() override {
    out_.GiveBack();
    in_.GiveBack();
  }

  size_t Read(unsigned char* buffer, size_t size) override {
    if (hungUp_ || size == 0) return 0;
    if (heldInput_.empty()) return ReadDescriptor(buffer, size);
    size_t count = std::min(size, heldInput_.size());
    heldInput_.copy(reinterpret_cast<char*>(buffer), count);
    heldInput_.erase(0, count);
    return count;
  }

  bool Write(const char* data, size_t size) override {
    while (size > 0) {
      if (hungUp_) return false;
      ssize_t count = outSocket_ ? send(outFd_, data, size, MSG_NOSIGNAL) : write(outFd_, data, size);
      if (count > 0) {
        data += count;
        size -= static_cast<size_t>(count);
      } else if (count < 0 && errno == EINTR) {
        continue;
      } else if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        if (!AwaitRoomToWrite()) return false;
      } else {
        hungUp_ = true;
      }
    }
    return true;
  }

  bool CarrierPresent() override {
    if (!hungUp_)
      hungUp_ = !in_.ttyMode.CarrierDetected() || InputEnded() ||
                (out_.fd >= 0 && OutputGone());
    return !hungUp_;
  }

  int WaitDescriptor() const override { return in_.fd; }

  // The kernel hangs a tty up when DCD goes, but not every serial driver
  // reports the change.
  bool WaitSeesHangUp() const override { return !in_.ttyMode.ReadsModemLines(); }

  bool InputHeld() const override { return !heldInput_.empty(); }

 private:
  // The far side hung up and everything it sent before has been read.
  bool InputEnded() const {
    pollfd poller{in_.fd, static_cast<short>(POLLIN | (in_.socket ? POLLRDHUP : 0)), 0};
    if (poll(&poller, 1, 0) <= 0) return false;
    if (poller.revents & POLLNVAL) return true;
    if (!(poller.revents & (POLLHUP | POLLERR | POLLRDHUP))) return false;
    int unread = 0;
    return ioctl(in_.fd, FIONREAD, &unread) != 0 || unread == 0;
  }

  bool OutputGone() const {
    pollfd poller{out_.fd, 0, 0};
    return poll(&poller, 1, 0) > 0 && (poller.revents & (POLLHUP | POLLERR | POLLNVAL));
  }

  size_t ReadDescriptor(unsigned char* buffer, size_t size) {
    ssize_t count = read(in_.fd, buffer, size);
    if (count > 0) return static_cast<size_t>(count);
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return 0;
    hungUp_ = true;  // end of input, or EIO from a tty whose far side closed
    return 0;
  }

  // Keeps what the caller sends while output waits, for Read.
  void HoldInput() {
    unsigned char buffer[1024];
    size_t count = ReadDescriptor(buffer, sizeof buffer);
    size_t room = kHeldInputLimit - std::min(kHeldInputLimit, heldInput_.size());
    heldInput_.append(reinterpret_cast<char*>(buffer), std::min(count, room));
  }

  // Waits while the line holds back output (flow control, a full socket
  // buffer); gives up when the caller goes or the BBS signals a hang-up.
  // Input is taken in meanwhile: on a tty, input left waiting fills the
  // kernel's queue, and the caller's XON behind it would never get in; a
  // peer blocked on its own writes would never read ours.
  bool AwaitRoomToWrite() {
    pollfd pollers[2] = {{outFd_, POLLOUT, 0}, {in_.fd, POLLIN, 0}};
    auto giveUp = std::chrono::steady_clock::now() +
                  std::chrono::milliseconds(outputStallLimitMs);
    while (!HangupSignalled() && CarrierPresent()) {
      if (poll(pollers, 2, std::min(1000, outputStallLimitMs)) > 0) {
        if (pollers[1].revents & POLLIN) HoldInput();
        if (pollers[0].revents & POLLOUT) return true;
        if (pollers[0].revents & (POLLHUP | POLLERR | POLLNVAL)) hungUp_ = true;
      }
      if (std::chrono::steady_clock::now() >= giveUp) hungUp_ = true;
    }
    return false;
  }

  LineEnd in_, out_;  // out_ is unused when both are one descriptor
  std::string heldInput_;  // taken in while output waited, not yet read
  int outFd_ = -1;
  bool outSocket_ = false;
  bool hungUp_ = false;
};

}  // namespace

void SetOutputStallLimit(int milliseconds) { outputStallLimitMs = milliseconds; }

std::unique_ptr<CallerLine> TakeDescriptors(int in, int out, std::string& why) {
  auto line = std::make_unique<DescriptorLine>();
  if (!line->Take(in, out, why)) return nullptr;
  return line;
}

bool IsTcpSocket(int fd) {
  int domain = 0, type = 0;
  socklen_t length = sizeof domain;
  if (getsockopt(fd, SOL_SOCKET, SO_DOMAIN, &domain, &length) != 0) return false;
  length = sizeof type;
  if (getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) != 0) return false;
  return (domain == AF_INET || domain == AF_INET6) && type == SOCK_STREAM;
}

int KeptDescriptor(const std::string& setting, int (*open)(const std::string&, std::string&),
                   std::string& why) {
  static std::map<std::string, int> kept;
  auto found = kept.find(setting);
  if (found != kept.end()) return found->second;
  int fd = open(setting, why);
  if (fd >= 0) kept.emplace(setting, fd);
  return fd;
}

int DescriptorNumber(const std::string& text) {
  bool digits = !text.empty() && text.size() <= 10 &&
                text.find_first_not_of("0123456789") == std::string::npos;
  long long number = digits ? std::stoll(text) : -1;
  return number <= INT_MAX ? static_cast<int>(number) : -1;
}

LineDevice OpenInheritedDescriptor(int fd, std::string& why) {
  int flags = fcntl(fd, F_GETFL);
  if (flags < 0) {
    why = "descriptor " + std::to_string(fd) + " is not open";
    return {};
  }
  if ((flags & O_ACCMODE) != O_RDWR) {
    why = "descriptor " + std::to_string(fd) + " is not open for reading and writing";
    return {};
  }
  return {TakeDescriptors(fd, fd, why), true, IsTcpSocket(fd)};
}

bool DescriptorSettingFits(const std::string& rest, std::string& why) {
  if (DescriptorNumber(rest) >= 0) return true;
  why = "'" + rest + "' is not a descriptor number";
  return false;
}

LineDevice OpenDescriptorLine(const std::string& rest, std::string& why) {
  return OpenInheritedDescriptor(DescriptorNumber(rest), why);
}
