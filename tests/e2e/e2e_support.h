// The built program run in a game folder, as a BBS runs it, with the
// caller on one end of a socket pair handed over as DOOR_COM1=fd:N; or as
// a sysop runs it in a terminal, on a pty. The test holds the other end.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The test's end of the caller's line: what the door sent, and keys back.
// It answers the cursor-position query as an ANSI terminal does.
class CallerEnd {
 public:
  CallerEnd() = default;
  CallerEnd(int descriptor, bool isSocket) : end_(descriptor), isSocket_(isSocket) {}
  CallerEnd(const CallerEnd&) = delete;
  CallerEnd& operator=(const CallerEnd&) = delete;
  ~CallerEnd();

  // Reads until `text` has come after everything already waited for.
  // False on time-out or when the door hung up first.
  bool WaitFor(const std::string& text, int timeoutMilliseconds = 10000);
  void Send(const std::string& keys);
  // Everything received since the last WaitFor that found its text.
  std::string SinceLastWait() const { return received_.substr(mark_); }
  const std::string& Received() const { return received_; }
  // Reads until the door has sent nothing for `quietMilliseconds`; false
  // when it kept sending for `timeoutMilliseconds`.
  bool WaitQuiet(int quietMilliseconds = 300, int timeoutMilliseconds = 5000);
  // The caller drops the line.
  void HangUp();

 protected:
  void Attach(int descriptor, bool isSocket);
  bool ReadSome(int timeoutMilliseconds);
  bool HungUp() const { return hungUp_; }

 private:
  int end_ = -1;
  bool isSocket_ = true;
  bool hungUp_ = false;
  std::string received_;
  size_t mark_ = 0;
  size_t answeredQueries_ = 0;
};

// A loopback port on which the test waits for the door to connect its
// caller's line, as a BBS that has its doors connect back.
class CallerPort {
 public:
  CallerPort();
  ~CallerPort();
  CallerPort(const CallerPort&) = delete;
  CallerPort& operator=(const CallerPort&) = delete;

  std::string Setting() const;  // for DOOR_COM1: "tcp:127.0.0.1:PORT"
  // The caller's end once the door has connected; null after the time-out.
  std::unique_ptr<CallerEnd> Accept(int timeoutMilliseconds = 10000);

 private:
  int listener_ = -1;
  int port_ = 0;
};

class DoorProcess : public CallerEnd {
 public:
  // caller: a socket pair as DOOR_COM1=fd:N; callerOnPty: the master of a
  // pty whose slave is DOOR_COM1; sysopTerminal: a pty as standard I/O.
  enum class Seat { caller, callerOnPty, sysopTerminal };

  // Starts PPICK_BINARY in `folder` with `arguments`; the test takes `seat`.
  // `environment` ("NAME=value") is set after DOOR_COM1, so it may replace it;
  // `beforeExec` runs in the child last (limits, another user), and the
  // program is then one that another user can reach.
  DoorProcess(const std::string& folder, const std::vector<std::string>& arguments,
              Seat seat = Seat::caller, const std::vector<std::string>& environment = {},
              const std::function<void()>& beforeExec = {});
  ~DoorProcess();

  // Waits for the program to end; its exit code (-1 on a signal or time-out).
  int Finish(int timeoutMilliseconds = 20000);
  void Signal(int signalNumber);
  // After Finish: the most memory the program held after it started, in
  // kilobytes, as far as Finish saw it.
  long PeakMemoryKilobytes() const { return peakMemoryKilobytes_; }

 private:
  int pid_ = -1;
  int ptySlave_ = -1;  // held open: the master reads no EIO before the door opens it
  long peakMemoryKilobytes_ = 0;
};

// A fresh temp folder holding the game files a sysop installs (dist/), or
// holding them in its folder `under`, and an empty door.log, where a
// DoorProcess run in the folder writes its standard error.
class GameFolder {
 public:
  explicit GameFolder(const std::string& under = "");
  ~GameFolder();
  GameFolder(const GameFolder&) = delete;
  GameFolder& operator=(const GameFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::string Name() const { return path_.string(); }
  void Write(const std::string& name, const std::string& content) const;  // folders made
  std::string Read(const std::string& name) const;
  bool There(const std::string& name) const;
  // Every file under the folder with its content, but the door's own logs
  // (its standard error, door.log, and ppick.log).
  std::map<std::string, std::string> Files() const;

 private:
  std::filesystem::path path_;
};

// Whether `condition` holds within `milliseconds`, asked every 50 ms.
bool Eventually(const std::function<bool()>& condition, int milliseconds = 5000);

// From the opening screen to the menu: ENTER once "to Continue" is shown,
// then the menu's last line.
::testing::AssertionResult ToTheMenu(CallerEnd& caller);

// Waits up to ten seconds for the exit code that a tmux pane's shell
// writes to exit.code in `folder`; -1 when none comes.
int PaneExitCode(const GameFolder& folder);

// A steady clock's milliseconds, for deadlines and durations.
long long Milliseconds();

// Everything in the file, byte for byte; empty when it cannot be read.
std::string FileContent(const std::filesystem::path& path);
std::string JoinCrLf(const std::vector<std::string>& lines);
// Today (or a day before or after) as MM-DD-YYYY, and the clock's minute
// of the day.
std::string TodayText(int daysFromNow = 0);
int MinuteOfDayNow();
std::string HoursMinutes(int minuteOfDay);  // "HH:MM"

using Files = std::map<std::string, std::string>;

std::vector<std::string> Lines(const std::string& text);  // CR LF or LF
// `text` with every `from` replaced by its `to`, one change after another.
using Replacements = std::vector<std::pair<std::string, std::string>>;
std::string Replaced(std::string text, const Replacements& changes);
// `lines` with line n (from 1) replaced for each change.
std::vector<std::string> Changed(std::vector<std::string> lines,
                                 const std::vector<std::pair<int, std::string>>& changes);

// The clock minutes that decide the times a run writes back: the door's
// start, its last status-line update and its exit.
struct RunMinutes {
  int start, status, exit;

  int MinutesLeft(int entryMinutes) const { return entryMinutes - (status - start); }
  int MinutesUsed(int logonMinute) const { return ((status - logonMinute) % 1440 + 1440) % 1440; }
};

// The wall-clock minutes a door run spans, opened at construction.
class RunWindow {
 public:
  RunWindow();
  void Close();
  // Empty when the folder holds the expected files for some minutes inside
  // the window; else what differs for the first of them.
  std::string Mismatch(const std::function<Files(const RunMinutes&)>& expected,
                       const GameFolder& folder) const;

 private:
  int first_, last_;
};

// The DOOR.SYS of a caller on COM1 (Ann Smith, level 10, 60 minutes),
// and what the door writes back in its place.
std::string CallersDoorSys();
std::string DoorSysWrittenBack(const RunMinutes& at);

// The door's configuration for Test BBS, whose sysop is Jane Sysop at
// level 100, naming `dropFile`.
std::string ConfigurationFor(const std::string& dropFile);
// The game folder as a sysop installed it, with the caller's DOOR.SYS at
// `dropFile` and ppick.cfg naming it.
void InstallCaller(const GameFolder& folder, const std::string& dropFile = "node1/DOOR.SYS");
