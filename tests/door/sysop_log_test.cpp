// ppick.log: a line per event of a run, with the date, the time and the
// node, for every way a run can go and end.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <regex>

#include "door/door_state.h"
#include "door/sysop_log.h"
#include "dropfile/door_context.h"
#include "game/game_run_test.h"
#include "support/door_signals.h"
#include "support/file_size_limit.h"

namespace {

class DoorLogTest : public GameRunTest {
 protected:
  // One door run as main makes it: the log on, the end line at the end.
  int LoggedRun() {
    ResetProgramState();
    SetCommandLine("PPICK.CFG");
    StartSysopLog();
    int exitCode = RunUntilEnd([] { RunPrizePicker(); });
    LogRunEnd();
    return exitCode;
  }
  // The log's events, each line checked for its date, time and node.
  std::vector<std::string> Events(const std::string& node = "1") const {
    std::vector<std::string> events;
    std::string log = ReadFile(kSysopLogFile);
    std::regex stamped("2026-12-23 \\d\\d:\\d\\d:\\d\\d node " + node + ": (.*)");
    size_t start = 0;
    for (size_t end; (end = log.find('\n', start)) != std::string::npos; start = end + 1) {
      std::smatch line;
      std::string text = log.substr(start, end - start);
      EXPECT_TRUE(std::regex_match(text, line, stamped)) << text;
      events.push_back(line[1]);
    }
    EXPECT_EQ(start, log.size()) << "a line without its end";
    return events;
  }
  // The line opened, then the start with the caller, the drop file and
  // the line; both are taken off `events`.
  void ExpectStarted(std::vector<std::string>& events) const {
    ASSERT_GE(events.size(), 2u);
    std::string line = "DOOR_COM1=the fake line";  // as the fake host names its line
    EXPECT_EQ(events[0], "COM1 opened: " + line);
    EXPECT_EQ(events[1], "start: Ann Smith (level 10, 60 minutes) from DOOR.SYS on COM1 (" +
                             line + ")");
    events.erase(events.begin(), events.begin() + 2);
  }

