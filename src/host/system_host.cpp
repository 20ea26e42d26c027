// The host of this machine: the system clock, the caller lines of
// DOOR_COM<n>, the terminal as sysop console, and the input wait in poll().
#include "host/system_host.h"

#include <poll.h>
#include <unistd.h>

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
    pollfd waiting[2];
    nfds_t count = 0;
    if (line && line->WaitDescriptor() >= 0)
      waiting[count++] = {line->WaitDescriptor(), POLLIN | POLLRDHUP, 0};
    if (console_->WaitDescriptor() >= 0) waiting[count++] = {console_->WaitDescriptor(), POLLIN, 0};
    int timeout = milliseconds > 0 ? milliseconds : 0;
    int partialKey = console_->PartialKeyTimeout();
    if (partialKey >= 0 && partialKey < timeout) timeout = partialKey;
    poll(waiting, count, timeout);  // EINTR: a signal ends the wait early
  }

  bool RunShell(std::string& why) override { return RunSysopShell(*console_, why); }

 private:
  std::unique_ptr<Clock> clock_;
  std::unique_ptr<SysopConsole> console_;
};

}  // namespace

bool CallerOnStandardIo() {
  for (int port = 1; port <= kHighestPort; ++port) {
    std::string setting = CallerLineSetting(port);
    if (setting == "stdio" || setting == "fd:0" || setting == "fd:1" || setting == "fd:2")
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
