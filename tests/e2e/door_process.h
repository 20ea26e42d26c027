// The built program run as a BBS runs it: in a game folder, with the
// caller on one end of a socket pair handed over as DOOR_COM1=fd:N. The
// test holds the other end and plays the caller.
#pragma once

#include <string>
#include <vector>

class DoorProcess {
 public:
  // Starts PPICK_BINARY in `folder` with `arguments` and `environment`
  // (NAME=value) added.
  DoorProcess(const std::string& folder, const std::vector<std::string>& arguments,
              const std::vector<std::string>& environment = {});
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

  int callerEnd_ = -1;
  int pid_ = -1;
  bool hungUp_ = false;
  std::string received_;
  size_t mark_ = 0;
  size_t answeredQueries_ = 0;
};
