#include "game/program_state.h"
#include "dropfile/drop_files.h"
#include "dropfile/text_format_test.h"

namespace {

const std::vector<std::string> kCallinfo = {
    "JOHN DOE",  "3",        "SPRINGFIELD, IL", "50",      "60",      "COLOR",
    "SECRET",    "17",       "12",              "LINE10",  "14:05 PM", "1,2,3",
    "2",         "500",      "120",             "4500",    "555-1234", "12/21/26",
    "Y",         "Z",        "12-20-26",        "42",      "24",       "LINE24",
    "7",         "9",        "LINE27",          "REMOTE",  "COM1",     "01/02/70",
    "38400",     "LINE32",   "MNP/V42",         "LINE34",  "3",        "LINE36",
};

}  // namespace

using CallinfoTest = TextFormatTest;

TEST_F(CallinfoTest, ReadsEveryLineAndWritesBackTheNewTime) {
  GivenDropFile("CALLINFO.BBS", kCallinfo);
  ASSERT_TRUE(ReadDropFile());

  EXPECT_EQ(door.dropFileType, 4);
  EXPECT_EQ(door.userName, "JOHN DOE");
  EXPECT_EQ(door.baudRate, "9600");
  EXPECT_EQ(door.securityLevel, 50);
  EXPECT_EQ(door.entryMinutesLeft, 60);
  EXPECT_EQ(door.ansiEnabled, -1);
  EXPECT_EQ(door.userRecord, 17);
  EXPECT_EQ(door.minutesUsed, 12);
  EXPECT_EQ(door.logonTime, "14:05");
  EXPECT_EQ(door.logonMinute, 845);
  EXPECT_EQ(door.callinfoLine16, 4500);
  EXPECT_EQ(door.lastCallDate, "12-21-26");
  EXPECT_EQ(door.timesOn, 42);
  EXPECT_EQ(door.screenLines, 24);
  EXPECT_EQ(door.totalDownloads, 9);
  EXPECT_EQ(door.comPort, 1);
  EXPECT_EQ(door.birthDate, "01/02/70");
  EXPECT_EQ(door.lockedBaudRate, "38400");
  EXPECT_EQ(door.errorCorrecting, -1);
  EXPECT_EQ(door.nodeNumber, 3);
  EXPECT_EQ(door.screenDisplay, -1);

  DoorRanWith(35);
  door.minutesUsed = 37;
  door.securityLevel = 48;
  ASSERT_TRUE(WriteDropFile());
  ExpectWritten("CALLINFO.BBS", With(kCallinfo, {{4, "48"}, {5, "35"}, {9, "37"}}));
}

TEST_F(CallinfoTest, RateCodesConnectionTypeAndPortLine) {
  struct Case {
    std::vector<std::pair<int, std::string>> lines;  // changed lines of the file
    const char* baudRate;
    int16_t comPort;
    const char* writtenCode;
  } cases[] = {
      {{{2, "0"}}, "2400", 1, "0"},
      {{{2, "1"}}, "300", 1, "1"},
      {{{2, "2"}}, "1200", 1, "2"},
      {{{2, "4"}}, "19200", 1, "4"},
      {{{2, "5"}}, "LOCAL", 1, "5"},
      {{{28, "LOCAL"}}, "LOCAL", 1, "5"},
      {{{28, "Local"}}, "LOCAL", 1, "5"},
      // No port is a local call only where the rate says no caller too.
      {{{29, "COM0"}, {2, "5"}}, "LOCAL", 0, "5"},
      {{{29, "COM16"}, {2, ""}}, "LOCAL", 0, "5"},
      {{{29, "COM0"}}, "9600", 0, "3"},
      {{{29, "COM16"}}, "9600", 0, "3"},
      // Rates outside the code table are kept and written as they are.
      {{{2, "14400"}}, "14400", 1, "14400"},
      {{{2, "6"}}, "6", 1, "6"},
      // Some BBSes give the port as a bare number.
      {{{29, "2"}}, "9600", 2, "3"},
      {{{29, "0"}, {28, "LOCAL"}}, "LOCAL", 0, "5"},
      {{{29, "0"}}, "9600", 0, "3"},
  };
  for (const Case& c : cases) {
    ResetProgramState();
    std::vector<std::string> file = With(kCallinfo, c.lines);
    GivenDropFile("CALLINFO.BBS", file);
    ASSERT_TRUE(ReadDropFile());
    SCOPED_TRACE(file[1] + " / " + file[27] + " / " + file[28]);
    EXPECT_EQ(door.baudRate, c.baudRate);
    EXPECT_EQ(door.comPort, c.comPort);

    DoorRanWith(60);
    door.minutesUsed = 12;
    ASSERT_TRUE(WriteDropFile());
    ExpectWritten("CALLINFO.BBS", With(file, {{2, c.writtenCode}}));
  }
}

TEST_F(CallinfoTest, GraphicsAndConnectionLines) {
  struct Case {
    const char* graphics;
    const char* details;
    int16_t ansiEnabled;
    int16_t errorCorrecting;
  } cases[] = {
      {"COLOR", "V42BIS", -1, 0},
      {"MONO", "MNP5", 0, -1},
      {"COLOUR", "", 0, 0},
      {"color", "mnp", 0, 0},
  };
  for (const Case& c : cases) {
    ResetProgramState();
    GivenDropFile("CALLINFO.BBS", With(kCallinfo, {{6, c.graphics}, {33, c.details}}));
    ASSERT_TRUE(ReadDropFile());
    EXPECT_EQ(door.ansiEnabled, c.ansiEnabled) << c.graphics;
    EXPECT_EQ(door.errorCorrecting, c.errorCorrecting) << c.details;
  }
}

TEST_F(CallinfoTest, AThirtyLineFileComesBackWithAllThirtySixLines) {
  std::vector<std::string> file(kCallinfo.begin(), kCallinfo.begin() + 30);
  GivenDropFile("CALLINFO.BBS", file);
  ASSERT_TRUE(ReadDropFile());
  EXPECT_EQ(door.nodeNumber, 1);
  EXPECT_EQ(door.lockedBaudRate, "");
  EXPECT_EQ(door.errorCorrecting, 0);

  DoorRanWith(60);
  door.minutesUsed = 12;
  ASSERT_TRUE(WriteDropFile());
  file.resize(36);
  ExpectWritten("CALLINFO.BBS", With(file, {{35, "1"}}));
}

TEST_F(CallinfoTest, NodeZeroOrBelowIsNodeOne) {
  for (const char* node : {"0", "-2"}) {
    ResetProgramState();
    GivenDropFile("CALLINFO.BBS", With(kCallinfo, {{35, node}}));
    ASSERT_TRUE(ReadDropFile());
    EXPECT_EQ(door.nodeNumber, 1) << node;
  }
}
