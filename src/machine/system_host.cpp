// The host of this machine: the system clock, the caller lines of
// DOOR_COM<n>, the terminal as sysop console once the caller's line is
// known not to be on it, the node's socket for watchers, and the input
// wait in poll().
#include "machine/system_host.h"

#include <poll.h>
#include <unistd.h>

#include "host/signals.h"
#include "line/line_stack.h"
#include "line/standard_io.h"
#include "machine/console_shell.h"
#include "watch/published_console.h"

namespace {

class SystemHost : public Host {
 public:
  // `terminalLater`: the console is headless until ChooseSysopConsole,
  // which may give it the terminal.
  SystemHost(std::unique_ptr<SysopConsole> console, bool terminalLater)
      : clock_(MakeSystemClock()), console_(std::move(console)), terminalLater_(terminalLater) {}
  // The console gives the terminal back first; then the held notices.
  ~SystemHost() override {
    console_.reset();
    WriteStandardError(heldNotices_);
  }

  Clock& Time() override { return *clock_; }
  SysopConsole& Console() override { return *console_; }

  bool ReadLineSettings(int port, const DroppedLine& dropped, LineSettings& line,
                        std::string& why) override {
    if (!::ReadLineSettings(port, dropped, line, why)) return false;
    if (line.source == LineSource::kDropFile) lineDescriptor_ = dropped.descriptor;
    return true;
  }

  std::unique_ptr<CharacterSetLine> OpenLine(const LineSettings& line, std::string& why) override {
    std::unique_ptr<CharacterSetLine> opened = OpenLineStack(line, why);
    if (opened) lineDescriptor_ = opened->WaitDescriptor();
    return opened;
  }

  bool WaitForInput(CallerLine* line, int milliseconds) override {
    console_->Show(screen);
    if (HangupSignalled()) return false;
    pollfd waiting[3 + PublishedConsole::kMaxWaitDescriptors];
    int count = 0;
    bool lineWaited = line && line->WaitDescriptor() >= 0;
    if (lineWaited) waiting[count++] = {line->WaitDescriptor(), POLLIN | POLLRDHUP, 0};
    if (console_->WaitDescriptor() >= 0) waiting[count++] = {console_->WaitDescriptor(), POLLIN, 0};
    int wake = count;
    if (InputWakeDescriptor() >= 0) waiting[count++] = {InputWakeDescriptor(), POLLIN, 0};
    int nodeFirst = count;
    if (published_) count += published_->WaitDescriptors(waiting + count);
    int timeout = milliseconds > 0 ? milliseconds : 0;
    for (int due : {console_->PartialKeyTimeout(), published_ ? published_->WakeTimeout() : -1})
      if (due >= 0 && due < timeout) timeout = due;
    // EINTR: a signal ends the wait early, and so does its wake-up byte if
    // it came before the wait began.
    int ready = poll(waiting, count, timeout);
    if (ready > 0 && wake < nodeFirst && waiting[wake].revents) DrainInputWake();
    if (published_) published_->Serve(waiting + nodeFirst, count - nodeFirst);
    return lineWaited && ready >= 0 &&
           !(waiting[0].revents & (POLLHUP | POLLERR | POLLRDHUP | POLLNVAL));
  }

  bool RunShell(std::string& why) override { return RunSysopShell(*console_, why); }

  // Until the line is known, the terminal may be the caller's: nothing has
  // been drawn there, and only now may it become the sysop's.
  void ChooseSysopConsole(const LineSettings* line) override {
    if (!terminalLater_) return;
    terminalLater_ = false;
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO) || CallerOnStandardIo(line)) return;
    if (std::unique_ptr<SysopConsole> terminal = OpenTerminalConsole())
      console_ = std::move(terminal);
  }

  bool PublishNode(int node, std::function<NodeStatus()> status, std::string& why) override {
    NodeListener listener;
    if (published_) return true;
    if (!ListenAsNode(node, listener, why)) return false;
    auto published = std::make_unique<PublishedConsole>(std::move(console_), listener,
                                                        std::move(status), SteadyMilliseconds);
    published_ = published.get();
    console_ = std::move(published);
    return true;
  }

  // Never on the caller's line, however it was named. A line written while
  // the console draws on the same terminal would garble the sysop's
  // screen: it waits until the console is gone.
  void Notice(const std::string& text) override {
    if (StandardErrorReachesCaller() ||
        (lineDescriptor_ >= 0 && SameFileOn(STDERR_FILENO, lineDescriptor_)))
      return;
    std::string line = "ppick: " + text + "\n";
    if (console_->Present() && SameFileOn(STDERR_FILENO, STDOUT_FILENO))
      heldNotices_ += line;
    else
      WriteStandardError(line);
  }

 private:
  std::unique_ptr<Clock> clock_;
  std::unique_ptr<SysopConsole> console_;
  PublishedConsole* published_ = nullptr;  // console_ once the node is published
  std::string heldNotices_;
  int lineDescriptor_ = -1;  // of the caller's line once it is named or open
  bool terminalLater_;       // the terminal not yet judged for the sysop's console
};

}  // namespace

std::unique_ptr<Host> MakeSystemHost(std::unique_ptr<SysopConsole> console) {
  return std::make_unique<SystemHost>(std::move(console), false);
}

std::unique_ptr<Host> MakeSystemHost() {
  return std::make_unique<SystemHost>(MakeHeadlessConsole(), true);
}
