// Door runs from DOOR32.SYS for the comm types the host recipes do not
// cover (the telnet socket is theirs): a serial port, a local call, a
// DOOR_COM1 that overrides the file, and a socket that is not there.
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <regex>

#include "e2e/bbs_host.h"
#include "e2e/e2e_support.h"

namespace {

std::string Door32Sys(const std::string& commType, const std::string& handle) {
  return JoinCrLf({commType, handle, "19200", "Test Host 1.0", "7", "Ann Smith", "annie", "10",
                   "60", "1", "2"});
}

class Door32RunTest : public ::testing::Test {
 protected:
  void Given(const std::string& door32Sys) {
    folder.Write("ppick.cfg", ConfigurationFor("node2/door32.sys"));
    folder.Write("node2/DOOR32.SYS", door32Sys);
    before = door32Sys;
  }

  // To the menu and out; the file is left as it was.
  void PlayToTheMenuAndQuit(CallerEnd& caller, const std::function<int()>& finish) {
    ASSERT_TRUE(ToTheMenu(caller)) << folder.Read("door.log");
    caller.Send("q");
    EXPECT_EQ(finish(), 0) << folder.Read("door.log");
    EXPECT_EQ(folder.Read("node2/DOOR32.SYS"), before);
    EXPECT_NE(folder.Read("player.dat").find("\"Ann Smith\""), std::string::npos);
    EXPECT_FALSE(folder.There("WICKET.ERR")) << folder.Read("WICKET.ERR");
  }

  GameFolder folder;
  std::string before;
};

// Type 1 on port 2: DOOR_COM2 says which device that is, here a pty.
TEST_F(Door32RunTest, SerialCallOnThePortOfLineTwo) {
  int master = -1, slave = -1;
  char name[64];
  ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
  Given(Door32Sys("1", "2"));
  StartedDoor door({.command = {PPICK_BINARY, "ppick.cfg"},
                    .directory = folder.Name(),
                    .settings = {std::string("DOOR_COM2=") + name},
                    .log = folder.Name() + "/door.log"});
  CallerEnd caller(master, false);
  PlayToTheMenuAndQuit(caller, [&] { return door.Finish(20000); });
  close(slave);  // held so that the pty stays up until the door has it
}

// Type 0: the sysop plays at the door's own terminal.
TEST_F(Door32RunTest, LocalCallAtTheSysopsTerminal) {
  Given(Door32Sys("0", "0"));
  DoorProcess door(folder.Name(), {"ppick.cfg"}, DoorProcess::Seat::sysopTerminal);
  PlayToTheMenuAndQuit(door, [&] { return door.Finish(); });
}

TEST_F(Door32RunTest, ASetDoorCom1WinsOverTheNamedSocket) {
  Given(Door32Sys("2", "987"));
  DoorProcess door(folder.Name(), {"ppick.cfg"});  // the line as DOOR_COM1=fd:N
  PlayToTheMenuAndQuit(door, [&] { return door.Finish(); });
}

TEST_F(Door32RunTest, ASocketThatIsNotOpenIsRefused) {
  Given(Door32Sys("2", "987"));
  StartedDoor door({.command = {PPICK_BINARY, "ppick.cfg"},
                    .directory = folder.Name(),
                    .log = folder.Name() + "/door.log"});
  EXPECT_EQ(door.Finish(20000), 1);
  std::regex line("Wicket: ERROR #  68  in Line 0  ON " + TodayText() +
                  " AT \\d\\d:\\d\\d:\\d\\d\r\n");
  EXPECT_TRUE(std::regex_match(folder.Read("WICKET.ERR"), line)) << folder.Read("WICKET.ERR");
  EXPECT_EQ(folder.Read("node2/DOOR32.SYS"), before);
  EXPECT_FALSE(folder.There("player.dat"));
  EXPECT_NE(folder.Read("door.log")
                .find("fd:987 (from DOOR32.SYS; DOOR_COM1 is not set): descriptor 987 is not open"),
            std::string::npos)
      << folder.Read("door.log");
}

}  // namespace
