#include "door/door_state.h"
#include "door/exit_door.h"
#include "dropfile/door_context.h"
#include "host/files.h"
#include "support/door_test.h"
#include "term/serial_port.h"

namespace {

const std::string kDoorSys = "COM1:\r\n2400\r\n8\r\n1\r\n";

class ExitDoorTest : public DoorTest {
 protected:
  void SetUp() override {
    DoorTest::SetUp();
    door.doorName = "Prize Picker";
    door.bbsName = "  The Board  ";
    door.screenDisplay = -1;
    door.dropFileType = 3;
    door.dropFilePath = "DOOR.SYS";
    door.comPortText = "COM1:";
    door.minutesLeft = 44;
    WriteFile("DOOR.SYS", kDoorSys);
    int status = 0;
    SerialPort::Open({.port = 1}, status, 0, 0, 0, 3, 0);
  }
  bool ScreenShows(const std::string& text) const {
    for (int row = 1; row <= 25; ++row)
      if (ScreenRow(row).find(text) != std::string::npos) return true;
    return false;
  }
};

// On 80 columns (80 - 32) / 2 gives 24 blanks and (80 - 36) / 2 gives 22; the blanks around the
// board's name are not counted.
TEST_F(ExitDoorTest, FarewellWithoutAnsiIsIndentedByBlanks) {
  EXPECT_EQ(RunUntilEnd([] { ExitDoor("y"); }), 0);
  // "Thank YOU FOR USING Prize Picker" is 32 long; the trimmed reload line 36.
  EXPECT_EQ(host.line->sent, "\r\n" + std::string(24, ' ') + "Thank you for using Prize Picker" +
                                 "\r\n\r\n" + std::string(22, ' ') +
                                 "Please wait while The Board reloads. \r\n");
  EXPECT_EQ(host.line->closes, 1);
  EXPECT_EQ(SplitTextLines(ReadFile("DOOR.SYS"))[18], "44");
}

TEST_F(ExitDoorTest, FarewellForAnAnsiCallerIsCentredInColour) {
  door.ansiDetected = door.ansiEnabled = -1;
  EXPECT_EQ(RunUntilEnd([] { ExitDoor("Y"); }), 0);
  const std::string& sent = host.line->sent;
  // Column 24 leaves 23 blanks in front, one fewer than the plain farewell gets.
  EXPECT_NE(sent.find(";24f\x1b[1;33;40mThank you for using \x1b[0m\x1b[1;31;40mPrize Picker"),
            std::string::npos);
  EXPECT_NE(sent.find(";22f\x1b[1;36;40mPlease wait while \x1b[0m\x1b[1;35;40mThe Board"),
            std::string::npos);
  EXPECT_TRUE(ScreenShows(std::string(23, ' ') + "Thank you for using Prize Picker"));
}

TEST_F(ExitDoorTest, QuietExitStillWritesBack) {
  EXPECT_EQ(RunUntilEnd([] { ExitDoor("N"); }), 0);
  EXPECT_EQ(host.line->sent, "");
  EXPECT_EQ(host.line->closes, 1);
  std::vector<std::string> written = SplitTextLines(ReadFile("DOOR.SYS"));
  ASSERT_EQ(written.size(), 32u);
  EXPECT_EQ(written[18], "44");
}

TEST_F(ExitDoorTest, LocalCommandLineTouchesNoDropFile) {
  // The command line is what spares the file: localMode is 1 in the next test too, and there the
  // file is written.
  SetCommandLine("LOCAL");
  door.localMode = 1;
  EXPECT_EQ(RunUntilEnd([] { ExitDoor("Y"); }), 0);
  EXPECT_TRUE(ScreenShows("Returning you to DOS"));
  EXPECT_EQ(ReadFile("DOOR.SYS"), kDoorSys);
  EXPECT_EQ(host.line->sent, "");
}

TEST_F(ExitDoorTest, LocalCallFromADropFileSaysGoodbyeLocallyAndWritesBack) {
  SerialPort::Close();
  door.localMode = 1;
  EXPECT_EQ(RunUntilEnd([] { ExitDoor("Y"); }), 0);
  EXPECT_TRUE(ScreenShows("Thank you for using Prize Picker"));
  EXPECT_EQ(SplitTextLines(ReadFile("DOOR.SYS")).size(), 32u);
}

TEST_F(ExitDoorTest, NoWriterForTheType) {
  for (int16_t type : {0, 12}) {
    door.dropFileType = type;
    // Elapsed counts on over both turns, so the message's 4 seconds are measured from here.
    long long before = host.clock.Elapsed();
    EXPECT_EQ(RunUntilEnd([] { ExitDoor("N"); }), 0);
    EXPECT_EQ(ScreenRow(20).substr(19, 27), "Error writing System File!!");
    EXPECT_NEAR(host.clock.Elapsed() - before, 4000, 100);
    EXPECT_EQ(ReadFile("DOOR.SYS"), kDoorSys);
  }
}

// Unlike 0 and 12, these types end without a message, though the file stays untouched here as
// well.
TEST_F(ExitDoorTest, TypesWithoutWriterSucceed) {
  for (int16_t type : {9, 11}) {  // GTUSER.BBS, DOOR32.SYS
    door.dropFileType = type;
    EXPECT_EQ(RunUntilEnd([] { ExitDoor("N"); }), 0);
    EXPECT_EQ(ReadFile("DOOR.SYS"), kDoorSys);
    EXPECT_FALSE(ScreenShows("Error writing System File!!")) << type;
  }
}

TEST_F(ExitDoorTest, FailedWriteIsReported) {
  // The folder does not exist, so the write fails with 76, "Path not found", and the exit code is
  // 1 in place of 0.
  door.dropFilePath = "NOFOLDER\\DOOR.SYS";
  EXPECT_EQ(RunUntilEnd([] { ExitDoor("N"); }), 1);
  EXPECT_EQ(ReadFile("WICKET.ERR").substr(0, 36), "Wicket: ERROR #  76  in Line 30  ON ");
}

}  // namespace
