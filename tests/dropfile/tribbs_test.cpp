#include "game/program_state.h"
#include "dropfile/drop_files.h"
#include "dropfile/text_format_test.h"

namespace {

const std::vector<std::string> kTribbs = {
    "17",       "JOHN DOE ", " SECRET", "50",          "  Y ", "N",        "60",
    "555-1234", " HERE",     "01/02/70", "2",          "1",    "2400",     "0",
    " L15 ",    " Y",        "THE BBS ", "  ANN SYSOP  ",
};

}  // namespace

class TribbsTest : public TextFormatTest {
 protected:
  void SetUp() override {
    TextFormatTest::SetUp();
    door.sysopFirstName = "CONFIG";
    door.sysopLastName = "NAME";
    door.sysopName = "CONFIG NAME";
  }
};

TEST_F(TribbsTest, ReadsTheLinesUnstrippedAndWritesBackDetectionAndTime) {
  GivenDropFile("TRIBBS.SYS", kTribbs);
  ASSERT_TRUE(ReadDropFile());

  EXPECT_EQ(door.dropFileType, 10);
  EXPECT_EQ(door.userRecord, 17);
  EXPECT_EQ(door.userName, "JOHN DOE ");
  EXPECT_EQ(door.userFirstName, "JOHN");
  EXPECT_EQ(door.userPassword, " SECRET");
  EXPECT_EQ(door.expertMode, "Y");
  EXPECT_EQ(door.ansiDetected, 0);
  EXPECT_EQ(door.ansiEnabled, 0);
  EXPECT_EQ(door.entryMinutesLeft, 60);
  EXPECT_EQ(door.userCity, " HERE");
  EXPECT_EQ(door.nodeNumber, 2);
  EXPECT_EQ(door.comPort, 1);
  EXPECT_EQ(door.baudRate, "2400");
  EXPECT_EQ(door.lockedBaudRate, "2400");
  EXPECT_EQ(door.errorCorrecting, -1);
  EXPECT_EQ(door.dropBbsName, "THE BBS ");
  EXPECT_EQ(door.sysopName, "ANN SYSOP");
  EXPECT_EQ(door.sysopFirstName, "ANN");
  EXPECT_EQ(door.sysopLastName, "SYSOP");
  EXPECT_EQ(door.screenDisplay, -1);
  EXPECT_EQ(door.timesOn, 1);
  EXPECT_EQ(door.lastCallDate, "01-01-80");
  EXPECT_EQ(door.logonTime, "14:30");

  door.ansiDetected = -1;  // the caller's terminal answered the ANSI test
  DoorRanWith(44);
  ASSERT_TRUE(WriteDropFile());
  ExpectWritten("TRIBBS.SYS", With(kTribbs, {{5, "Y"}, {6, "Y"}, {7, "44"}, {14, "2400"},
                                             {16, "Y"}, {18, "ANN SYSOP"}}));
}

TEST_F(TribbsTest, RateLinesOfZero) {
  struct Case {
    const char* connect;
    const char* locked;
    const char* baudRate;
    const char* lockedBaudRate;
    const char* writtenLocked;
  } cases[] = {
      {"0", "0", "LOCAL", "LOCAL", "0"},
      {"0", "38400", "LOCAL", "38400", "38400"},
      {"2400", "38400", "2400", "38400", "38400"},
      {"2400", "0", "2400", "2400", "2400"},
  };
  for (const Case& c : cases) {
    ResetProgramState();
    std::vector<std::string> file = With(kTribbs, {{13, c.connect}, {14, c.locked}});
    GivenDropFile("TRIBBS.SYS", file);
    ASSERT_TRUE(ReadDropFile());
    SCOPED_TRACE(std::string(c.connect) + " / " + c.locked);
    EXPECT_EQ(door.baudRate, c.baudRate);
    EXPECT_EQ(door.lockedBaudRate, c.lockedBaudRate);

    DoorRanWith(60);
    ASSERT_TRUE(WriteDropFile());
    std::vector<std::string> written = SplitTextLines(ReadFile("TRIBBS.SYS"));
    ASSERT_EQ(written.size(), 18u);
    EXPECT_EQ(written[12], c.connect);
    EXPECT_EQ(written[13], c.writtenLocked);
  }
}

TEST_F(TribbsTest, ASysopNameWithoutABlankKeepsTheConfiguredNames) {
  GivenDropFile("TRIBBS.SYS", With(kTribbs, {{18, " SYSOP "}, {6, " y "}}));
  ASSERT_TRUE(ReadDropFile());
  EXPECT_EQ(door.sysopName, "SYSOP");
  EXPECT_EQ(door.sysopFirstName, "CONFIG");
  EXPECT_EQ(door.sysopLastName, "NAME");
  EXPECT_EQ(door.ansiDetected, 0);  // only "Y" is yes
}

// Up to the minutes left on line 7, the rest missing.
TEST_F(TribbsTest, AShortFileComesBackWithEighteenLines) {
  GivenDropFile("TRIBBS.SYS", {"3", "JANE", "", "20", "", "", "45"});
  ASSERT_TRUE(ReadDropFile());
  EXPECT_EQ(door.userName, "JANE");
  EXPECT_EQ(door.userFirstName, "");
  EXPECT_EQ(door.baudRate, "");

  DoorRanWith(40);
  ASSERT_TRUE(WriteDropFile());
  ExpectWritten("TRIBBS.SYS", {"3", "JANE", "", "20", "", "N", "40", "", "", "", "0", "0", "",
                               "", "", "N", "", ""});
}
