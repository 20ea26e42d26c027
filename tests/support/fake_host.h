// A host for in-process tests: a clock that moves only when the door
// pauses or waits, scripted caller bytes and sysop keys, a line whose
// output and carrier the test reads and sets, and the screen model.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "machine/host.h"
#include "screen/pc_constants.h"
#include "support/terminal_emulator.h"

class FakeClock : public Clock {
 public:
  ClockReading Now() override;
  long long SteadyNow() override;
  // A pause: the clock moves on, and the pause is noted in `pauses`.
  void Sleep(int milliseconds) override;

  // Both faces, anew.
  void Set(int year, int month, int day, int hour, int minute, int second);
  // Moves the clock on, firing the timed steps that fall due.
  void Advance(long long milliseconds);
  long long Elapsed() const { return elapsed_; }  // milliseconds moved since Set
  // The calendar set forward (or back, when negative), as NTP or the sysop
  // sets the machine's clock; the steady face does not move.
  void StepCalendar(long long milliseconds) { calendarStep_ += milliseconds; }

  std::function<void(long long)> onAdvance;  // the host's timed steps
  struct Pause {
    long long at;  // Elapsed() when it began
    int milliseconds;
    bool operator==(const Pause&) const = default;
  };
  std::vector<Pause> pauses;

 private:
  long long start_ = 0;   // milliseconds since 1970 at Set, local time as UTC
  long long elapsed_ = 0;
  long long calendarStep_ = 0;  // what the calendar was set by since Set
};

// What the fake caller's line holds; it outlives the opened line.
struct FakeLineState {
  std::string incoming;     // bytes the caller has sent, not yet read
  std::string sent;         // everything the door wrote
  bool carrier = true;
  // The caller's terminal, an ANSI-BBS one unless a test sets another: it
  // shows what the door sent and answers ESC[6n with where its cursor is.
  bool answersAnsi = true;
  TerminalEmulator terminal{TerminalRules::kAnsiSys};
  bool openFails = false;
  int opens = 0;
  int closes = 0;
  int writes = 0;
  int loneLineEnds = 0;  // writes of CR LF and nothing else
  int reads = 0;           // calls of Read
  int carrierChecks = 0;   // calls of CarrierPresent
  bool inputHeld = false;  // what InputHeld says
  bool waitSeesHangUp = true;
};

class FakeConsole : public SysopConsole {
 public:
  bool Present() const override { return present; }
  void Show(const ScreenModel&) override { ++shows; }
  bool ReadKey(std::string& key) override;
  int WaitDescriptor() const override { return waitDescriptor; }
  int PartialKeyTimeout() const override { return partialKeyTimeout; }
  void Release() override { ++releases; }
  void Reclaim() override { ++reclaims; }

  bool present = true;
  std::deque<std::string> keys;
  int shows = 0, releases = 0, reclaims = 0;
  int waitDescriptor = -1;     // for a host that polls the console
  int partialKeyTimeout = -1;
};

class FakeHost : public Host {
 public:
  FakeHost();

  Clock& Time() override { return clock; }
  SysopConsole& Console() override { return console; }
  // The settings of this machine, but that a DOOR_COM<n> names the fake
  // line for every port unless a test says not (lineNamed).
  bool ReadLineSettings(int port, const DroppedLine& dropped, LineSettings& settings,
                        std::string& why) override;
  // The fake line with the layers the settings give it.
  std::unique_ptr<CharacterSetLine> OpenLine(const LineSettings& settings,
                                             std::string& why) override;
  // Sees the caller's carrier as it is when the wait ends.
  bool WaitForInput(CallerLine* line, int milliseconds) override;
  bool RunShell(std::string& why) override;
  void Notice(const std::string& text) override { notices.push_back(text); }
  int DosMajorVersion() override { return dosMajor; }
  bool PublishNode(int node, std::function<NodeStatus()> status, std::string& /*why*/) override {
    publishedNode = node;
    published = std::move(status);
    return true;
  }

  // Script steps, taken one at a time whenever the door waits with no
  // input unread: the caller sends bytes, the sysop presses a key (as the
  // keyboard delivers it: CharacterKey or ExtendedKey), the caller hangs up,
  // or any action.
  // Without one, a wait moves the clock on as long as the door asked, or
  // until the next timed step (After), which ends it as input would.
  void CallerTypes(const std::string& bytes);
  void SysopPresses(const std::string& key);
  void CallerHangsUp();
  void Then(std::function<void()> action);
  // A step taken when the clock reaches `secondsFromNow` seconds from now.
  void After(double secondsFromNow, std::function<void()> action);
  bool ScriptDone() const { return script_.empty(); }
  int waits = 0;  // calls of WaitForInput
  std::vector<int> waitedFor;  // the milliseconds each wait was asked for
  // Ends every wait by the next whole second at the latest, as a door
  // that passed its input loop once a second did.
  bool wakeEverySecond = false;

  FakeClock clock;
  FakeConsole console;
  std::shared_ptr<FakeLineState> line = std::make_shared<FakeLineState>();
  int dosMajor = 6;
  bool lineNamed = true;
  int lastPort = 0;
  LineSettings lastSettings;  // of the last OpenLine
  std::vector<std::string> notices;  // what the door told the sysop's log
  // The shell: what it does, and whether it starts.
  std::function<void()> shellAction;
  bool shellStarts = true;
  int shellRuns = 0;
  // What the door published for watchers.
  int publishedNode = -1;
  std::function<NodeStatus()> published;
  // A door that waits this long with nothing scripted is stuck.
  long long maxIdleMilliseconds = 48LL * 3600 * 1000;

 private:
  bool InputPending(const CallerLine* openLine) const;
  void Wait(CallerLine* openLine, int milliseconds);
  void FireTimed(long long elapsed);

  std::deque<std::function<void()>> script_;
  struct Timed {
    long long at;
    std::function<void()> action;
  };
  std::vector<Timed> timed_;
  long long idleSince_ = -1;
  long long busyReturns_ = 0;  // waits that returned at once in a row
};
