#include "door/door_state.h"
#include "door/status_line.h"
#include "dropfile/door_context.h"
#include "support/door_test.h"
#include "term/output_state.h"

namespace {

class StatusLineTest : public DoorTest {
 protected:
  void SetUp() override {
    DoorTest::SetUp();
    host.clock.Set(2026, 12, 21, 10, 30, 0);
    door.screenDisplay = -1;
    door.nodeNumber = 7;
    door.baudRate = "19200";
    door.userName = "Ann Caller";
    door.doorName = "Prize Picker";
    door.doorVersion = " v3.1";
    door.logonTime = "10:05";
    door.logonMinute = 605;
    door.doorStartMinute = 620;
    door.entryMinutesLeft = 60;
    door.lastCallDate = "12-20-26";
    door.securityLevel = 100;
    door.timesOn = 5;
    door.totalUploads = 3;
    door.totalDownloads = 12;
    door.dropFileType = 3;
  }
  std::string Cells(int row, int column, size_t length) const {
    return ScreenRow(row).substr(static_cast<size_t>(column - 1), length);
  }
};

TEST_F(StatusLineTest, TimeAccounting) {
  struct Case {
    int nowHour, nowMinute, doorStart, logon, entryLeft, adjust;
    int doorMinutes, used, left;
  } cases[] = {
      {10, 30, 620, 605, 60, 0, 10, 25, 50},
      {0, 10, 23 * 60 + 50, 23 * 60 + 40, 60, 0, 20, 30, 40},  // midnight in the door
      {10, 30, 618, 605, 30, -10, 12, 25, 28},                 // two minutes given twice
      {10, 30, 600, 590, 20, 5, 30, 40, 0},                    // would be negative
      {10, 30, 629, 629, 1, 0, 1, 1, 0},
      {10, 30, 620, 605, 32767, -20, 10, 25, 32767},  // time given past the field's top
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.doorStart);
    host.clock.Set(2026, 12, 21, c.nowHour, c.nowMinute, 0);
    door.doorStartMinute = static_cast<int16_t>(c.doorStart);
    door.logonMinute = static_cast<int16_t>(c.logon);
    door.entryMinutesLeft = static_cast<int16_t>(c.entryLeft);
    door.timeAdjust = static_cast<int16_t>(c.adjust);
    ShowStatusLine();
    EXPECT_EQ(door.doorMinutes, c.doorMinutes);
    EXPECT_EQ(door.minutesUsed, c.used);
    EXPECT_EQ(door.minutesLeft, c.left);
  }
}

TEST_F(StatusLineTest, FieldsStandAtTheirColumns) {
  ShowStatusLine();
  EXPECT_EQ(ScreenRow(24),
            "7 (19200) Ann Caller          Prize Picker v3.1                        25 10:05 ");
  EXPECT_EQ(ScreenRow(25),
            "A (12-20-26)  Sec(0)=100  Times On= 5   Up:Dn=3:12         HOME=Help   50 10:30 ");
  EXPECT_EQ(ScreenAttribute(24, 1), 0x4E);
  EXPECT_EQ(ScreenAttribute(24, 2), 0x4E);
  EXPECT_EQ(ScreenAttribute(24, 3), 0x70);
  EXPECT_EQ(ScreenAttribute(25, 80), 0x70);
}

TEST_F(StatusLineTest, FieldVariants) {
  struct Case {
    const char* what;
    std::function<void(StatusLineTest&)> set;
    int row, column;
    const char* shown;
  } cases[] = {
      {"node 12", [](auto&) { door.nodeNumber = 12; }, 24, 1, "12(19200)"},
      {"error-correcting remote", [](auto&) { door.errorCorrecting = -1; }, 24, 3,
       "(19200E) Ann"},
      {"error-correcting local", [](auto&) {
         door.errorCorrecting = -1;
         door.localMode = 1;
       }, 24, 3, "(19200) Ann"},
      {"ANSI detected", [](auto&) { door.ansiDetected = -1; }, 25, 1, "G ("},
      {"calls 10", [](auto&) { door.timesOn = 10; }, 25, 27, "Times On=10  Up"},
      {"calls 999", [](auto&) { door.timesOn = 999; }, 25, 27, "Times On=999  Up"},
      {"calls 1234", [](auto&) { door.timesOn = 1234; }, 25, 27, "Times On=1,234  Up"},
      {"calls 12345", [](auto&) { door.timesOn = 12345; }, 25, 27, "Times On=12,345  Up"},
      {"used above 999", [](auto&) { door.logonMinute = -500; }, 24, 70, "1130"},
      {"left above 999", [](auto&) { door.entryMinutesLeft = 1500; }, 25, 70, "1490"},
      {"long name pushes the title", [](auto&) {
         door.userName = "Bartholomew Fitzgerald-Featherstonehaugh";
       }, 24, 51, "  Prize Picker v3.1"},
      {"PCBoard sysop flag", [](auto&) {
         door.dropFileType = 1;
         door.pcbSysopFlag = "X";
       }, 24, 73, "5X10:05"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();  // each case from the start, in a folder of its own
    SetUp();
    c.set(*this);
    ShowStatusLine();
    EXPECT_EQ(Cells(c.row, c.column, std::string(c.shown).size()), c.shown);
  }
}

TEST_F(StatusLineTest, PcboardSysopFlagBlinksAtColumn74) {
  door.dropFileType = 2;
  door.pcbSysopFlag = "X";
  ShowStatusLine();
  EXPECT_EQ(Cells(24, 74, 1), "X");
  EXPECT_EQ(ScreenAttribute(24, 74), 0xF0);
  door.dropFileType = 3;
  ShowStatusLine();
  EXPECT_EQ(Cells(24, 74, 1), " ");
  EXPECT_EQ(ScreenAttribute(24, 74), 0x70);
}

TEST_F(StatusLineTest, GivesTheTextAreaAndCursorBack) {
  output.cursorRow = 12;
  output.cursorColumn = 33;
  doorCore.helpLinesShown = 1;
  ShowStatusLine();
  EXPECT_EQ(host.screen.TextTop(), 1);
  EXPECT_EQ(host.screen.TextBottom(), 23);
  EXPECT_EQ(host.screen.CursorRow(), 12);
  EXPECT_EQ(host.screen.CursorColumn(), 33);
  EXPECT_TRUE(host.screen.CursorVisible());
  EXPECT_EQ(host.screen.Attribute(), 0x0F);
  EXPECT_EQ(doorCore.helpLinesShown, 0);
}

TEST_F(StatusLineTest, LocalDisplayOffDrawsNothingButCountsTime) {
  door.screenDisplay = 0;
  ShowStatusLine();
  EXPECT_EQ(ScreenRow(24), std::string(80, ' '));
  EXPECT_EQ(door.minutesLeft, 50);
}

}  // namespace
