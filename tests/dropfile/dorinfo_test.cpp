#include <filesystem>

#include "game/program_state.h"
#include "dropfile/drop_files.h"
#include "dropfile/text_format_test.h"

using DorinfoTest = TextFormatTest;

TEST_F(DorinfoTest, ReadsASampleAndWritesBackTheNewLevelAndMinutes) {
  std::vector<std::string> sample = SampleLines("UnaClocker_Jezebel/DORINFO1.DEF");
  GivenDropFile("DORINFO1.DEF", sample);
  ASSERT_TRUE(ReadDropFile());

  EXPECT_EQ(door.dropFileType, 6);
  EXPECT_EQ(door.dropBbsName, "Planet Zod");
  EXPECT_EQ(door.comPortText, "COM2");
  EXPECT_EQ(door.comPort, 2);
  EXPECT_EQ(door.baudRate, "38400");
  EXPECT_EQ(door.lockedBaudRate, "38400");
  EXPECT_EQ(door.userName, "Jason Kessler");
  EXPECT_EQ(door.userFirstName, "Jason");
  EXPECT_EQ(door.userLastName, "Kessler");
  EXPECT_EQ(door.userCity, "Port Orchard, WA");
  EXPECT_EQ(door.ansiEnabled, -1);
  EXPECT_EQ(door.securityLevel, 10);
  EXPECT_EQ(door.entryMinutesLeft, 60);
  EXPECT_EQ(door.nodeNumber, 1);
  EXPECT_EQ(door.screenDisplay, -1);
  EXPECT_EQ(door.timesOn, 1);
  EXPECT_EQ(door.lastCallDate, "01-01-80");
  EXPECT_EQ(door.logonTime, "14:30");
  EXPECT_EQ(door.logonMinute, 870);

  DoorRanWith(45);
  door.securityLevel = 11;
  ASSERT_TRUE(WriteDropFile());
  ExpectWritten("DORINFO1.DEF", With(sample, {{11, " 11"}, {12, " 45"}}));
}

TEST_F(DorinfoTest, PortZeroSamplesAreLocalCallsAndComeBackAsCom0) {
  struct Case {
    const char* sample;
    const char* level;
  } cases[] = {
      {"RealDeuce_OpenDoors/DORINFO1.DEF", " 10"},
      {"verta1878_OpenOLMS/DORINFO1.DEF", " 65535"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sample);
    ResetProgramState();
    std::vector<std::string> sample = SampleLines(c.sample);
    GivenDropFile("DORINFO1.DEF", sample);
    ASSERT_TRUE(ReadDropFile());
    EXPECT_EQ(door.comPort, 0);
    EXPECT_EQ(door.baudRate, "LOCAL");
    EXPECT_EQ(door.lockedBaudRate, "LOCAL");

    DoorRanWith(30);
    ASSERT_TRUE(WriteDropFile());
    // The LF-only samples come back with CR LF, the rate line unchanged.
    ExpectWritten("DORINFO1.DEF", With(sample, {{11, c.level}, {12, " 30"}}));
  }
}

TEST_F(DorinfoTest, ALowerCaseFileIsReadAndReplacedUnderItsOwnName) {
  std::vector<std::string> sample = SampleLines("igor-loncarevic_sonic_bbs/dorinfo1.def");
  WriteFile("dorinfo1.def", JoinCrLfLines(sample));
  door.dropFilePath = "DORINFO1.DEF";
  ASSERT_TRUE(ReadDropFile());
  EXPECT_EQ(door.comPort, 2);  // "COM2:"
  EXPECT_EQ(door.baudRate, "2400");
  EXPECT_EQ(door.userName, "anubis ");  // no last name
  EXPECT_EQ(door.securityLevel, 0);

  DoorRanWith(19);
  ASSERT_TRUE(WriteDropFile());
  EXPECT_FALSE(FileThere("DORINFO1.DEF"));
  ExpectWritten("dorinfo1.def", With(sample, {{11, " 0"}, {12, " 19"}}));
}

TEST_F(DorinfoTest, NodeNumberIsTheDigitInTheName) {
  struct Case {
    const char* path;
    int16_t node;
  } cases[] = {
      {"DORINFO3.DEF", 3},
      {"BBS\\NODE2\\DORINFO7.DEF", 7},
      {"DORINFO.DEF", 1},
      {"BBS\\DORINFO.DEF", 1},
      {"DORINFO0.DEF", 1},
  };
  std::filesystem::create_directories("BBS/NODE2");
  std::vector<std::string> sample = SampleLines("UnaClocker_Jezebel/DORINFO1.DEF");
  for (const Case& c : cases) {
    ResetProgramState();
    GivenDropFile(ResolveDosPath(c.path), sample);
    door.dropFilePath = c.path;
    ASSERT_TRUE(ReadDropFile());
    EXPECT_EQ(door.nodeNumber, c.node) << c.path;
  }
}

