// Another node stopped (SIGSTOP) while it holds a lock: a process that
// takes the lock and is stopped until it is ended.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>

#include "game/game_files.h"
#include "host/files.h"

class StoppedNode {
 public:
  // `take` runs in the other process: the lock it took, or null.
  using Take = std::function<std::unique_ptr<FileLock>()>;

  explicit StoppedNode(const Take& take) {
    int ready[2];
    if (pipe(ready) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      // A throw must not go on into the test program's own tests.
      std::unique_ptr<FileLock> lock;
      try {
        lock = take();
      } catch (...) {
      }
      if (!lock) _exit(1);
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
  ~StoppedNode() { End(); }
  StoppedNode(const StoppedNode&) = delete;
  StoppedNode& operator=(const StoppedNode&) = delete;

  // A node that holds the whole of `path` locked.
  static Take LockOf(const std::string& path) {
    return [path] {
      auto lock = std::make_unique<FileLock>(path);
      return lock->TryLock() ? std::move(lock) : nullptr;
    };
  }
  // A node in the middle of its win in `folder`.
  static Take WinLockOf(const std::string& folder) { return LockOf(folder + "/" + kWinLockFile); }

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
