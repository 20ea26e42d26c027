// Door runs of the built program that do not end at the menu: start-up
// refusals and errors, a line that cannot be opened, a caller who goes.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <regex>

#include "dropfile/pcboard_fixture.h"
#include "e2e/e2e_support.h"

namespace {

std::string ConfigurationFor(const std::string& dropFile) {
  return JoinCrLf({dropFile, "Test BBS", "Jane", "Sysop", "100"});
}
const std::string kConfiguration = ConfigurationFor("node1/DOOR.SYS");

struct RefusedStart {
  const char* name;
  Files files;          // the game folder's own files stay as dist/ has them
  int exitCode;
  const char* logLine;  // the WICKET.ERR line as a pattern; nullptr: no log
};

// A PCBOARD.SYS whose connect rate is blank.
std::string PcboardSysWithoutRate() {
  std::string record = pcboard_fixture::PcboardSys();
  pcboard_fixture::PutPadded(record, 18, 5, "");
  return record;
}

const RefusedStart kRefusedStarts[] = {
    {"MissingConfiguration", {{"node1/DOOR.SYS", CallersDoorSys()}}, 1,
     "Wicket: ERROR #  53  in Line \\d+  ON "},
    {"MissingDoorSys", {{"ppick.cfg", kConfiguration}}, 1, "Wicket: ERROR #  53  in Line 30  ON "},
    {"DoorSysLineOneTooShort",
     {{"ppick.cfg", kConfiguration}, {"node1/DOOR.SYS", "C1\r\n" + CallersDoorSys().substr(7)}}, 1,
     "Wicket: ERROR #  5  in Line 30  ON "},
    {"UnknownDropFileName",
     {{"ppick.cfg", ConfigurationFor("node1/DOOR.TXT")}, {"node1/DOOR.TXT", CallersDoorSys()}}, 1,
     nullptr},
    {"PcboardSysWithoutConnectRate",
     {{"ppick.cfg", ConfigurationFor("node1/PCBOARD.SYS")},
      {"node1/PCBOARD.SYS", PcboardSysWithoutRate()},
      {"node1/PCBOARD.DAT", pcboard_fixture::PcboardDat("users")},
      {"users", pcboard_fixture::UsersFile()}},
     1, nullptr},
    {"UsersSysWithoutItsPcboardSys",
     {{"ppick.cfg", ConfigurationFor("node1/USERS.SYS")},
      {"node1/USERS.SYS", pcboard_fixture::UsersSys(1500)},
      {"node1/PCBOARD.DAT", pcboard_fixture::PcboardDat("users")},
      {"users", pcboard_fixture::UsersFile()}},
     1, nullptr},
};

// Names the case in test listings.
void PrintTo(const RefusedStart& c, std::ostream* out) { *out << c.name; }

class RefusedStartTest : public ::testing::TestWithParam<RefusedStart> {};

TEST_P(RefusedStartTest, EndsWithItsCodeAndLeavesTheBbsFilesAlone) {
  const RefusedStart& start = GetParam();
  GameFolder folder;
  std::filesystem::remove(folder.Path() / "ppick.cfg");
  for (const auto& [name, content] : start.files) folder.Write(name, content);
  Files before = folder.Files();
  {
    DoorProcess door(folder.Name(), {"ppick.cfg"});
    EXPECT_EQ(door.Finish(), start.exitCode) << folder.Read("door.log");
    EXPECT_EQ(door.Received().find("Running on"), std::string::npos);
  }
  Files after = folder.Files();
  if (start.logLine) {
    std::regex line(std::string(start.logLine) + TodayText() + " AT \\d\\d:\\d\\d:\\d\\d\r\n");
    EXPECT_TRUE(std::regex_match(folder.Read("WICKET.ERR"), line)) << folder.Read("WICKET.ERR");
    after.erase("WICKET.ERR");
  }
  EXPECT_EQ(after, before);  // nothing else written, the drop file as it was
}

INSTANTIATE_TEST_SUITE_P(Each, RefusedStartTest, ::testing::ValuesIn(kRefusedStarts),
                         [](const auto& info) { return std::string(info.param.name); });

// The door in a terminal as the sysop console; the line a missing device.
TEST(FossilRunTest, LineThatCannotBeOpenedEndsThroughTheExit) {
  GameFolder folder;
  folder.Write("ppick.cfg", kConfiguration);
  folder.Write("node1/DOOR.SYS", CallersDoorSys());
  RunWindow window;
  {
    DoorProcess door(folder.Name(), {"ppick.cfg /fd"}, DoorProcess::Seat::sysopTerminal,
                     {"DOOR_COM1=" + folder.Name() + "/no-such-line"});
    EXPECT_TRUE(door.WaitFor("Fossil driver not initialized!")) << door.Received();
    EXPECT_EQ(door.Finish(), 0);
  }
  window.Close();
  EXPECT_EQ(window.Mismatch([](const RunMinutes& at) {
              return Files{{"node1/DOOR.SYS", DoorSysWrittenBack(at)}};
            }, folder), "");
  EXPECT_FALSE(folder.There("WICKET.ERR"));
}

// A caller who goes while the door waits at the menu.
class CallerGoneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder.Write("ppick.cfg", kConfiguration);
    folder.Write("node1/DOOR.SYS", CallersDoorSys());
  }

  void AtTheMenu(DoorProcess& door) {
    ASSERT_TRUE(door.WaitFor("to Continue")) << door.Received() << folder.Read("door.log");
    door.Send("\r");
    ASSERT_TRUE(door.WaitFor("I'll try another day!"));
  }

  // Ends at once, with the drop file written back and the play record.
  void ExpectCarrierLostEnd(DoorProcess& door) {
    auto gone = std::chrono::steady_clock::now();
    EXPECT_EQ(door.Finish(5000), 0) << folder.Read("door.log");
    EXPECT_LT(std::chrono::steady_clock::now() - gone, std::chrono::milliseconds(2500));
    window.Close();
    EXPECT_EQ(window.Mismatch([](const RunMinutes& at) {
                return Files{{"node1/DOOR.SYS", DoorSysWrittenBack(at)}};
              }, folder), "");
    EXPECT_EQ(folder.Read("player.dat"), "\"" + TodayText() + "\"\r\n\"Ann Smith\"\r\n");
    EXPECT_FALSE(folder.There("WICKET.ERR"));
  }

  GameFolder folder;
  RunWindow window;
};

TEST_F(CallerGoneTest, HangingUpAtTheMenu) {
  DoorProcess door(folder.Name(), {"ppick.cfg"});
  AtTheMenu(door);
  door.HangUp();
  ExpectCarrierLostEnd(door);
}

TEST_F(CallerGoneTest, TerminateSignalCountsAsCarrierLoss) {
  DoorProcess door(folder.Name(), {"ppick.cfg"});
  AtTheMenu(door);
  door.Signal(SIGTERM);
  ExpectCarrierLostEnd(door);
  EXPECT_EQ(door.SinceLastWait().find("reloads."), std::string::npos);  // no farewell
}

}  // namespace