TEST_F(DorinfoTest, EmptyFirstNamePlainGraphicsAndAKeptLine13) {
  std::vector<std::string> lines = {"  THE BBS  ", "SYS", "OP",     "COM1",  "2400 BAUD,N,8,1",
                                    "0",          "",    "DOE",    "HERE",  " 0",
                                    "-5",         "25",  "EXTRA"};
  GivenDropFile("DORINFO1.DEF", lines);
  ASSERT_TRUE(ReadDropFile());
  EXPECT_EQ(door.dropBbsName, "THE BBS");
  EXPECT_EQ(door.userName, " DOE");
  EXPECT_EQ(door.userFirstName, "");
  EXPECT_EQ(door.ansiEnabled, 0);
  EXPECT_EQ(door.securityLevel, -5);

  DoorRanWith(0);
  ASSERT_TRUE(WriteDropFile());
  ExpectWritten("DORINFO1.DEF", With(lines, {{1, "THE BBS"}, {10, "0"}, {12, " 0"}}));
}

TEST_F(DorinfoTest, AMalformedSampleIsCutToThirteenLines) {
  // Its rate line is the rate alone, and it runs on past line 13.
  std::vector<std::string> sample = SampleLines("greenm01_esterian_conquest/DORINFO1.DEF");
  GivenDropFile("DORINFO1.DEF", sample);
  ASSERT_TRUE(ReadDropFile());
  EXPECT_EQ(door.baudRate, "19200");
  EXPECT_EQ(door.lockedBaudRate, "19200");
  EXPECT_EQ(door.comPort, 1);
  EXPECT_EQ(door.dorinfoLine13, "1");

  DoorRanWith(90);
  ASSERT_TRUE(WriteDropFile());
  std::vector<std::string> expected(sample.begin(), sample.begin() + 13);
  ExpectWritten("DORINFO1.DEF", With(expected, {{11, " 100"}, {12, " 90"}}));
}

// Port 0 (or one above 15) is a local call only beside a rate of 0 or
// none; beside a caller's rate it is a caller's call, written back as it
// came.
TEST_F(DorinfoTest, PortZeroWithACallersRateIsACallersCall) {
  struct Case {
    const char* port;
    const char* rateLine;
    const char* baudRate;
    bool local;
  } cases[] = {
      {"COM0", "0 BAUD,N,8,1", "LOCAL", true},
      {"COM0", "", "LOCAL", true},
      {"COM16", "0", "LOCAL", true},
      {"COM0", "38400 BAUD,N,8,1", "38400", false},
      {"COM16", "2400 BAUD,N,8,1", "2400", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.port) + " " + c.rateLine);
    ResetProgramState();
    std::vector<std::string> file = {"BBS", "SYS", "OP", c.port, c.rateLine, "0", "ANN", "SMITH",
                                     "HERE", "1", "10", "30"};
    GivenDropFile("DORINFO1.DEF", file);
    ASSERT_TRUE(ReadDropFile());
    EXPECT_EQ(door.comPort, 0);
    EXPECT_EQ(door.baudRate, c.baudRate);
    EXPECT_EQ(DropFileSaysLocalCall(), c.local);
    DoorRanWith(30);
    ASSERT_TRUE(WriteDropFile());
    ExpectWritten("DORINFO1.DEF", With(file, {{4, c.local ? "COM0" : c.port}, {11, " 10"},
                                              {12, " 30"}}));
  }
}

// The rate is the first word of line 5, whether anything follows it or not.
TEST_F(DorinfoTest, RateIsTheFirstWordOfTheRateLine) {
  struct Case {
    const char* line;
    const char* rate;
  } cases[] = {
      {"57600", "57600"},
      {"  115200  ", "115200"},
      {"2400 BAUD,N,8,1", "2400"},
      {"38400 BAUD-R,N,8,1", "38400"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ResetProgramState();
    GivenDropFile("DORINFO1.DEF", {"BBS", "SYS", "OP", "COM1", c.line, "0", "ANN", "SMITH",
                                   "HERE", "1", "10", "30"});
    ASSERT_TRUE(ReadDropFile());
    EXPECT_EQ(door.baudRate, c.rate);
    EXPECT_EQ(door.lockedBaudRate, c.rate);
  }
}
