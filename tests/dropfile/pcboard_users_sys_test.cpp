#include <gtest/gtest.h>

#include <filesystem>

#include "door/caller_drop_file.h"
#include "dropfile/door_context.h"
#include "dropfile/drop_files.h"
#include "pcboard_fixture.h"

namespace {

using namespace pcboard_fixture;

TEST_F(PcboardTest, UsersSysGivesTheCallerAndPcboardSysTheLine) {
  WriteType2(UsersSys(1500));
  ReadUsersSys();

  EXPECT_EQ(door.dropFileType, 2);
  EXPECT_EQ(door.baudRate, "9600");
  EXPECT_EQ(door.userRecord, 2);
  EXPECT_EQ(door.userFirstName, "JOHN");
  EXPECT_EQ(door.entryMinutesLeft, 45);
  EXPECT_EQ(door.minutesUsed, 0);  // type 1 only
  EXPECT_EQ(door.pcbDatPath, "NODE1/PCBOARD.DAT");

  EXPECT_EQ(door.usersSysVersion, 1500);
  EXPECT_EQ(door.usersSysImage, UsersSys(1500));
  EXPECT_EQ(door.userName, "JOHN DOE");
  EXPECT_EQ(door.userCity, "TUCSON, AZ");
  EXPECT_EQ(door.userPassword, "SECRET");
  EXPECT_EQ(door.dataPhone, "520-555-0100");
  EXPECT_EQ(door.homePhone, "520-555-0199");
  EXPECT_EQ(door.expertMode, "Y");
  EXPECT_EQ(door.defaultProtocol, "Z");
  EXPECT_EQ(door.securityLevel, 30);
  EXPECT_EQ(door.timesOn, 42);
  EXPECT_EQ(door.screenLines, 24);
  EXPECT_EQ(door.totalUploads, 7);
  EXPECT_EQ(door.totalDownloads, 300);
  EXPECT_EQ(door.userComment, "likes games");
  EXPECT_EQ(door.pcbElapsedTime, 100);
  EXPECT_EQ(door.messagesLeft, 5);
  EXPECT_EQ(door.userAlias, "ZED");

  // Of the users-file record only the dates.
  EXPECT_EQ(door.pcbUserImage, CallerRecord());
  EXPECT_EQ(door.lastCallDate, "12-21-26");
  EXPECT_EQ(door.lastScanDate, "261220");
  EXPECT_EQ(door.expirationDate, "961231");
}

// Both layouts: what the writer changes in USERS.SYS, and the users-file
// record written from the USERS.SYS values.
TEST_F(PcboardTest, UsersSysRoundTripInBothLayouts) {
  for (int version : {1200, 1500}) {
    std::string usersSys = UsersSys(version);
    WriteType2(usersSys);
    ReadUsersSys();
    door.timeAdjust = 5;
    door.minutesLeft = 33;
    door.securityLevel = 31;
    door.totalUploads = 9;
    WritePcboardFiles();

    std::string expected = usersSys;
    expected[39] = 1;
    Put(expected, 134, "14:07 ");
    PutWord(expected, 145, 31);
    PutWord(expected, 150, 9);
    PutWord(expected, 220, 105);
    PutWord(expected, 222, 35429);
    if (version >= 1500) PutPadded(expected, 259, 26, "ZED");
    EXPECT_EQ(ReadFile("node1/users.sys"), expected) << version;

    std::string pcbSys = PcboardSys();
    PutWord(pcbSys, 54, 0);
    PutWord(pcbSys, 109, 33);
    EXPECT_EQ(ReadFile("node1/pcboard.sys"), pcbSys) << version;  // bytes 80-83 as they were

    std::string caller = CallerRecord();
    caller[107] = 31;
    PutWord(caller, 111, 9);
    Put(caller, 98, "Y");
    EXPECT_EQ(ReadFile("users"), Pattern(400, 3) + caller + Pattern(400, 4)) << version;
  }
}

TEST_F(PcboardTest, AliasMarkerZeroMeansNoAliasAndBlanksAreWritten) {
  std::string usersSys = UsersSys(1500);
  Put(usersSys, 258, "0");
  Put(usersSys, 259, "OLDALIAS");
  WriteType2(usersSys);
  ReadUsersSys();
  EXPECT_EQ(door.userAlias, "");
  WritePcboardFiles();
  std::string written = ReadFile("node1/users.sys");
  EXPECT_EQ(written[258], '0');
  EXPECT_EQ(written.substr(259), std::string(26, ' '));
}

TEST_F(PcboardTest, UsersSysIsReadWithTheLayoutThatFitsTheFile) {
  struct Case {
    int version;
    size_t length;
    size_t layout;
  };
  // A 1530 file in the short layout; files that go on past their record.
  for (const Case& test : {Case{1530, 258, 258}, Case{1530, 270, 258}, Case{1500, 300, 285},
                           Case{1200, 300, 258}}) {
    std::string usersSys = UsersSys(test.version, test.length);
    WriteType2(usersSys);
    ReadUsersSys();
    EXPECT_EQ(door.usersSysImage.size(), test.layout) << test.version << " " << test.length;
    if (test.layout == 258) {
      EXPECT_EQ(door.userAlias, "");
    }
    WritePcboardFiles();
    std::string written = ReadFile("node1/users.sys");
    ASSERT_EQ(written.size(), test.length);
    EXPECT_EQ(written.substr(test.layout), usersSys.substr(test.layout));
  }

  WriteType2(UsersSys(1200, 257));
  EXPECT_EQ(ErrorCodeOf(ReadUsersSys), kInputPastEnd);
  WriteType2(UsersSys(1200));
  std::filesystem::remove("node1/users.sys");
  EXPECT_EQ(ErrorCodeOf(ReadUsersSys), kFileNotFound);
}

TEST_F(PcboardTest, UsersSysWriteFailureLeavesEveryFileAsItWas) {
  WriteType2(UsersSys(1500));
  ReadUsersSys();
  door.screenLines = 256;
  EXPECT_EQ(ErrorCodeOf(WritePcboardFiles), kIllegalFunctionCall);
  EXPECT_EQ(ReadFile("users"), UsersFile());
  EXPECT_EQ(ReadFile("node1/pcboard.sys"), PcboardSys());
  EXPECT_EQ(ReadFile("node1/users.sys"), UsersSys(1500));
}

TEST_F(PcboardTest, PcboardDatBesideUsersSys) {
  WriteType2(UsersSys(1200));
  WriteFile("node1/pcboard.dat", PcboardDat("users", "-1"));
  ReadUsersSys();
  EXPECT_EQ(door.pcbDatPath, "NODE1/PCBOARD.DAT");
  EXPECT_EQ(door.pcbSysopFlag, "X");
}

TEST_F(PcboardTest, ShortPcboardSysBesideUsersSysEndsWithAMessage) {
  for (bool missing : {false, true}) {
    WriteType2(UsersSys(1200), PcboardSys().substr(0, 100));
    if (missing) std::filesystem::remove("node1/pcboard.sys");
    long long before = host.clock.Elapsed();
    EXPECT_EQ(RunUntilEnd(ReadCallerDropFile), 1);
    EXPECT_GE(host.clock.Elapsed() - before, 3900);  // 4 s of clock ticks
    bool shown = false;
    for (int row = 1; row <= 23; ++row)
      shown = shown || ScreenRow(row).find("Error reading PCBOARD.SYS") != std::string::npos;
    EXPECT_TRUE(shown);
    EXPECT_GE(host.screen.BellCount(), 1);
    EXPECT_EQ(host.notices.back(), "Error reading PCBOARD.SYS: NODE1/PCBOARD.SYS");
    EXPECT_FALSE(FileThere("WICKET.ERR"));
    EXPECT_EQ(door.pcbDatPath, "");
  }
}

}  // namespace
