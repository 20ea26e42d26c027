#include "game/program_state.h"
#include "dropfile/drop_files.h"
#include "dropfile/text_format_test.h"

namespace {

const std::string kGtuser = "A JOHN DOE X 19200,2400 ANSI 12-20-26 60 45 Z 10:00";

}  // namespace

class GtuserTest : public TextFormatTest {
 protected:
  // Start-up sets the port and node from the configuration file first.
  void Read(const std::string& line) {
    ResetProgramState();
    door.comPort = 3;
    door.nodeNumber = 2;
    GivenDropFile("GTUSER.BBS", {line, "ignored"});
    ASSERT_TRUE(ReadDropFile());
  }
};

TEST_F(GtuserTest, ReadsTheFieldsOfTheLine) {
  host.clock.Set(2026, 12, 21, 10, 20, 0);
  Read(kGtuser);
  EXPECT_EQ(door.dropFileType, 9);
  EXPECT_EQ(door.securityLevel, 52);
  EXPECT_EQ(door.userFirstName, "JOHN");
  EXPECT_EQ(door.userLastName, "DOE");
  EXPECT_EQ(door.userName, "JOHN DOE");
  EXPECT_EQ(door.lockedBaudRate, "19200");
  EXPECT_EQ(door.baudRate, "2400");
  EXPECT_EQ(door.ansiEnabled, -1);
  EXPECT_EQ(door.lastCallDate, "12-20-26");
  EXPECT_EQ(door.logonTime, "10:00");
  EXPECT_EQ(door.logonMinute, 600);
  EXPECT_EQ(door.entryMinutesLeft, 25);  // the smaller of 60 and 45, less 20 since the logon
  EXPECT_EQ(door.screenDisplay, -1);
  EXPECT_EQ(door.timesOn, 0);
  EXPECT_EQ(door.comPort, 3);
  EXPECT_EQ(door.nodeNumber, 2);
  // Nothing is written back.
  ASSERT_TRUE(WriteDropFile());
  EXPECT_EQ(ReadFile("GTUSER.BBS"), kGtuser + "\r\nignored\r\n");
}

TEST_F(GtuserTest, SecurityLevelCodes) {
  struct Case {
    char code;
    int32_t level;
  } cases[] = {{'a', 26}, {'z', 1}, {'A', 52}, {'Z', 27}, {'0', 62}, {'9', 53}, {'#', 63}};
  for (const Case& c : cases) {
    Read(c.code + kGtuser.substr(1));
    EXPECT_EQ(door.securityLevel, c.level) << c.code;
  }
}

TEST_F(GtuserTest, NamesRatesAndTerminal) {
  struct Case {
    const char* line;
    const char* userName;
    const char* lockedBaudRate;
    const char* baudRate;
    int16_t ansiEnabled;
  } cases[] = {
      {"A JOHN ; X 2400 ANSI 12-20-26 60 45 Z 10:00", "JOHN  ", "", "2400", -1},
      {"A JOHN DOE X LOCAL ansi 12-20-26 60 45 Z 10:00", "JOHN DOE", "", "LOCAL", 0},
      {"A JOHN DOE X 38400,LOCAL TTY 12-20-26 60 45 Z 10:00", "JOHN DOE", "38400", "LOCAL", 0},
      // The character after the sixth blank never ends the date field.
      {"A JOHN DOE X 2400 ANSI  12-20-26 60 45 Z 10:00", "JOHN DOE", "", "2400", -1},
  };
  for (const Case& c : cases) {
    Read(c.line);
    SCOPED_TRACE(c.line);
    EXPECT_EQ(door.userName, c.userName);
    EXPECT_EQ(door.lockedBaudRate, c.lockedBaudRate);
    EXPECT_EQ(door.baudRate, c.baudRate);
    EXPECT_EQ(door.ansiEnabled, c.ansiEnabled);
    EXPECT_EQ(door.lastCallDate, "12-20-26");
    EXPECT_EQ(door.entryMinutesLeft, 45 - 270);  // logon at 10:00, door at 14:30
  }
}

TEST_F(GtuserTest, MinutesSinceALogonBeforeMidnight) {
  host.clock.Set(2026, 12, 22, 0, 10, 0);
  Read("A JOHN DOE X 2400 ANSI 12-20-26 60 45 Z 23:50");
  EXPECT_EQ(door.entryMinutesLeft, 25);
}

TEST_F(GtuserTest, ALineWithFewBlanksLeavesTheMissingFieldsEmpty) {
  Read("A JOHN DOE X 2400");
  EXPECT_EQ(door.userName, "JOHN DOE");
  EXPECT_EQ(door.baudRate, "");  // its closing blank is missing
  EXPECT_EQ(door.lastCallDate, "");
  EXPECT_EQ(door.logonTime, " 2400");

  Read("#");
  EXPECT_EQ(door.securityLevel, 63);
  EXPECT_EQ(door.userName, " ");
  EXPECT_EQ(door.logonTime, "#");
}
