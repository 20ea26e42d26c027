#include "screen/terminal_console.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <iterator>

#include "host/signals.h"

namespace {
// The door draws on the terminal's alternate screen, so that the sysop's
// own screen is kept as it was.
constexpr char kDoorScreen[] = "\x1b[?1049h";
// Attributes off, the cursor shown and the sysop's own screen back.
constexpr char kShellScreen[] = "\x1b[0m\x1b[?25h\x1b[?1049l";

// The terminal to restore from a signal handler or at exit.
struct RawTerminal {
  volatile sig_atomic_t active = 0;
  int descriptor = -1;
  int output = -1;
  termios original{};
};
RawTerminal rawTerminal;

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL};
struct sigaction previousActions[std::size(kFatalSignals)];

void RestoreRawTerminal() {
  if (!rawTerminal.active) return;
  rawTerminal.active = 0;
  tcsetattr(rawTerminal.descriptor, TCSANOW, &rawTerminal.original);
  [[maybe_unused]] ssize_t ignored =
      write(rawTerminal.output, kShellScreen, sizeof kShellScreen - 1);
}

// Restores the terminal and dies of the signal as it would have.
void RestoreAndRaise(int signal) {
  RestoreRawTerminal();
  raise(signal);  // the handler was reset to the default on entry
}

void InstallRestoreHandlers() {
  static bool atExitRegistered = false;
  if (!atExitRegistered) atExitRegistered = std::atexit(RestoreRawTerminal) == 0;
  struct sigaction action {};
  action.sa_handler = RestoreAndRaise;
  action.sa_flags = SA_RESETHAND | SA_NODEFER;
  sigemptyset(&action.sa_mask);
  for (size_t i = 0; i < std::size(kFatalSignals); ++i) sigaction(kFatalSignals[i], &action, &previousActions[i]);
}

void RemoveRestoreHandlers() {
  for (size_t i = 0; i < std::size(kFatalSignals); ++i) sigaction(kFatalSignals[i], &previousActions[i], nullptr);
}

// A resized terminal may have moved or dropped what it showed.
volatile sig_atomic_t terminalResized = 0;
struct sigaction previousResizeAction;

void NoteResize(int) {
  terminalResized = 1;
  WakeInputWait();  // repainted at the wait's next look
}

void WatchResizes() {
  struct sigaction action {};
  action.sa_handler = NoteResize;
  sigemptyset(&action.sa_mask);
  sigaction(SIGWINCH, &action, &previousResizeAction);
}

// 80 x 25 where the terminal does not tell.
TerminalSize SizeOf(int descriptor) {
  winsize window{};
  TerminalSize size;
  if (ioctl(descriptor, TIOCGWINSZ, &window) == 0 && window.ws_row > 0 && window.ws_col > 0) {
    size.rows = window.ws_row;
    size.columns = window.ws_col;
  }
  return size;
}

long long NowMilliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// After a shell with job control the terminal may still belong to another
// process group; take it back so that drawing does not stop the door.
void TakeForeground(int descriptor) {
  pid_t group = getpgrp();
  pid_t foreground = tcgetpgrp(descriptor);
  if (foreground == -1 || foreground == group) return;
  sigset_t ttou, previous;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  sigprocmask(SIG_BLOCK, &ttou, &previous);
  tcsetpgrp(descriptor, group);
  sigprocmask(SIG_SETMASK, &previous, nullptr);
}
}  // namespace

TerminalConsole::TerminalConsole(int input, int output)
    : input_(input), output_(output), size_(SizeOf(output)) {
  tcgetattr(input_, &original_);
  rawTerminal.descriptor = input_;
  rawTerminal.output = output_;
  rawTerminal.original = original_;
  InstallRestoreHandlers();
  WatchResizes();
  EnterRawMode();
}

TerminalConsole::~TerminalConsole() {
  // A terminal without an alternate screen keeps the door's: the shell's
  // prompt goes below it.
  if (!released_) LeaveRawMode("\x1b[" + std::to_string(size_.rows) + ";1H\r\n");
  if (rawTerminal.descriptor == input_) {
    RemoveRestoreHandlers();
    sigaction(SIGWINCH, &previousResizeAction, nullptr);
    rawTerminal.descriptor = -1;
  }
}

void TerminalConsole::EnterRawMode() {
  termios raw = original_;
  cfmakeraw(&raw);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(input_, TCSADRAIN, &raw);
  rawTerminal.active = 1;
  Send(kDoorScreen);
}

void TerminalConsole::LeaveRawMode(const std::string& farewell) {
  Send(farewell + kShellScreen);
  rawTerminal.active = 0;
  tcsetattr(input_, TCSADRAIN, &original_);
}

void TerminalConsole::Show(const ScreenModel& screen) {
  if (released_ || outputGone_) return;
  if (terminalResized) {
    terminalResized = 0;
    Remeasure();
  }
  std::string bytes = painter_.Update(screen, size_);
  if (!bytes.empty()) Send(bytes);
}

// Reads from the terminal only when no whole key is waiting, so that a long
// paste stays in the terminal instead of piling up here.
bool TerminalConsole::ReadKey(std::string& key) {
  if (keys_.Next(key, NowMilliseconds())) return true;
  if (!released_ && !inputGone_) {
    pollfd ready{input_, POLLIN, 0};
    if (poll(&ready, 1, 0) > 0) {
      char buffer[256];
      ssize_t count = (ready.revents & POLLIN) ? read(input_, buffer, sizeof buffer) : 0;
      if (count > 0)
        keys_.Feed(std::string_view(buffer, count), NowMilliseconds());
      else if (count == 0 || (errno != EINTR && errno != EAGAIN))
        inputGone_ = true;  // hung up: never wait on it again
    }
  }
  return keys_.Next(key, NowMilliseconds());
}

int TerminalConsole::WaitDescriptor() const { return released_ || inputGone_ ? -1 : input_; }

int TerminalConsole::PartialKeyTimeout() const { return keys_.PartialTimeout(NowMilliseconds()); }

void TerminalConsole::Release() {
  if (released_) return;
  // Without an alternate screen the shell starts on a cleared one.
  LeaveRawMode("\x1b[2J\x1b[H");
  released_ = true;
  keys_.Clear();
}

void TerminalConsole::Reclaim() {
  if (!released_) return;
  TakeForeground(input_);
  EnterRawMode();
  released_ = false;
  Remeasure();  // the shell may have left anything, in any size
}

void TerminalConsole::Remeasure() {
  size_ = SizeOf(output_);
  painter_.Invalidate();
}

// The whole of `bytes` in one write where the terminal takes it.
void TerminalConsole::Send(const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size() && !outputGone_) {
    ssize_t count = write(output_, bytes.data() + sent, bytes.size() - sent);
    if (count > 0) {
      sent += count;
    } else if (count < 0 && errno == EAGAIN) {
      pollfd writable{output_, POLLOUT, 0};
      poll(&writable, 1, 100);
    } else if (count == 0 || errno != EINTR) {
      outputGone_ = true;
    }
  }
}

std::unique_ptr<SysopConsole> OpenTerminalConsole() {
  termios mode;
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO) || tcgetattr(STDIN_FILENO, &mode) != 0) return nullptr;
  return std::make_unique<TerminalConsole>(STDIN_FILENO, STDOUT_FILENO);
}
