#include "host/signals.h"

#include <csignal>
#include <initializer_list>

namespace {

volatile std::sig_atomic_t hangupSignalled = 0;

void NoteHangup(int) { hangupSignalled = 1; }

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

void ClearHangupSignal() { hangupSignalled = 0; }
