// A caller who types on and on in the sysop's chat: the door runs in an
// 80 x 25 tmux pane as the sysop's console, the caller on a loopback TCP
// line that the door connects back to; the node's memory is read from the
// kernel while the caller types.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <string>
#include <thread>

#include "e2e/e2e_support.h"
#include "e2e/tmux_session.h"

namespace {

// The caller's end of the line, which keeps only the tail of what it got:
// the echo of megabytes is counted, not held.
class FloodingCaller {
 public:
  FloodingCaller() {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) ||
        listen(listener_, 1) ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length))
      return;
    port_ = ntohs(address.sin_port);
  }
  ~FloodingCaller() {
    if (writer_.joinable()) writer_.join();
    for (int fd : {line_, listener_})
      if (fd >= 0) close(fd);
  }

  std::string Setting() const { return "tcp:127.0.0.1:" + std::to_string(port_); }
  bool Accept() {
    pollfd waiting{listener_, POLLIN, 0};
    if (poll(&waiting, 1, 10000) <= 0) return false;
    line_ = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    return line_ >= 0;
  }

  // Reads until `text` has come, answering the cursor query.
  bool WaitFor(const std::string& text, int timeoutMilliseconds = 10000) {
    long long deadline = Milliseconds() + timeoutMilliseconds;
    while (tail_.find(text) == std::string::npos)
      if (Milliseconds() > deadline || !ReadSome(100)) return false;
    tail_.erase(0, tail_.find(text) + text.size());
    return true;
  }
  void Send(const std::string& keys) { Write(keys.data(), keys.size()); }

  // Sends `text` from a thread of its own while this one reads.
  void Flood(std::string text) {
    writer_ = std::thread([this, text = std::move(text)] {
      Write(text.data(), text.size());
      flooded_ = true;
    });
  }
  // Reads until the flood has gone and the door has been quiet for a while.
  bool DrainFlood(int timeoutMilliseconds) {
    long long deadline = Milliseconds() + timeoutMilliseconds;
    while (Milliseconds() < deadline)
      if (!ReadSome(1000) && flooded_) return true;
    return false;
  }
  long long Received() const { return received_; }

 private:
  void Write(const char* data, size_t size) {
    while (size > 0) {
      ssize_t count = send(line_, data, size, MSG_NOSIGNAL);
      if (count <= 0) return;
      data += count;
      size -= static_cast<size_t>(count);
    }
  }

  bool ReadSome(int timeoutMilliseconds) {
    pollfd waiting{line_, POLLIN, 0};
    if (poll(&waiting, 1, timeoutMilliseconds) <= 0) return false;
    char buffer[65536];
    ssize_t count = read(line_, buffer, sizeof buffer);
    if (count <= 0) return false;
    received_ += count;
    tail_.append(buffer, static_cast<size_t>(count));
    if (tail_.find("\x1b[6n") != std::string::npos) {
      Send("\x1b[1;1R");
      tail_.erase(0, tail_.find("\x1b[6n") + 4);
    }
    if (tail_.size() > 8192) tail_.erase(0, tail_.size() - 8192);
    return true;
  }

  int listener_ = -1, line_ = -1, port_ = 0;
  std::string tail_;
  long long received_ = 0;
  std::thread writer_;
  std::atomic<bool> flooded_{false};
};

long HighWaterKilobytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
  return -1;
}

// 16 MB without ENTER, words first and then one word without end: the
// chat keeps only the lines it still shows, so the node stays small.
TEST(ChatMemoryRunTest, SixteenMegabytesTypedWithoutEnterKeepTheNodeSmall) {
  if (!OnPath("tmux")) GTEST_SKIP() << "tmux is not installed";
  GameFolder folder;
  InstallCaller(folder);
  FloodingCaller caller;
  TmuxSession tmux{folder.Name()};
  tmux.Start("echo $$ > door.pid; DOOR_COM1=" + caller.Setting() +
             " DOOR_TELNET=off exec '" PPICK_BINARY "' ppick.cfg");
  ASSERT_TRUE(caller.Accept()) << "the door did not connect";
  ASSERT_TRUE(caller.WaitFor("to Continue"));
  caller.Send("\r");
  ASSERT_TRUE(caller.WaitFor("I'll try another day!"));
  tmux.Press("F10");
  ASSERT_TRUE(caller.WaitFor("Sysop CHAT active at "));
  const pid_t door = std::stoi(folder.Read("door.pid"));
  const long before = HighWaterKilobytes(door);

  std::string flood;
  flood.reserve(16 << 20);
  while (flood.size() < (15 << 20)) flood += "lorem ipsum dolor sit amet ";
  flood.append((16 << 20) - flood.size(), 'x');
  caller.Flood(std::move(flood));
  ASSERT_TRUE(caller.DrainFlood(240000)) << caller.Received() << " bytes of echo";
  const long after = HighWaterKilobytes(door);
  EXPECT_GT(caller.Received(), 16 << 20);  // the door echoed all of it
  EXPECT_LT(after, 3 * 1024) << "from " << before << " kB";
  EXPECT_TRUE(tmux.PaneShows("xxxxxxxxxx"));  // the sysop sees the chat

  kill(door, SIGTERM);
  EXPECT_TRUE(Eventually([&] { return kill(door, 0) != 0; }, 10000));
}

}  // namespace
