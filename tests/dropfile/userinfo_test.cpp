#include <filesystem>

#include "door/door_state.h"
#include "dropfile/drop_files.h"
#include "dropfile/text_format_test.h"

namespace {

const std::vector<std::string> kUserinfo = {
    "JANE ROE", "2400", "L3",  "L4",  "Y",   "09:15 12/21/26", "L7",  "45",  "L9", "10",
    "11",       "L12",  "13",  "L14", "JR",  "L16",            "170", "180", "12-01-26",
};

}  // namespace

class UserinfoTest : public TextFormatTest {
 protected:
  // A RemoteAccess DOOR.SYS (port COM0:, level 65535) beside the file.
  void SetUp() override {
    TextFormatTest::SetUp();
    std::filesystem::create_directories("node1");
    doorSys = ReadWholeFile(std::string(PPICK_FIXTURES_DIR) +
                            "/dropfiles/verta1878_OpenOLMS/DOOR.SYS");
    WriteFile("node1/DOOR.SYS", doorSys);
  }

  std::string doorSys;
};

TEST_F(UserinfoTest, ReplacesTheDoorSysValuesItHasAndWritesOnlyItself) {
  GivenDropFile("node1/USERINFO.DAT", kUserinfo);
  ASSERT_TRUE(ReadDropFile());

  EXPECT_EQ(door.dropFileType, 8);
  EXPECT_EQ(door.dropFilePath, "node1/USERINFO.DAT");
  EXPECT_EQ(door.userName, "JANE ROE");
  EXPECT_EQ(door.baudRate, "2400");
  EXPECT_EQ(door.errorCorrecting, -1);
  EXPECT_EQ(door.logonTime, "09:15");
  EXPECT_EQ(door.logonMinute, 555);
  EXPECT_EQ(door.entryMinutesLeft, 45);
  EXPECT_EQ(door.userAlias, "JR");
  EXPECT_EQ(door.lastScanDate, "12-01-26");
  // What USERINFO.DAT lacks stays as DOOR.SYS gave it: port 0 though the rate is 2400.
  EXPECT_EQ(door.comPort, 0);
  EXPECT_EQ(door.securityLevel, 65535);
  EXPECT_EQ(door.userCity, "London             ON CAN");
  EXPECT_EQ(door.timesOn, 5455);

  DoorRanWith(30);
  EXPECT_EQ(door.localMode, 0);
  ASSERT_TRUE(WriteDropFile());
  ExpectWritten("node1/USERINFO.DAT", With(kUserinfo, {{8, "30"}}));
  EXPECT_EQ(ReadFile("node1/DOOR.SYS"), doorSys);
}

TEST_F(UserinfoTest, AnEightLineFileEmptiesTheLaterFields) {
  std::vector<std::string> file(kUserinfo.begin(), kUserinfo.begin() + 8);
  GivenDropFile("node1/USERINFO.DAT", With(file, {{5, "y"}}));
  ASSERT_TRUE(ReadDropFile());
  EXPECT_EQ(door.errorCorrecting, 0);  // only "Y" is yes
  EXPECT_EQ(door.userAlias, "");       // DOOR.SYS had "a"
  EXPECT_EQ(door.lastScanDate, "");    // and 03-30-95

  DoorRanWith(45);
  ASSERT_TRUE(WriteDropFile());
  file.resize(19);
  ExpectWritten("node1/USERINFO.DAT",
                With(file, {{5, "N"}, {10, "0"}, {11, "0"}, {13, "0"}, {17, "0"}, {18, "0"}}));
}
