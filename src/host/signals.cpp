#include "host/signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <initializer_list>

namespace {

volatile std::sig_atomic_t hangupSignalled = 0;  // the signal's number; 0: none
int wakeEnds[2] = {-1, -1};  // a pipe: read end, write end

void NoteHangup(int signal) {
  hangupSignalled = signal;
  WakeInputWait();
}

}  // namespace

// SA_RESTART keeps other system calls going; poll() is never restarted,
// so the signal still wakes the input wait.
void InstallSignalHandlers() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
  sigaction(SIGXFSZ, &ignore, nullptr);

  struct sigaction hangup {};
  hangup.sa_handler = NoteHangup;
  sigemptyset(&hangup.sa_mask);
  hangup.sa_flags = SA_RESTART;
  for (int signal : {SIGHUP, SIGTERM, SIGINT, SIGQUIT}) sigaction(signal, &hangup, nullptr);
}

bool HangupSignalled() { return hangupSignalled != 0; }

std::string HangupSignalName() {
  switch (hangupSignalled) {
    case 0: return "";
    case SIGHUP: return "SIGHUP";
    case SIGTERM: return "SIGTERM";
    case SIGINT: return "SIGINT";
    case SIGQUIT: return "SIGQUIT";
    default: return "signal " + std::to_string(hangupSignalled);
  }
}

void ClearHangupSignal() {
  hangupSignalled = 0;
  DrainInputWake();
}

void WakeInputWait() {
  int saved = errno;
  if (wakeEnds[1] >= 0) (void)!write(wakeEnds[1], "", 1);
  errno = saved;
}

// Made at the first wait, once the caller's line is open: a descriptor of
// the door's own never takes a number the BBS may name for the line.
int InputWakeDescriptor() {
  if (wakeEnds[0] < 0) {
    int ends[2];
    if (pipe2(ends, O_NONBLOCK | O_CLOEXEC) != 0) return -1;
    wakeEnds[0] = ends[0];
    wakeEnds[1] = ends[1];
  }
  return wakeEnds[0];
}

void DrainInputWake() {
  char drained[64];
  if (wakeEnds[0] >= 0)
    while (read(wakeEnds[0], drained, sizeof drained) > 0) {
    }
}
