// Door runs from DOOR32.SYS for the comm types the host recipes do not
// cover (the telnet socket is theirs): a serial port, a local call, a
// DOOR_COM1 that overrides the file whatever its comm type, and the
// refusals: a socket that is not there, none handed over and no DOOR_COM1,
// a local call with nobody at a terminal.
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <regex>

#include "game/count_of.h"

#include "e2e/bbs_host.h"
#include "e2e/e2e_support.h"

namespace {

std::string Door32Sys(const std::string& commType, const std::string& handle,
                      const std::string& rate = "19200") {
  return JoinCrLf({commType, handle, rate, "Test Host 1.0", "7", "Ann Smith", "annie", "10",
                   "60", "1", "2"});
}

class Door32RunTest : public ::testing::Test {
 protected:
  void Given(const std::string& door32Sys) {
    folder.Write("ppick.cfg", ConfigurationFor("node2/door32.sys"));
    folder.Write("node2/DOOR32.SYS", door32Sys);
    folder.Write("numbers.dat", "500,500,500,500\r\n");
    before = door32Sys;
  }

  // Started as a host without DOOR_COM1 starts it: refused at once, the
  // reason in the log.
  void ExpectRefused(const std::vector<std::string>& arguments, const std::string& reason) {
    long long started = Milliseconds();
    StartedDoor door({.command = arguments, .directory = folder.Name(),
                      .log = folder.Name() + "/door.log"});
    EXPECT_EQ(door.Finish(20000), 1);
    EXPECT_LT(Milliseconds() - started, 5000);  // the report's pause, no wait for a key
    std::regex line("Wicket: ERROR #  68  in Line 0  ON " + TodayText() +
                    " AT \\d\\d:\\d\\d:\\d\\d\r\n");
    EXPECT_TRUE(std::regex_match(folder.Read("WICKET.ERR"), line)) << folder.Read("WICKET.ERR");
    EXPECT_EQ(folder.Read("node2/DOOR32.SYS"), before);
    EXPECT_FALSE(folder.There("player.dat"));
    EXPECT_NE(folder.Read("door.log").find(reason), std::string::npos) << folder.Read("door.log");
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

// Type 0 with no caller's rate: the sysop plays at the door's own terminal.
TEST_F(Door32RunTest, LocalCallAtTheSysopsTerminal) {
  Given(Door32Sys("0", "0", "0"));
  DoorProcess door(folder.Name(), {"ppick.cfg"}, DoorProcess::Seat::sysopTerminal);
  PlayToTheMenuAndQuit(door, [&] { return door.Finish(); });
}

TEST_F(Door32RunTest, ASetDoorCom1WinsOverTheNamedSocket) {
  Given(Door32Sys("2", "987"));
  DoorProcess door(folder.Name(), {"ppick.cfg"});  // the line as DOOR_COM1=fd:N
  PlayToTheMenuAndQuit(door, [&] { return door.Finish(); });
}

// A host that connects back hands over no socket (handle -1); DOOR_COM1
// names the line, and the file's line 2 is not looked at.
TEST_F(Door32RunTest, NoSocketHandedOverAndDoorCom1SetPlaysAWholeGame) {
  Given(Door32Sys("2", "-1"));
  DoorProcess door(folder.Name(), {"ppick.cfg"});
  ASSERT_TRUE(ToTheMenu(door)) << folder.Read("door.log");
  door.Send("g");
  ASSERT_TRUE(door.WaitFor("Tries left"));
  for (const char* keys : {"t100100100100", "t600600600600", "t500500500499"}) {
    door.Send(keys);
    ASSERT_TRUE(door.WaitFor("to Continue")) << keys;
    door.Send("\r");
  }
  ASSERT_TRUE(door.WaitFor("Try Again For:"));
  EXPECT_EQ(CountOf(door.Received(), "YOU GOT IT!!!"), 3);
  ASSERT_TRUE(door.WaitFor("to Continue"));
  door.Send("\r");
  EXPECT_EQ(door.Finish(), 0) << folder.Read("door.log");
  EXPECT_EQ(folder.Read("node2/DOOR32.SYS"), before);
  EXPECT_EQ(folder.Read("player.dat"), "\"" + TodayText() + "\"\r\n\"Ann Smith\"\r\n");
}

// A host that writes every call as local (comm type 0) hands over its
// caller by DOOR_COM1.
TEST_F(Door32RunTest, ALocalCallPlaysOnTheLineDoorCom1Names) {
  Given(Door32Sys("0", "5"));
  DoorProcess door(folder.Name(), {"ppick.cfg"});
  PlayToTheMenuAndQuit(door, [&] { return door.Finish(); });
}

TEST_F(Door32RunTest, NoSocketHandedOverAndNoDoorCom1IsRefusedNamingIt) {
  for (const char* handle : {"-1", "socket"}) {
    SCOPED_TRACE(handle);
    Given(Door32Sys("2", handle));
    std::filesystem::remove(folder.Path() / "WICKET.ERR");
    ExpectRefused({PPICK_BINARY, "ppick.cfg"},
                  "DOOR32.SYS hands over no socket and DOOR_COM1 is not set: set DOOR_COM1 to "
                  "the caller's line");
  }
}

// Nobody could ever answer a local run with no terminal: it does not wait.
TEST_F(Door32RunTest, ALocalRunWithNoTerminalAndNoLineIsRefusedAtOnce) {
  Given(Door32Sys("0", "0", "0"));
  ExpectRefused({PPICK_BINARY, "ppick.cfg"},
                "DOOR32.SYS says a local call and DOOR_COM1 is not set, and the door has no "
                "terminal for the sysop: nobody could answer it");
  std::filesystem::remove(folder.Path() / "WICKET.ERR");
  ExpectRefused({PPICK_BINARY, "LOCAL"},
                "a local call, and the door has no terminal for the sysop: nobody could answer it");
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
