#include "e2e/e2e_support.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

namespace {

long long NowMilliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

DoorProcess::DoorProcess(const std::string& folder, const std::vector<std::string>& arguments,
                         Seat seat)
    : seat_(seat) {
  int doorEnd = -1;
  if (seat == Seat::caller) {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) return;
    testEnd_ = ends[0];
    doorEnd = ends[1];
    fcntl(testEnd_, F_SETFD, FD_CLOEXEC);
    pid_ = fork();
  } else {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    pid_ = forkpty(&testEnd_, nullptr, nullptr, &size);
  }
  if (pid_ == 0) {
    if (chdir(folder.c_str()) != 0) _exit(126);
    if (seat == Seat::caller) {
      int nothing = open("/dev/null", O_RDWR);
      int log = open("door.log", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(nothing, 0);
      dup2(log, 1);
      dup2(log, 2);
      setenv("DOOR_COM1", ("fd:" + std::to_string(doorEnd)).c_str(), 1);
    }
    setenv("TERM", "xterm", 1);
    std::vector<char*> argv{const_cast<char*>(PPICK_BINARY)};
    for (const std::string& argument : arguments) argv.push_back(strdup(argument.c_str()));
    argv.push_back(nullptr);
    execv(PPICK_BINARY, argv.data());
    _exit(127);
  }
  if (doorEnd >= 0) close(doorEnd);
}

DoorProcess::~DoorProcess() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (testEnd_ >= 0) close(testEnd_);
}

bool DoorProcess::ReadSome(int timeoutMilliseconds) {
  if (hungUp_) return false;
  pollfd waiting{testEnd_, POLLIN, 0};
  if (poll(&waiting, 1, timeoutMilliseconds) <= 0) return false;
  char buffer[4096];
  ssize_t count = read(testEnd_, buffer, sizeof buffer);
  if (count <= 0) {
    hungUp_ = true;
    return false;
  }
  received_.append(buffer, static_cast<size_t>(count));
  // An ANSI terminal answers the cursor-position query.
  for (size_t at; (at = received_.find("\x1b[6n", answeredQueries_)) != std::string::npos;) {
    answeredQueries_ = at + 4;
    Send("\x1b[1;1R");
  }
  return true;
}

bool DoorProcess::WaitFor(const std::string& text, int timeoutMilliseconds) {
  long long deadline = NowMilliseconds() + timeoutMilliseconds;
  for (;;) {
    size_t found = received_.find(text, mark_);
    if (found != std::string::npos) {
      mark_ = found + text.size();
      return true;
    }
    long long left = deadline - NowMilliseconds();
    if (left <= 0 || (!ReadSome(static_cast<int>(left)) && hungUp_)) return false;
  }
}

void DoorProcess::Send(const std::string& keys) {
  size_t sent = 0;
  while (sent < keys.size()) {
    ssize_t count = seat_ == Seat::caller
                        ? send(testEnd_, keys.data() + sent, keys.size() - sent, MSG_NOSIGNAL)
                        : write(testEnd_, keys.data() + sent, keys.size() - sent);
    if (count <= 0) return;
    sent += static_cast<size_t>(count);
  }
}

int DoorProcess::Finish(int timeoutMilliseconds) {
  long long deadline = NowMilliseconds() + timeoutMilliseconds;
  int status = 0;
  while (NowMilliseconds() < deadline) {
    // Keep the line drained while the door says goodbye.
    if (!ReadSome(50) && hungUp_) usleep(20000);
    pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      pid_ = -1;
      while (ReadSome(0)) {
      }
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
  }
  return -1;
}
