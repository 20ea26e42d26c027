/*
 * Calls ToggleHelpLines and checks rows 24 and 25, where the key legend and the status line take
 * turns. doorCore.helpLinesShown holds which of the two is up, and it flips even with the local
 * display off. The text area ends at row 23, which keeps these rows out of the door's output.
 */
#include "door/door_state.h"
#include "door/status_line.h"
#include "dropfile/door_context.h"
#include "support/door_test.h"
#include "term/output_state.h"

namespace {

class HelpLinesTest : public DoorTest {
 protected:
  void SetUp() override {
    DoorTest::SetUp();
    door.screenDisplay = -1;
    door.nodeNumber = 7;
    door.baudRate = "2400";
    door.userName = "Ann Caller";
    door.dropFileType = 3;
  }
};

TEST_F(HelpLinesTest, LegendOfTheKeysWithTheToggles) {
  door.printerOn = -1;
  door.callerAlarm = -1;
  ToggleHelpLines();
  EXPECT_EQ(doorCore.helpLinesShown, 1);
  // CP437 draws 0x18 to 0x1B as arrows up, down, right and left; 0x1B has to land in a cell here,
  // not start an escape sequence.
  EXPECT_EQ(ScreenRow(24), "7  \x18 = Add Time     \x19 = Subtract Time     \x1a = Add Level     "
                           "\x1b = Subtract Level  ");
  EXPECT_EQ(ScreenRow(25), "  F3=Print[Y]  F4=Page[N]  F5=Shell  F7=Alarm[Y]  F8=Dump  "
                           "F9=Display  F10=Chat ");
  EXPECT_EQ(ScreenAttribute(24, 2), 0x4E);
  EXPECT_EQ(ScreenAttribute(24, 3), 0x70);
  EXPECT_EQ(host.screen.TextBottom(), 23);
}

TEST_F(HelpLinesTest, PcboardLegend) {
  for (int16_t type : {1, 2}) {
    door.dropFileType = type;
    // The turn before left the legend up; without this reset the second type would get the status
    // line.
    doorCore.helpLinesShown = 0;
    ToggleHelpLines();
    EXPECT_EQ(ScreenRow(24), "7 ALT-N = NEXT   ALT-X = DOS    \x18 = Time+   \x19 = Time-   "
                             "\x1a = Level+   \x1b = Level- ");
  }
}

TEST_F(HelpLinesTest, SecondPressBringsTheStatusLineBack) {
  // Drawing the two rows must not cost the door its place: the cursor has to be back here after
  // both toggles.
  output.cursorRow = 5;
  output.cursorColumn = 9;
  ToggleHelpLines();
  ToggleHelpLines();
  EXPECT_EQ(doorCore.helpLinesShown, 0);
  EXPECT_EQ(ScreenRow(24).substr(0, 20), "7 (2400) Ann Caller ");
  EXPECT_EQ(host.screen.CursorRow(), 5);
  EXPECT_EQ(host.screen.CursorColumn(), 9);
  EXPECT_TRUE(host.screen.CursorVisible());
}

TEST_F(HelpLinesTest, LocalDisplayOffOnlyFlipsTheFlag) {
  door.screenDisplay = 0;
  ToggleHelpLines();
  EXPECT_EQ(doorCore.helpLinesShown, 1);
  EXPECT_EQ(ScreenRow(25), std::string(80, ' '));
  ToggleHelpLines();
  EXPECT_EQ(doorCore.helpLinesShown, 0);
  EXPECT_EQ(ScreenRow(25), std::string(80, ' '));
}

}  // namespace
