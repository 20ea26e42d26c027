// The built program run in a game folder, as a BBS runs it, with the
// caller on one end of a socket pair handed over as DOOR_COM1=fd:N; or as
// a sysop runs it in a terminal, on a pty. The test holds the other end.
#pragma once

#include <string>
#include <vector>

class DoorProcess {
 public:
  enum class Seat { caller, sysopTerminal };

  // Starts PPICK_BINARY in `folder` with `arguments`; the test takes `seat`.
  DoorProcess(const std::string& folder, const std::vector<std::string>& arguments,
              Seat seat = Seat::caller);
  ~DoorProcess();

  // Reads the caller's side until `text` has come after everything already
  // waited for; answers the terminal query meanwhile. False on time-out or
  // when the door hung up first.
  bool WaitFor(const std::string& text, int timeoutMilliseconds = 10000);
  void Send(const std::string& keys);
  // Everything received since the last WaitFor that found its text.
  std::string SinceLastWait() const { return received_.substr(mark_); }
  // Waits for the program to end; its exit code (-1 on a signal or time-out).
  int Finish(int timeoutMilliseconds = 20000);
  const std::string& Received() const { return received_; }

 private:
  bool ReadSome(int timeoutMilliseconds);

  Seat seat_;
  int testEnd_ = -1;
  int pid_ = -1;
  bool hungUp_ = false;
  std::string received_;
  size_t mark_ = 0;
  size_t answeredQueries_ = 0;
};
