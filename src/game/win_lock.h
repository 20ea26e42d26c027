// ppick.lck, held while a win is recorded or the winner list deleted, so
// that wins on several nodes come one after another.
#pragma once

#include "host/files.h"

class WinLock {
 public:
  // Waits while another node holds the lock as the door waits at a prompt
  // (WaitDiscardingInput): a hang-up, a signal, the caller's time running
  // out or the sysop's key ends the call as it would there. After a minute
  // it gives up with error 70.
  WinLock();

 private:
  FileLock lock_;
};
