#include <gtest/gtest.h>

#include <filesystem>

#include "door/caller_drop_file.h"
#include "dropfile/door_context.h"
#include "dropfile/drop_files.h"
#include "pcboard_fixture.h"

namespace {

using namespace pcboard_fixture;

TEST_F(PcboardTest, ReadsTheRecordPcboardDatAndTheCallersUsersRecord) {
  WriteType1();
  ReadPcboardSys();

  EXPECT_EQ(door.dropFileType, 1);
  EXPECT_EQ(door.screenDisplay, -1);
  EXPECT_EQ(door.printerOn, 0);
  EXPECT_EQ(door.pageBell, -1);
  EXPECT_EQ(door.callerAlarm, 0);
  EXPECT_EQ(door.pcbSysopFlag, "");
  EXPECT_EQ(door.errorCorrecting, -1);
  EXPECT_EQ(door.graphicsText, "Y");
  EXPECT_EQ(door.ansiEnabled, -1);
  EXPECT_EQ(door.lockedBaudRate, "38400");
  EXPECT_EQ(door.baudRate, "9600");
  EXPECT_EQ(door.userRecord, 2);
  EXPECT_EQ(door.userFirstName, "JOHN");
  EXPECT_EQ(door.userPassword, "SECRET");
  EXPECT_EQ(door.logonMinute, 545);
  EXPECT_EQ(door.minutesUsed, 12);
  EXPECT_EQ(door.logonTime, "09:05");
  EXPECT_EQ(door.conferenceNumber, "3");
  EXPECT_EQ(door.userName, "JOHN DOE");
  EXPECT_EQ(door.entryMinutesLeft, 45);
  EXPECT_EQ(door.nodeNumber, 2);
  EXPECT_EQ(door.comPort, 1);
  EXPECT_EQ(door.pcbSysImage, PcboardSys());

  EXPECT_EQ(door.pcbDatPath, "NODE1/PCBOARD.DAT");
  EXPECT_EQ(door.pcbUsersPath, "users");

  EXPECT_EQ(door.pcbUserImage, CallerRecord());
  EXPECT_EQ(door.userCity, "TUCSON, AZ");
  EXPECT_EQ(door.dataPhone, "520-555-0100");
  EXPECT_EQ(door.homePhone, "520-555-0199");
  EXPECT_EQ(door.lastCallDate, "12-21-26");
  EXPECT_EQ(door.expertMode, "N");
  EXPECT_EQ(door.defaultProtocol, "Z");
  EXPECT_EQ(door.lastScanDate, "261220");
  EXPECT_EQ(door.securityLevel, 20);
  EXPECT_EQ(door.timesOn, 42);
  EXPECT_EQ(door.screenLines, 24);
  EXPECT_EQ(door.totalUploads, 7);
  EXPECT_EQ(door.totalDownloads, 300);
  EXPECT_EQ(door.userComment, "likes games" + std::string(19, ' '));
  EXPECT_EQ(door.expirationDate, "961231");
}

TEST_F(PcboardTest, WriteBackChangesOnlyTheDoorsFieldsAndTheCallersRecord) {
  WriteType1();
  ReadPcboardSys();
  door.securityLevel = 21;
  door.printerOn = -1;
  door.pcbSysopFlag = "X";
  door.minutesUsed = 15;
  door.minutesLeft = 40;
  WritePcboardFiles();

  std::string pcbSys = PcboardSys();
  Put(pcbSys, 2, "-1");
  Put(pcbSys, 8, "X");
  PutWord(pcbSys, 54, 15);
  Put(pcbSys, 80, "AB  ");  // stripped and padded again
  PutWord(pcbSys, 109, 40);
  EXPECT_EQ(ReadFile("node1/pcboard.sys"), pcbSys);

  std::string caller = CallerRecord();
  caller[107] = 21;
  EXPECT_EQ(ReadFile("users"), Pattern(400, 3) + caller + Pattern(400, 4));
}

TEST_F(PcboardTest, LongerFilesAreReadAndWrittenOnlyInTheirFirstRecord) {
  std::string tail = Pattern(16, 9);
  WriteType1(PcboardSys() + tail);
  ReadPcboardSys();
  EXPECT_EQ(door.pcbSysImage.size(), 128u);
  door.minutesLeft = 45;
  door.minutesUsed = 12;
  WritePcboardFiles();

  std::string written = ReadFile("node1/pcboard.sys");
  ASSERT_EQ(written.size(), 144u);
  EXPECT_EQ(written.substr(128), tail);
}

TEST_F(PcboardTest, ConnectRateAndGraphicsByte) {
  struct Case {
    std::string rate, graphics, baudRate, graphicsText;
    int16_t ansiEnabled;
  };
  for (const Case& test : {Case{"Local", "Y", "LOCAL", "Y", -1}, Case{" 2400", "7", "2400", "N", 0},
                           Case{"14400", "y", "14400", "N", 0}}) {
    std::string pcbSys = PcboardSys();
    PutPadded(pcbSys, 18, 5, test.rate);
    Put(pcbSys, 11, test.graphics);
    WriteType1(pcbSys);
    ReadPcboardSys();
    EXPECT_EQ(door.baudRate, test.baudRate) << test.rate;
    EXPECT_EQ(door.graphicsText, test.graphicsText) << test.graphics;
    EXPECT_EQ(door.ansiEnabled, test.ansiEnabled) << test.graphics;
    WritePcboardFiles();
    EXPECT_EQ(ReadFile("node1/pcboard.sys")[11], test.graphicsText[0]);
  }
}

TEST_F(PcboardTest, TextFieldsPaddedWithNulsAreStrippedLikeBlanks) {
  std::string pcbSys = PcboardSys();
  Put(pcbSys, 8, std::string(1, '\0'));
  Put(pcbSys, 18, std::string("300\0\0", 5));
  Put(pcbSys, 25, std::string("JOHN") + std::string(11, '\0'));
  Put(pcbSys, 84, std::string("JOHN DOE") + std::string(17, '\0'));
  WriteType1(pcbSys);
  ReadPcboardSys();
  EXPECT_EQ(door.pcbSysopFlag, "");
  EXPECT_EQ(door.baudRate, "300");
  EXPECT_EQ(door.userFirstName, "JOHN");
  EXPECT_EQ(door.userName, "JOHN DOE");
}

TEST_F(PcboardTest, SysopFlagFromPcboardDatLine78WhenTheByteIsBlank) {
  struct Case {
    std::string flagByte, line78, flag;
  };
  for (const Case& test : {Case{" ", "-1", "X"}, Case{" ", " -1", "X"}, Case{" ", "0", ""},
                           Case{" ", "1", ""}, Case{"N", "-1", "N"}}) {
    std::string pcbSys = PcboardSys();
    Put(pcbSys, 8, test.flagByte);
    WriteType1(pcbSys);
    WriteFile("node1/pcboard.dat", PcboardDat("users", test.line78));
    ReadPcboardSys();
    EXPECT_EQ(door.pcbSysopFlag, test.flag) << "'" << test.flagByte << "' " << test.line78;
    WritePcboardFiles();
    EXPECT_EQ(ReadFile("node1/pcboard.sys")[8], test.flag.empty() ? ' ' : test.flag[0]);
  }
}

TEST_F(PcboardTest, PcbdatNamesPcboardDatWhenSet) {
  WriteType1();
  std::filesystem::remove("node1/pcboard.dat");
  std::filesystem::create_directory("main");
  WriteFile("main/pcboard.dat", PcboardDat("main/users"));
  std::filesystem::rename("users", "main/users");
  setenv("PCBDAT", "main/pcboard.dat", 1);
  ReadPcboardSys();
  EXPECT_EQ(door.pcbDatPath, "main/pcboard.dat");
  EXPECT_EQ(door.pcbUsersPath, "main/users");
  EXPECT_EQ(door.securityLevel, 20);

  setenv("PCBDAT", "", 1);  // empty counts as unset
  EXPECT_EQ(ErrorCodeOf(ReadPcboardSys), kFileNotFound);
  EXPECT_EQ(door.pcbDatPath, "NODE1/PCBOARD.DAT");
}

// PCBOARD.DAT beside PCBOARD.SYS is named in the case of the drop file's
// name, as the sysop wrote it, also when it is missing.
TEST_F(PcboardTest, PcboardDatIsNamedInTheCaseOfTheDropFilesName) {
  struct Case {
    const char* dropFile;
    std::string pcboardDat;
  } cases[] = {
      {"NODE1/PCBOARD.SYS", "NODE1/PCBOARD.DAT"},
      {"node1/pcboard.sys", "node1/pcboard.dat"},
      {"node1/Pcboard.Sys", "node1/Pcboard.Dat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dropFile);
    WriteType1();
    door.dropFilePath = c.dropFile;
    ReadPcboardSys();
    EXPECT_EQ(door.pcbDatPath, c.pcboardDat);
    EXPECT_EQ(door.securityLevel, 20);

    WriteType1();
    std::filesystem::remove("node1/pcboard.dat");
    door.dropFilePath = c.dropFile;
    std::string told;
    try {
      ReadPcboardSys();
    } catch (const DoorError& error) {
      told = error.what();
    }
    EXPECT_EQ(told, c.pcboardDat + ": No such file or directory");
  }
}

TEST_F(PcboardTest, EmptyConnectRateEndsQuietly) {
  std::string pcbSys = PcboardSys();
  Put(pcbSys, 18, "     ");
  WriteType1(pcbSys);
  EXPECT_EQ(RunUntilEnd(ReadCallerDropFile), 1);
  EXPECT_EQ(door.pcbDatPath, "");  // nothing more was read
  EXPECT_FALSE(FileThere("WICKET.ERR"));
  EXPECT_EQ(host.screen.BellCount(), 0);
  EXPECT_EQ(host.notices,
            std::vector<std::string>{"PCBOARD.SYS gives no connect rate: NODE1/PCBOARD.SYS"});
}

TEST_F(PcboardTest, ShortOrMissingFilesFailWithTheirErrors) {
  WriteType1(PcboardSys().substr(0, 127));
  EXPECT_EQ(ErrorCodeOf(ReadPcboardSys), kInputPastEnd);

  WriteType1();
  WriteFile("node1/pcboard.dat", PcboardDat("users", "0", 118));
  EXPECT_EQ(ErrorCodeOf(ReadPcboardSys), kInputPastEnd);

  WriteType1();
  std::filesystem::remove("node1/pcboard.dat");
  EXPECT_EQ(ErrorCodeOf(ReadPcboardSys), kFileNotFound);

  WriteType1();
  std::filesystem::remove("users");
  EXPECT_EQ(ErrorCodeOf(ReadPcboardSys), kFileNotFound);
}

TEST_F(PcboardTest, RecordNumberOutsideTheUsersFileIsABadRecordNumber) {
  for (int record : {0, -1, 4}) {
    std::string pcbSys = PcboardSys();
    PutWord(pcbSys, 23, record);
    WriteType1(pcbSys);
    EXPECT_EQ(ErrorCodeOf(ReadPcboardSys), kBadRecordNumber) << record;
  }
  // The users file holds only part of record 3.
  std::string pcbSys = PcboardSys();
  PutWord(pcbSys, 23, 3);
  WriteType1(pcbSys);
  WriteFile("users", UsersFile().substr(0, 1199));
  EXPECT_EQ(ErrorCodeOf(ReadPcboardSys), kBadRecordNumber);
}

TEST_F(PcboardTest, FailedWriteLeavesEveryFileAsItWas) {
  struct Case {
    int32_t securityLevel;
    int16_t screenLines;
    bool usersFileShortened;
    int code;
  };
  for (const Case& test : {Case{256, 24, false, kIllegalFunctionCall},
                           Case{-1, 24, false, kIllegalFunctionCall},
                           Case{20, 300, false, kIllegalFunctionCall},
                           Case{20, 24, true, kBadRecordNumber}}) {
    WriteType1();
    ReadPcboardSys();
    if (test.usersFileShortened) WriteFile("users", UsersFile().substr(0, 700));
    std::string usersBefore = ReadFile("users");
    door.securityLevel = test.securityLevel;
    door.screenLines = test.screenLines;
    door.minutesLeft = 1;
    EXPECT_EQ(ErrorCodeOf(WritePcboardFiles), test.code);
    EXPECT_EQ(ReadFile("users"), usersBefore);
    EXPECT_EQ(ReadFile("node1/pcboard.sys"), PcboardSys());
  }
}

TEST_F(PcboardTest, BlankLastCallDateStaysBlank) {
  std::string users = UsersFile();
  Put(users, 400 + 87, "      ");
  WriteType1();
  WriteFile("users", users);
  ReadPcboardSys();
  EXPECT_EQ(door.lastCallDate, "");
  WritePcboardFiles();
  EXPECT_EQ(ReadFile("users").substr(400 + 87, 6), "      ");
}

TEST_F(PcboardTest, MissingPcboardSysTakesTheMissingFilePath) {
  WriteType1();
  std::filesystem::remove("node1/pcboard.sys");
  EXPECT_EQ(RunUntilEnd(ReadCallerDropFile), 1);
  EXPECT_NE(ScreenRow(20).find("File not found"), std::string::npos);
  EXPECT_NE(ReadFile("WICKET.ERR").find("ERROR #  53  in Line 50 "), std::string::npos);
}

}  // namespace
