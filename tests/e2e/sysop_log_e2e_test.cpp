// The lines the door writes on standard error for the sysop: which line it
// opened, why it stopped; never on the caller's terminal, and never across
// the sysop console's drawing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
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

// The door in an 80 x 25 tmux pane, the sysop's own terminal: the notice
// and its reason show at once on the door's screen, and the line on
// standard error comes whole once the door has given the terminal back.
TEST(SysopLogTest, TheSysopsTerminalShowsTheReasonAndThenTheLogLine) {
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
    auto started = std::chrono::steady_clock::now();
    EXPECT_TRUE(tmux.PaneShows("Error reading System File!!", 1000)) << tmux.Pane();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(1500));
    EXPECT_NE(tmux.Pane().find("1/DOOR.SYS"), std::string::npos) << tmux.Pane();

    bool ended = tmux.PaneShows("EXIT=1", 10000);
    if (c.fifo) close(open((folder.Path() / "node1/DOOR.SYS").c_str(), O_WRONLY | O_NONBLOCK));
    ASSERT_TRUE(ended) << tmux.Pane();
    std::string pane = tmux.Pane();
    std::regex told("(?:^|\n)ppick: File not found \\(ERROR # 53 in Line 30\\): \\S*DOOR.SYS.*\n");
    EXPECT_TRUE(std::regex_search(pane, told)) << pane;
    EXPECT_EQ(pane.find("ppick:"), pane.rfind("ppick:")) << "told once:\n" << pane;
    EXPECT_LT(pane.find("ppick:"), pane.find("EXIT=1")) << pane;
  }
}

}  // namespace
