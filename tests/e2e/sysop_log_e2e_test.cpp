// What the door tells the sysop: on standard error which line it opened
// and why it stopped, never on the caller's terminal and never across the
// sysop console's drawing; in ppick.log a line for each run's start and end.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <regex>

#include "e2e/e2e_support.h"
#include "e2e/tmux_session.h"

namespace {

const std::string kConfiguration = ConfigurationFor("node1/DOOR.SYS");

// The lines of `log` that the door wrote.
std::vector<std::string> DoorLines(const std::string& log) {
  std::vector<std::string> lines;
  for (const std::string& line : Lines(log))
    if (line.starts_with("ppick: ")) lines.push_back(line);
  return lines;
}

TEST(SysopLogTest, ASocketRunTellsWhichLineItOpened) {
  GameFolder folder;
  InstallCaller(folder);
  DoorProcess door(folder.Name(), {"ppick.cfg"});
  ASSERT_TRUE(ToTheMenu(door)) << folder.Read("door.log");
  door.Send("Q");
  EXPECT_EQ(door.Finish(), 0);
  std::vector<std::string> told = DoorLines(folder.Read("door.log"));
  ASSERT_EQ(told.size(), 1u) << folder.Read("door.log");
  EXPECT_TRUE(std::regex_match(told[0], std::regex("ppick: COM1 opened: DOOR_COM1=fd:\\d+")))
      << told[0];
}

// A host that runs the door on a pty as its standard I/O gives it that pty
// as standard error too: the caller must see none of the log.
TEST(SysopLogTest, ACallerOnStandardIoSeesNoneOfIt) {
  for (bool dropFile : {true, false}) {
    SCOPED_TRACE(dropFile ? "a whole game" : "no drop file");
    GameFolder folder;
    folder.Write("ppick.cfg", kConfiguration);
    if (dropFile) folder.Write("node1/DOOR.SYS", CallersDoorSys());
    DoorProcess door(folder.Name(), {"ppick.cfg"}, DoorProcess::Seat::sysopTerminal,
                     {"DOOR_COM1=stdio"});
    if (dropFile) {
      ASSERT_TRUE(ToTheMenu(door));
      door.Send("Q");
    }
    EXPECT_EQ(door.Finish(), dropFile ? 0 : 1);
    EXPECT_EQ(door.Received().find("ppick:"), std::string::npos) << door.Received();
  }
}

// The door in an 80 x 25 tmux pane, the sysop's own terminal (or a
// caller's: the door cannot tell before it has the line): a start refused
// before the line is known draws nothing there, and the line on standard
// error comes whole and once.
TEST(SysopLogTest, ARefusalBeforeTheLineIsKnownIsToldOnStandardErrorAlone) {
  if (!OnPath("tmux")) GTEST_SKIP() << "tmux is not installed";
  struct Case {
    const char* what;
    bool fifo;
  } cases[] = {{"no drop file", false}, {"a FIFO as the drop file", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameFolder folder;
    folder.Write("ppick.cfg", kConfiguration);
    std::filesystem::create_directories(folder.Path() / "node1");
    if (c.fifo) {
      ASSERT_EQ(mkfifo((folder.Path() / "node1/DOOR.SYS").c_str(), 0644), 0);
    }
    TmuxSession tmux(folder.Name());
    tmux.Start("DOOR_COM1=/dev/null '" PPICK_BINARY "' ppick.cfg; echo EXIT=$?; sleep 60");
    bool ended = tmux.PaneShows("EXIT=1", 10000);
    if (c.fifo) close(open((folder.Path() / "node1/DOOR.SYS").c_str(), O_WRONLY | O_NONBLOCK));
    ASSERT_TRUE(ended) << tmux.Pane();
    std::string pane = tmux.Pane();
    std::regex told("(?:^|\n)ppick: File not found \\(ERROR # 53 in Line 30\\): \\S*DOOR.SYS.*\n");
    EXPECT_TRUE(std::regex_search(pane, told)) << pane;
    EXPECT_EQ(pane.find("ppick:"), pane.rfind("ppick:")) << "told once:\n" << pane;
    EXPECT_LT(pane.find("ppick:"), pane.find("EXIT=1")) << pane;
    EXPECT_EQ(pane.find("Error reading System File!!"), std::string::npos) << pane;
  }
}

// The log's lines, each checked for today's date, a time and `node`.
std::vector<std::string> LoggedEvents(const GameFolder& folder, const std::string& node) {
  std::vector<std::string> events;
  std::string date = TodayText().substr(6) + "-" + TodayText().substr(0, 5);
  std::regex stamped(date + " \\d\\d:\\d\\d:\\d\\d node " + node + ": (.*)");
  for (const std::string& line : Lines(folder.Read("ppick.log"))) {
    std::smatch event;
    EXPECT_TRUE(std::regex_match(line, event, stamped)) << line;
    events.push_back(event[1]);
  }
  return events;
}

// A call that hangs up, then one refused at start: a line for each end,
// with the time, the node and how.
TEST(SysopLogTest, AHangUpAndARefusedStartEachLeaveTheirEndLine) {
  GameFolder folder;
  InstallCaller(folder);
  {
    DoorProcess door(folder.Name(), {"ppick.cfg"});
    ASSERT_TRUE(ToTheMenu(door)) << folder.Read("door.log");
    door.HangUp();
    EXPECT_EQ(door.Finish(), 0);
  }
  std::vector<std::string> events = LoggedEvents(folder, "1");
  ASSERT_EQ(events.size(), 3u) << folder.Read("ppick.log");
  EXPECT_TRUE(std::regex_match(events[0], std::regex("COM1 opened: DOOR_COM1=fd:\\d+")))
      << events[0];
  EXPECT_TRUE(std::regex_match(events[1],
                               std::regex("start: Ann Smith \\(level 10, 60 minutes\\) from "
                                          "node1/DOOR.SYS on COM1 \\(DOOR_COM1=fd:\\d+\\)")))
      << events[1];
  EXPECT_EQ(events[2], "end: the caller hung up");

  std::filesystem::remove(folder.Path() / "ppick.log");
  std::filesystem::remove(folder.Path() / "node1/DOOR.SYS");
  {
    DoorProcess door(folder.Name(), {"ppick.cfg"});
    EXPECT_EQ(door.Finish(), 1);
  }
  EXPECT_EQ(LoggedEvents(folder, "-"),
            std::vector<std::string>{"end: refused at start, an error: File not found (ERROR # 53 "
                                     "in Line 30): node1/DOOR.SYS: No such file or directory"});
}

TEST(SysopLogTest, ASignalFromOutsideIsNamed) {
  for (auto [signal, how] : {std::pair{SIGHUP, "end: the caller hung up (SIGHUP)"},
                             {SIGTERM, "end: stopped by SIGTERM"}}) {
    SCOPED_TRACE(how);
    GameFolder folder;
    InstallCaller(folder);
    DoorProcess door(folder.Name(), {"ppick.cfg"});
    ASSERT_TRUE(ToTheMenu(door)) << folder.Read("door.log");
    door.Signal(signal);
    EXPECT_EQ(door.Finish(), 0);
    std::vector<std::string> events = LoggedEvents(folder, "1");
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[2], how);
  }
}

// The log is a file of the folder and nothing else: pointed at the
// caller's terminal, or a folder, it is refused at start with the game's
// other files, and the caller sees none of it.
TEST(SysopLogTest, ALogThatIsNoFileIsRefusedAndNeverReachesTheCaller) {
  for (bool asFolder : {false, true}) {
    SCOPED_TRACE(asFolder ? "a folder" : "a link to the caller's terminal");
    GameFolder folder;
    InstallCaller(folder);
    if (asFolder)
      std::filesystem::create_directory(folder.Path() / "ppick.log");
    else
      std::filesystem::create_symlink("/dev/stdout", folder.Path() / "ppick.log");
    DoorProcess door(folder.Name(), {"ppick.cfg"}, DoorProcess::Seat::sysopTerminal,
                     {"DOOR_COM1=stdio"});
    EXPECT_EQ(door.Finish(), 1);
    EXPECT_EQ(door.Received().find("Running on"), std::string::npos) << door.Received();
    EXPECT_EQ(door.Received().find("start:"), std::string::npos) << door.Received();
    EXPECT_EQ(door.Received().find("ppick"), std::string::npos) << door.Received();
    EXPECT_NE(folder.Read("WICKET.ERR").find(" 53  in Line 210 "), std::string::npos)
        << folder.Read("WICKET.ERR");
    EXPECT_FALSE(folder.There("player.dat"));
  }
}

// A log that cannot take a line (a full disk, which leaves the game's
// files room) never stops the call; standard error says so, once.
TEST(SysopLogTest, ALogThatCannotBeWrittenNeverStopsTheCall) {
  constexpr rlim_t kLogSize = 64 * 1024;
  GameFolder folder;
  InstallCaller(folder);
  const std::string earlier(kLogSize, 'x');
  folder.Write("ppick.log", earlier);
  DoorProcess door(folder.Name(), {"ppick.cfg"}, DoorProcess::Seat::caller, {}, [] {
    rlimit full{kLogSize, kLogSize};
    setrlimit(RLIMIT_FSIZE, &full);
    signal(SIGXFSZ, SIG_IGN);
  });
  ASSERT_TRUE(ToTheMenu(door));
  door.Send("Q");
  EXPECT_EQ(door.Finish(), 0);
  EXPECT_EQ(folder.Read("player.dat"), "\"" + TodayText() + "\"\r\n\"Ann Smith\"\r\n");
  EXPECT_EQ(folder.Read("ppick.log"), earlier);
  std::vector<std::string> told = DoorLines(folder.Read("door.log"));
  ASSERT_EQ(told.size(), 2u) << folder.Read("door.log");
  EXPECT_EQ(told[0], "ppick: ppick.log: File too large; the door's log misses this run");
}

}  // namespace