  DoorSignals signals;
};

TEST_F(DoorLogTest, LinesHaveTheTimeAndTheNodeAndNoControlCharacters) {
  StartSysopLog();
  host.clock.Set(2026, 12, 23, 9, 5, 7);
  LogEvent("before the drop file");
  door.nodeNumber = 12;
  LogEvent("a name with\x1b[2J in it");
  EXPECT_EQ(ReadFile(kSysopLogFile),
            "2026-12-23 09:05:07 node -: before the drop file\n"
            "2026-12-23 09:05:07 node 12: a name with [2J in it\n");
}

TEST_F(DoorLogTest, OnlyARunThatStartedItWritesIt) {
  LogEvent("not a door run");
  TellSysop("told all the same");
  EXPECT_FALSE(FileThere(kSysopLogFile));
  EXPECT_EQ(host.notices, std::vector<std::string>{"told all the same"});
}

// Every notice goes to standard error and to the log alike.
TEST_F(DoorLogTest, TellSysopReachesBoth) {
  StartSysopLog();
  TellSysop("node 1 is already running");
  EXPECT_EQ(host.notices, std::vector<std::string>{"node 1 is already running"});
  EXPECT_EQ(Events("-"), std::vector<std::string>{"node 1 is already running"});
}

// A log that cannot be written (here a full disk, which leaves the other
// files room) is told once and never stops the call.
TEST_F(DoorLogTest, ALogThatCannotBeWrittenIsToldOnceAndTheCallGoesOn) {
  const std::string earlier(4096, 'x');
  WriteFile(kSysopLogFile, earlier);
  Types({"\r", "q"});
  {
    FileSizeLimit full(earlier.size());
    EXPECT_EQ(LoggedRun(), 0);
  }
  EXPECT_TRUE(host.ScriptDone());
  EXPECT_EQ(PlayRecords(), 1);
  EXPECT_EQ(ReadFile(kSysopLogFile), earlier);
  ASSERT_EQ(host.notices.size(), 2u);
  EXPECT_EQ(host.notices[0], "ppick.log: File too large; the door's log misses this run");
  EXPECT_EQ(host.notices[1].rfind("COM1 opened: ", 0), 0u) << host.notices[1];
}

// Each way a run goes: its events after the start, the end last.
TEST_F(DoorLogTest, EveryRunSaysHowItWentAndEnded) {
  struct Case {
    const char* what;
    std::vector<std::string> keys;  // the caller's
    std::function<void(FakeHost&)> then = [](FakeHost&) {};
    std::vector<std::string> events;  // after the start line
    int exitCode = 0;
    bool prize = true, ansi = true;
  } cases[] = {
      {.what = "quit at the menu", .keys = {"\r", "q"}, .events = {"end: the caller quit"}},
      {.what = "quit at the play screen",
       .keys = {"\r", "g", "q"},
       .events = {"play: Ann Smith, 0 tries used, quit", "end: the caller quit"}},
      {.what = "three tries lost",
       .keys = {"\r", "g", "t100100100100", "\r", "t600600600600", "\r", "t500500500499", "\r",
                "\r"},
       .events = {"play: Ann Smith, 3 tries used, lost", "end: the game ended"}},
      // The play comes after its win, with the win's true outcome.
      {.what = "a win in the second try",
       .keys = {"\r", "g", "t100100100100", "\r", "t500500500500", "\r", "\r"},
       .events = {"win: Ann Smith won the prize; the numbers are renewed",
                  "play: Ann Smith, 2 tries used, won", "end: the game ended"}},
      {.what = "a win another node's winner beat as it was recorded",
       .keys = {"\r", "g", "t500500500500"},
       .then =
           [this](FakeHost& h) {
             h.Then([this] { WriteFile(kNumbersFile, "1,2,3,4\r\n"); });
             h.CallerTypes("\r");
             h.CallerTypes("\r");
           },
       .events = {"win: too late for Ann Smith, another node's winner renewed the numbers",
                  "play: Ann Smith, 1 try used, all four right, but too late",
                  "end: the game ended"}},
      {.what = "a win whose recording failed",
       .keys = {"\r", "g", "t500500500500"},
       .then =
           [](FakeHost& h) {
             h.Then([] {
               std::filesystem::remove(kNumbersFile);
               std::filesystem::create_directory(kNumbersFile);
             });
             h.CallerTypes("\r");
           },
       .events = {"The win of Ann Smith with 500, 500, 500, 500 was not recorded: numbers.dat: "
                  "not a regular file but a folder; no play is recorded, so Ann Smith may call "
                  "again today",
                  "play: Ann Smith, 1 try used, won, but the win was not recorded",
                  "end: an error: File not found (ERROR # 53 in Line 202): numbers.dat: not a "
                  "regular file but a folder"},
       .exitCode = 1},
      {.what = "hung up at the win's last screen",
       .keys = {"\r", "g", "t500500500500", "\r"},
       .then = [](FakeHost& h) { h.CallerHangsUp(); },
       .events = {"win: Ann Smith won the prize; the numbers are renewed",
                  "play: Ann Smith, 1 try used, won", "end: the caller hung up"}},
      {.what = "hung up",
       .keys = {"\r"},
       .then = [](FakeHost& h) { h.CallerHangsUp(); },
       .events = {"end: the caller hung up"}},
      {.what = "SIGHUP",
       .keys = {"\r"},
       .then = [](FakeHost& h) { h.Then([] { std::raise(SIGHUP); }); },
       .events = {"end: the caller hung up (SIGHUP)"}},
      {.what = "SIGTERM",
       .keys = {"\r"},
       .then = [](FakeHost& h) { h.Then([] { std::raise(SIGTERM); }); },
       .events = {"end: stopped by SIGTERM"}},
      {.what = "keyboard time-out", .keys = {"\r"}, .events = {"end: keyboard time-out"}},
      {.what = "time used up",
       .keys = {"\r"},
       .then = [](FakeHost& h) { h.Then([] { door.minutesLeft = 1; }); },
       .events = {"end: the caller's time ran out"}},
      {.what = "sysop's F8",
       .keys = {"\r"},
       .then = [](FakeHost& h) { h.SysopPresses(ExtendedKey(kF8)); },
       .events = {"end: the sysop sent the caller back"}},
      {.what = "an error",
       .keys = {"\r"},
       .events = {"end: an error: File not found (ERROR # 53 in Line 203): prize.dat: No such "
                  "file or directory"},
       .exitCode = 1,
       .prize = false},
      {.what = "no ANSI",
       .keys = {},
       .then = [](FakeHost& h) { h.After(5, [&h] { h.line->incoming += "\r"; }); },
       .events = {"refused: the caller's terminal did not answer the ANSI test",
                  "end: the game ended"},
       .ansi = false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(kNumbersFile);  // a row may have made it a folder
    InstallGame();
    std::filesystem::remove(kSysopLogFile);
    if (!c.prize) std::filesystem::remove(kPrizeFile);
    ClearHangupSignal();
    host.line->carrier = true;
    host.line->answersAnsi = c.ansi;
    for (const std::string& keys : c.keys) host.CallerTypes(keys);
    c.then(host);
    EXPECT_EQ(LoggedRun(), c.exitCode);
    EXPECT_TRUE(host.ScriptDone());
    std::vector<std::string> events = Events();
    ExpectStarted(events);
    EXPECT_EQ(events, c.events);
  }
}

TEST_F(DoorLogTest, ASecondPlayTodayIsARefusal) {
  Types({"\r", "q"});
  EXPECT_EQ(Run(), 0);
  Types({"\r", "\r"});
  EXPECT_EQ(LoggedRun(), 0);
  std::vector<std::string> events = Events();
  ExpectStarted(events);
  EXPECT_EQ(events, (std::vector<std::string>{"refused: Ann Smith has played today already",
                                      "end: the game ended"}));
}

// Refused before the caller is in: the end line says so, with the reason
// standard error gives, and the node the drop file named when it got so far.
TEST_F(DoorLogTest, ARefusalAtStartIsOneLine) {
  std::filesystem::remove("DOOR.SYS");
  EXPECT_EQ(LoggedRun(), 1);
  EXPECT_EQ(Events("-"), std::vector<std::string>{
                             "end: refused at start, an error: File not found (ERROR # 53 in "
                             "Line 30): DOOR.SYS: No such file or directory"});
  EXPECT_EQ(host.notices, std::vector<std::string>{"File not found (ERROR # 53 in Line 30): "
                                                   "DOOR.SYS: No such file or directory"});

  std::filesystem::remove(kSysopLogFile);
  Caller("Ann Smith", 10);
  host.line->openFails = true;
  EXPECT_EQ(LoggedRun(), 1);
  std::vector<std::string> events = Events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].rfind("end: refused at start, an error: Device unavailable (ERROR # 68", 0),
            0u)
      << events[0];
}

}  // namespace
