// The host of this machine: the system clock, the caller lines of
// DOOR_COM<n>, the terminal as sysop console, the node's socket for
// watchers, and the input wait in poll().
#include "host/system_host.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/line_kinds.h"
#include "host/published_console.h"
#include "host/shell.h"
#include "host/signals.h"

namespace {

constexpr int kHighestPort = 15;

class SystemHost : public Host {
 public:
  explicit SystemHost(std::unique_ptr<SysopConsole> console)
      : clock_(MakeSystemClock()), console_(std::move(console)) {}

  Clock& Time() override { return *clock_; }
  SysopConsole& Console() override { return *console_; }

  std::unique_ptr<CallerLine> OpenLine(int port, std::string& why) override {
    return OpenCallerLine(port, why);
  }

  void WaitForInput(CallerLine* line, int milliseconds) override {
    console_->Show(screen);
    if (HangupSignalled()) return;
    pollfd waiting[2 + PublishedConsole::kMaxWaitDescriptors];
    int count = 0;
    if (line && line->WaitDescriptor() >= 0)
      waiting[count++] = {line->WaitDescriptor(), POLLIN | POLLRDHUP, 0};
    if (console_->WaitDescriptor() >= 0) waiting[count++] = {console_->WaitDescriptor(), POLLIN, 0};
    int nodeFirst = count;
    if (published_) count += published_->WaitDescriptors(waiting + count);
    int timeout = milliseconds > 0 ? milliseconds : 0;
    int partialKey = console_->PartialKeyTimeout();
    if (partialKey >= 0 && partialKey < timeout) timeout = partialKey;
    poll(waiting, count, timeout);  // EINTR: a signal ends the wait early
    if (published_) published_->Serve(waiting + nodeFirst, count - nodeFirst);
  }

  bool RunShell(std::string& why) override { return RunSysopShell(*console_, why); }

  void PublishNode(int node, std::function<NodeStatus()> status) override {
    NodeListener listener;
    std::string why;
    if (published_ || !ListenAsNode(node, listener, why)) return;
    auto published = std::make_unique<PublishedConsole>(std::move(console_), listener,
                                                        std::move(status), SteadyMilliseconds);
    published_ = published.get();
    console_ = std::move(published);
  }

 private:
  std::unique_ptr<Clock> clock_;
  std::unique_ptr<SysopConsole> console_;
  PublishedConsole* published_ = nullptr;  // console_ once the node is published
};

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A setting that reaches standard input or output another way: a copy of
// its descriptor, /dev/stdin, or the path of the terminal that is there.
bool NamesStandardIo(const std::string& setting) {
  struct stat named {};
  if (setting.starts_with("fd:")) {
    int fd = DescriptorNumber(setting.substr(3));
    if (fd < 0 || fstat(fd, &named) != 0) return false;
  } else if (!setting.starts_with("/") || stat(setting.c_str(), &named) != 0) {
    return false;
  }
  for (int standard : {STDIN_FILENO, STDOUT_FILENO}) {
    struct stat status {};
    if (fstat(standard, &status) == 0 && SameFile(status, named)) return true;
  }
  return false;
}

}  // namespace

bool CallerOnStandardIo() {
  for (int port = 1; port <= kHighestPort; ++port) {
    std::string setting = CallerLineSetting(port);
    if (setting == "stdio" || setting == "fd:0" || setting == "fd:1" || setting == "fd:2" ||
        NamesStandardIo(setting))
      return true;
  }
  return false;
}

std::unique_ptr<Host> MakeSystemHost(std::unique_ptr<SysopConsole> console) {
  return std::make_unique<SystemHost>(std::move(console));
}

std::unique_ptr<Host> MakeSystemHost() {
  std::unique_ptr<SysopConsole> console;
  if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO) && !CallerOnStandardIo())
    console = OpenTerminalConsole();
  if (!console) console = MakeHeadlessConsole();
  return MakeSystemHost(std::move(console));
}
