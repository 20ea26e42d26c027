#include <gtest/gtest.h>

#include "door/caller_drop_file.h"
#include "dropfile/door_context.h"
#include "support/door_test.h"

using MissingDropFileTest = DoorTest;

// The notice is shown before the local display is switched on by a reader.
TEST_F(MissingDropFileTest, TheSysopSeesTheNoticeDuringThePauseThenTheReport) {
  std::string rowDuringPause;
  uint8_t colourDuringPause = 0;
  host.After(2, [&] {
    rowDuringPause = ScreenRow(19);
    colourDuringPause = ScreenAttribute(19, 20);
  });
  door.dropFilePath = "DORINFO1.DEF";
  int end = RunUntilEnd(ReadCallerDropFile);
  EXPECT_EQ(end, 1);
  EXPECT_EQ(rowDuringPause.substr(19, 27), "Error reading System File!!");
  EXPECT_EQ(colourDuringPause, 0x0C);
  EXPECT_GE(host.screen.BellCount(), 1);
  EXPECT_NE(ReadFile("WICKET.ERR").find("ERROR #  53  in Line 40 "), std::string::npos);
  EXPECT_TRUE(host.line->sent.empty());
}
