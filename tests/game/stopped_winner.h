// Another node stopped (SIGSTOP) in the middle of its win: a process that
// holds the win lock of a game folder and is stopped until it is ended.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "game/game_files.h"
#include "host/files.h"

class StoppedWinner {
 public:
  explicit StoppedWinner(const std::string& folder = ".") {
    int ready[2];
    if (pipe(ready) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      FileLock lock(folder + "/" + kWinLockFile);
      if (!lock.TryLock()) _exit(1);
      close(ready[0]);
      close(ready[1]);  // the lock is held
      raise(SIGSTOP);
      _exit(0);
    }
    close(ready[1]);
    char nothing;
    holding_ = pid_ > 0 && read(ready[0], &nothing, 1) == 0;
    close(ready[0]);
    int status = 0;
    holding_ = holding_ && waitpid(pid_, &status, WUNTRACED) == pid_ && WIFSTOPPED(status);
  }
  ~StoppedWinner() { End(); }
  StoppedWinner(const StoppedWinner&) = delete;
  StoppedWinner& operator=(const StoppedWinner&) = delete;

  // Whether it holds the lock and is stopped.
  bool Holding() const { return holding_; }
  // The node is killed: its lock goes with it.
  void End() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
    holding_ = false;
  }

 private:
  pid_t pid_ = -1;
  bool holding_ = false;
};
