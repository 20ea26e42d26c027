#include "door/prompts.h"
#include "door/remote_caller.h"
#include "screen/pc_constants.h"
#include "term/display.h"

namespace {

using PromptsTest = RemoteCallerTest;

TEST_F(PromptsTest, PressEnterAtRow23ScrollsThenRemovesItsPrompt) {
  DisplayText("row twenty-two", {.foreground = kWhite, .row = 22, .column = 1});
  DisplayText("row twenty-three", {.foreground = kWhite, .row = 23, .column = 1});
  host.Then([&] {
    EXPECT_EQ(ScreenRow(22).substr(0, 16), "row twenty-three");
    EXPECT_EQ(ScreenRow(23).substr(25, 27), " Press (ENTER) to Continue ");
    EXPECT_TRUE(Sent("\x1b[23;26f\x1b[1;31;40m Press ("));
    host.line->incoming += "typed\r";
  });
  PressEnter();
  EXPECT_EQ(ScreenRow(23), std::string(80, ' '));
  EXPECT_EQ(output.cursorRow, 23);
  EXPECT_EQ(output.cursorColumn, 1);
  EXPECT_EQ(input.skipInputNewline, 0);
  EXPECT_FALSE(Sent("typed"));
  ExpectCallerSeesTheSysopsScreen();
}

TEST_F(PromptsTest, PressEnterKeepsThePositionForAnsiCallers) {
  DisplayText("Guess", {.foreground = kWhite, .row = 7, .column = 30});
  host.CallerTypes("\r");
  PressEnter();
  EXPECT_EQ(output.cursorRow, 7);
  EXPECT_EQ(output.cursorColumn, 35);
  EXPECT_EQ(ScreenRow(8), std::string(80, ' '));
}

TEST_F(PromptsTest, PlainCallersGetThePromptTextOnTheNextLine) {
  door.ansiDetected = 0;
  output.cursorRow = 5;
  output.cursorColumn = 12;
  host.CallerTypes("\r");
  PressEnter();
  EXPECT_EQ(SentToCaller(), "\r\n" + std::string(27, ' ') + " Press (ENTER) to Continue ");
  EXPECT_EQ(output.cursorRow, 6);
  EXPECT_EQ(output.cursorColumn, 55);

  ForgetSent();
  host.CallerTypes("e");
  PressEnterOrExit();
  EXPECT_EQ(input.lastInput, "e");
  // Row 23 is cleared first, which puts the output there: the line end
  // after the prompt scrolls.
  EXPECT_EQ(SentToCaller(), "\x1b[1;37;40m\x1b[0K" + std::string(20, ' ') +
                                 "Press (ENTER) to Continue or (E) to Exit\r\n\r\n");
}

TEST_F(PromptsTest, PressEnterOrExitTakesOneKeyWithoutEcho) {
  output.cursorRow = 10;
  host.CallerTypes("xE");
  PressEnterOrExit();
  EXPECT_EQ(input.lastInput, "x");
  EXPECT_TRUE(Sent("\x1b[1;37;40m\x1b[5;37;40mE\x1b[0m"));  // the blinking E of the prompt
  EXPECT_EQ(output.cursorRow, 23);
  EXPECT_EQ(ScreenRow(23), std::string(80, ' '));
  EXPECT_EQ(SerialPort::ReadChar(), 'E');
}

}  // namespace
