// The door's signal handlers for as long as a test needs them; the test
// program's own come back afterwards, so that Ctrl-C still stops the tests.
#pragma once

#include <csignal>
#include <iterator>

#include "host/signals.h"

class DoorSignals {
 public:
  DoorSignals() {
    for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], nullptr, &saved_[i]);
    InstallSignalHandlers();
  }
  ~DoorSignals() {
    for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &saved_[i], nullptr);
    ClearHangupSignal();
  }
  DoorSignals(const DoorSignals&) = delete;
  DoorSignals& operator=(const DoorSignals&) = delete;

 private:
  static constexpr int kSignals[] = {SIGHUP, SIGTERM, SIGINT, SIGQUIT, SIGPIPE, SIGXFSZ};
  struct sigaction saved_[std::size(kSignals)];
};
