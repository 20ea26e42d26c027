// A BBS's side of a door run, for end-to-end runs that start the door the
// way a host does: the system installed under a scratch root as the README
// lays it out, the door started as a native program with the descriptors
// and environment the host gives it, and the host's own listening port.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "e2e/e2e_support.h"

// The README's /bbs, under a fresh temp folder: the game folder
// /bbs/doors/ppick holds the program and dist/.
class BbsRoot {
 public:
  BbsRoot();

  // `text` with every /bbs/ path moved under this root.
  std::string Here(const std::string& text) const;
  // Files by their README paths (/bbs/...).
  void Write(const std::string& path, const std::string& content) const;
  std::string Read(const std::string& path) const;
  // The root, whose files are named "bbs/..." (for RunWindow::Mismatch).
  const GameFolder& Root() const { return root_; }

 private:
  GameFolder root_;
};

// The words of a command line, split at blanks.
std::vector<std::string> Words(const std::string& commandLine);
// The value after "name:" on a line of a README block; empty when none.
std::string BlockField(const std::string& blockText, const std::string& name);

// How a host starts the door: the program and its arguments (no shell;
// a program without a path is looked up on PATH),
// what the door's descriptors are, and its environment.
struct DoorLaunch {
  std::vector<std::string> command = {};
  std::string directory = {};
  // (the door's descriptor, the test's descriptor it is a copy of); 0 and 1
  // are /dev/null and 2 the log unless given here.
  std::vector<std::pair<int, int>> descriptors = {};
  bool onPty = false;  // 0, 1 and 2 a new pty, whose other side the test drains
  std::optional<std::vector<std::string>> environment = {};  // replaces the whole environment
  std::vector<std::string> settings = {};  // "NAME=value", added to the environment
  std::string log = {};                    // standard error, unless on a pty
};

// The door as a host started it. The destructor kills what still runs.
class StartedDoor {
 public:
  explicit StartedDoor(const DoorLaunch& launch);
  ~StartedDoor();
  StartedDoor(const StartedDoor&) = delete;
  StartedDoor& operator=(const StartedDoor&) = delete;

  // Waits for the end; the exit code, -1 on a signal or time-out.
  int Finish(int timeoutMilliseconds);
  void Signal(int signalNumber) const;

 private:
  int pid_ = -1;
  int ptyMaster_ = -1;
  std::thread drain_;
};

// A loopback TCP port on which the host waits for a connection.
class LoopbackPort {
 public:
  LoopbackPort();
  ~LoopbackPort();
  int Number() const { return port_; }
  // The accepted connection, -1 when nothing connected in time.
  int Accept(int timeoutMilliseconds = 10000);

 private:
  int listener_ = -1;
  int port_ = 0;
};
