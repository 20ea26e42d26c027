#include <gtest/gtest.h>

#include "door/door_state.h"
#include "door/exit_door.h"
#include "door/start_up.h"
#include "dropfile/door_context.h"
#include "pcboard_fixture.h"

namespace {

using namespace pcboard_fixture;

// Door runs from the configuration file on, as the BBS starts them.
class PcboardRunTest : public PcboardTest {
 protected:
  int Start(const std::string& dropFile) {
    door.doorName = "Prize Picker";
    door.doorVersion = " v3.1";
    door.keyboardTimeout = 240;
    WriteFile("ppick.cfg", dropFile + "\r\nThe Board\r\nSam\r\nSysop\r\n");
    SetCommandLine("ppick.cfg");
    return RunUntilEnd([] { StartDoor(); });
  }
};

TEST_F(PcboardRunTest, LocalConnectRateRunsLocallyAndWritesBackAtExit) {
  std::string pcbSys = PcboardSys();
  PutPadded(pcbSys, 18, 5, "Local");
  WriteType1(pcbSys);
  ASSERT_EQ(Start("node1\\pcboard.sys"), -1);
  EXPECT_EQ(door.dropFileType, 1);
  EXPECT_EQ(door.baudRate, "LOCAL");
  EXPECT_EQ(door.localMode, 1);

  door.securityLevel = 19;
  EXPECT_EQ(RunUntilEnd([] { ExitDoor("Y"); }), 0);
  std::string caller = CallerRecord();
  caller[107] = 19;
  EXPECT_EQ(ReadFile("users"), Pattern(400, 3) + caller + Pattern(400, 4));
  EXPECT_EQ(door.minutesLeft, 45);
  EXPECT_EQ(door.minutesUsed, 14 * 60 + 7 - 545);
  PutWord(pcbSys, 54, door.minutesUsed);
  Put(pcbSys, 80, "AB  ");
  EXPECT_EQ(ReadFile("node1/pcboard.sys"), pcbSys);
}

TEST_F(PcboardRunTest, MissingUsersFileIsReportedAndNothingIsWritten) {
  WriteType2(UsersSys(1500));
  std::filesystem::remove("users");
  EXPECT_EQ(Start("node1\\users.sys"), 1);
  EXPECT_NE(ReadFile("WICKET.ERR").find("ERROR #  53  in Line 0 "), std::string::npos);
  EXPECT_EQ(ReadFile("node1/users.sys"), UsersSys(1500));
  EXPECT_EQ(ReadFile("node1/pcboard.sys"), PcboardSys());
}

}  // namespace
