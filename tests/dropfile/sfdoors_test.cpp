#include "game/program_state.h"
#include "dropfile/drop_files.h"
#include "dropfile/text_format_test.h"

namespace {

const std::vector<std::string> kSfdoors = {
    "17",    "JOHN DOE", "SECRET", "JOHN", "2400",  "1",     "60",          "1024",
    "LINE9", "TRUE",     "50",     "7",    "9",     "3",     "45000",       "3600",
    "L17",   "L18",      "L19",    "L20",  "FALSE", "L22",   "L23",         "2",
    "77",    "2",        "500",    "120",  "300",   "400",   "555-1234",    "SPRINGFIELD",
    "L33",
};

}  // namespace

using SfdoorsTest = TextFormatTest;

TEST_F(SfdoorsTest, ReadsEveryLineAndWritesItBackWithTheNewTime) {
  GivenDropFile("SFDOORS.DAT", kSfdoors);
  ASSERT_TRUE(ReadDropFile());

  EXPECT_EQ(door.dropFileType, 7);
  EXPECT_EQ(door.userRecord, 17);
  EXPECT_EQ(door.userName, "JOHN DOE");
  EXPECT_EQ(door.userFirstName, "JOHN");
  EXPECT_EQ(door.baudRate, "2400");
  EXPECT_EQ(door.comPort, 1);
  EXPECT_EQ(door.entryMinutesLeft, 60);
  EXPECT_EQ(door.ansiDetected, -1);
  EXPECT_EQ(door.ansiEnabled, -1);
  EXPECT_EQ(door.securityLevel, 50);
  EXPECT_EQ(door.errorCorrecting, 0);
  EXPECT_EQ(door.nodeNumber, 2);
  EXPECT_EQ(door.totalDownloadK, 400);
  EXPECT_EQ(door.userCity, "SPRINGFIELD");
  EXPECT_EQ(door.screenDisplay, -1);
  EXPECT_EQ(door.timesOn, 1);
  EXPECT_EQ(door.lastCallDate, "12-21-26");
  // The logon time shown comes from line 15; the minute counted is the door's start.
  EXPECT_EQ(door.logonTime, "12:30");
  EXPECT_EQ(door.logonMinute, 870);

  DoorRanWith(41);
  door.securityLevel = 51;
  ASSERT_TRUE(WriteDropFile());
  // Line 16 comes back exactly as it was read.
  ExpectWritten("SFDOORS.DAT", With(kSfdoors, {{7, "41"}, {11, "51"}}));
}

TEST_F(SfdoorsTest, RateFlagsAndLogonSeconds) {
  struct Case {
    std::vector<std::pair<int, std::string>> lines;  // changed lines of the file
    const char* baudRate;
    int16_t ansi;
    int16_t errorCorrecting;
    const char* logonTime;
    std::vector<std::pair<int, std::string>> written;  // lines that come back otherwise
  } cases[] = {
      {{{5, "0"}}, "LOCAL", -1, 0, "12:30", {}},
      {{{5, ""}}, "LOCAL", -1, 0, "12:30", {{5, "0"}}},
      {{{5, "14400"}}, "14400", -1, 0, "12:30", {}},
      {{{5, "0.4"}}, "0.4", -1, 0, "12:30", {}},  // not the number 0
      {{{10, "true"}, {21, "true"}}, "2400", -1, -1, "12:30", {{21, "TRUE"}}},
      {{{10, "FALSE"}, {21, "TRUE"}}, "2400", 0, -1, "12:30", {}},
      {{{10, "YES"}, {21, "Y"}}, "2400", 0, 0, "12:30", {{21, "FALSE"}}},
      {{{15, "3600"}}, "2400", -1, 0, "1:0", {}},
      {{{15, "3900"}}, "2400", -1, 0, "1:5", {}},
      {{{15, "0"}}, "2400", -1, 0, "0:0", {}},
  };
  for (const Case& c : cases) {
    ResetProgramState();
    std::vector<std::string> file = With(kSfdoors, c.lines);
    GivenDropFile("SFDOORS.DAT", file);
    ASSERT_TRUE(ReadDropFile());
    SCOPED_TRACE(file[4] + " / " + file[9] + " / " + file[14] + " / " + file[20]);
    EXPECT_EQ(door.baudRate, c.baudRate);
    EXPECT_EQ(door.ansiDetected, c.ansi);
    EXPECT_EQ(door.ansiEnabled, c.ansi);
    EXPECT_EQ(door.errorCorrecting, c.errorCorrecting);
    EXPECT_EQ(door.logonTime, c.logonTime);

    DoorRanWith(60);
    ASSERT_TRUE(WriteDropFile());
    ExpectWritten("SFDOORS.DAT", With(file, c.written));
  }
}

// Up to the level on line 11, the rest missing.
TEST_F(SfdoorsTest, AShortFileIsALocalCallAndComesBackWithThirtyTwoLines) {
  GivenDropFile("SFDOORS.DAT", {"5", "JANE ROE", "", "", "", "", "45", "", "", "", "20"});
  ASSERT_TRUE(ReadDropFile());
  EXPECT_EQ(door.userName, "JANE ROE");
  EXPECT_EQ(door.baudRate, "LOCAL");
  EXPECT_EQ(door.entryMinutesLeft, 45);
  EXPECT_EQ(door.securityLevel, 20);
  EXPECT_EQ(door.logonTime, "0:0");

  DoorRanWith(40);
  ASSERT_TRUE(WriteDropFile());
  std::vector<std::string> expected(32, "0");
  for (int text : {3, 4, 9, 10, 16, 17, 18, 19, 20, 22, 23, 31, 32}) expected[text - 1] = "";
  expected[0] = "5";
  expected[1] = "JANE ROE";
  expected[6] = "40";
  expected[10] = "20";
  expected[20] = "FALSE";
  ExpectWritten("SFDOORS.DAT", expected);
}
