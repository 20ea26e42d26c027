// A call run in a child process of its own, so that one that blocks fails
// the test at its bound instead of hanging it.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

// The child's exit code: `call`'s answer (0 to 254), or 255 when `call`
// threw; -1 when the child was still running after `milliseconds` (it is
// killed then) or died of a signal.
inline int RunBounded(const std::function<int()>& call, int milliseconds = 3000) {
  pid_t child = fork();
  if (child == 0) {
    int answer = 255;
    try {
      answer = call();
    } catch (...) {
    }
    _exit(answer);
  }
  if (child < 0) return -1;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  int status = 0;
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(child, SIGKILL);
      waitpid(child, nullptr, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
