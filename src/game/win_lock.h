// ppick.lck, held while a win is recorded or the winner list deleted, so
// that wins on several nodes come one after another.
#pragma once

#include "host/files.h"

class WinLock {
 public:
  // Waits while another node holds the lock, as the door waits for input:
  // a hang-up, a signal or the sysop's key ends the call as it would at a
  // prompt. After a minute it gives up with error 70.
  WinLock();

 private:
  FileLock lock_;
};
