// The sysop's shell: run directly (no command line to interpret), the door
// waiting until it ends.
#include "host/shell.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>


namespace {
std::string ShellProgram() {
  for (const char* name : {"COMSPEC", "SHELL"}) {
    const char* value = std::getenv(name);
    if (value && *value) return value;
  }
  return "/bin/sh";
}

// In the child: default dispositions and no blocked signals, as a shell
// started from a login would have, then the program itself.
[[noreturn]] void ExecShell(const std::string& program, int reportErrno) {
  for (int signal = 1; signal < NSIG; ++signal) std::signal(signal, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
  int error = errno;
  [[maybe_unused]] ssize_t ignored = write(reportErrno, &error, sizeof error);
  _exit(127);
}

// The door ignores the keyboard's interrupt and quit while the shell has
// the terminal, as system() does.
class IgnoreInterrupts {
 public:
  IgnoreInterrupts() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &interrupt_);
    sigaction(SIGQUIT, &ignore, &quit_);
  }
  ~IgnoreInterrupts() {
    sigaction(SIGINT, &interrupt_, nullptr);
    sigaction(SIGQUIT, &quit_, nullptr);
  }

 private:
  struct sigaction interrupt_ {}, quit_ {};
};
}  // namespace

bool RunShellProgram(std::string& why) {
  std::string program = ShellProgram();
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    why = std::string("cannot start the shell: ") + std::strerror(errno);
    return false;
  }
  bool started;
  int error = 0;
  {
    IgnoreInterrupts ignoring;
    pid_t child = fork();
    if (child == 0) {
      close(report[0]);
      ExecShell(program, report[1]);
    }
    close(report[1]);
    started = child > 0;
    if (!started) {
      error = errno;
    } else {
      // Nothing arrives when the exec worked: the pipe closes with it.
      while (read(report[0], &error, sizeof error) < 0 && errno == EINTR) {
      }
      while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
      }
    }
    close(report[0]);
  }
  if (!started) {
    why = std::string("cannot start the shell: ") + std::strerror(error);
    return false;
  }
  if (error != 0) {
    why = "exec failed: " + program + ": " + std::strerror(error);
    return false;
  }
  return true;
}
