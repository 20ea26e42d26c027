#include "term/display.h"

#include <functional>
#include <vector>

#include "door/input_state.h"
#include "screen/pc_constants.h"
#include "term/dos_services.h"
#include "term_fixture.h"

namespace {

class DisplayTextTest : public TermTest {};

TEST_F(DisplayTextTest, CentredPromptWithBlinkingPairGoesOutByteForByte) {
  DisplayText(" Press (%}ENTER}) to Continue ", {.foreground = kLightRed, .row = 23, .column = 1,
                                                 .centre = 1, .colourCodes = 1});

  EXPECT_EQ(Sent(), Esc("$[23;26f$[1;31;40m Press ($[0m$[1;37;40m$[5;37;40mENTER$[0m"
                        "$[1;31;40m) to Continue $[0m"));
  EXPECT_EQ(host.line->writes, 1);
  EXPECT_EQ(output.cursorRow, 23);
  EXPECT_EQ(output.cursorColumn, 53);

  EXPECT_EQ(ScreenRow(23).substr(25, 27), " Press (ENTER) to Continue ");
  EXPECT_EQ(ScreenAttribute(23, 27), 0x0C);  // "P"
  EXPECT_EQ(ScreenAttribute(23, 34), 0x8F);  // "E", blinking bright white
  EXPECT_EQ(ScreenAttribute(23, 39), 0x0C);  // ")"
  EXPECT_EQ(host.screen.Attribute(), 0x0F);
}

TEST_F(DisplayTextTest, CallerWithoutAnsiGetsPlainTextAndBell) {
  door.ansiDetected = 0;
  DisplayText(" Press (%}ENTER}) to Continue ", {.foreground = kLightRed, .blink = 1, .beep = 1,
                                                 .row = 23, .column = 1, .centre = 1,
                                                 .colourCodes = 1});

  EXPECT_EQ(Sent(), " Press (ENTER) to Continue \a");
  EXPECT_EQ(host.line->writes, 1);
  EXPECT_EQ(ScreenRow(23).substr(25, 27), " Press (ENTER) to Continue ");
  EXPECT_EQ(host.screen.BellCount(), 0);
}

TEST_F(DisplayTextTest, ColourOffSendsPositionPlainTextAndReset) {
  door.ansiEnabled = 0;
  DisplayText("}Hi} there", {.foreground = kYellow, .background = kBlue, .blink = 1, .row = 5,
                             .column = 10, .colourCodes = 1});
  EXPECT_EQ(Sent(), Esc("$[5;10fHi there$[0m"));
  EXPECT_EQ(ScreenRow(5).substr(9, 8), "Hi there");
}

TEST_F(DisplayTextTest, HighlightPairsAndModifiers) {
  struct Case {
    const char* text;
    int foreground, background, blink;
    const char* body;  // between the positioning and the final reset
    int shown;
  } cases[] = {
      {"a@b@c", 7, 1, 0, "$[0;37;44ma$[0m$[1;36;44mb$[0m$[0;37;44mc", 3},
      {"*@b@", 7, 0, 0, "$[0;37;40m$[0m$[0;36;40mb$[0m$[0;37;40m", 1},
      {"%@b@", 7, 0, 0, "$[0;37;40m$[0m$[1;36;40m$[5;36;40mb$[0m$[0;37;40m", 1},
      {"%*@b@", 7, 0, 0, "$[0;37;40m$[0m$[5;36;40mb$[0m$[0;37;40m", 1},
      {"*%@b@", 7, 0, 0, "$[0;37;40m$[0m$[5;36;40mb$[0m$[0;37;40m", 1},
      {"x @ y", 7, 0, 0, "$[0;37;40mx @ y", 5},
      {"~a~`b`^c^|d|", 7, 0, 0,
       "$[0;37;40m$[0m$[1;34;40ma$[0m$[0;37;40m$[0m$[1;32;40mb$[0m$[0;37;40m$[0m$[1;31;40mc"
       "$[0m$[0;37;40m$[0m$[1;35;40md$[0m$[0;37;40m",
       4},
      // An inner pair is followed by the base colour, not the outer one.
      {"@o }i} o@", 7, 0, 0,
       "$[0;37;40m$[0m$[1;36;40mo $[0m$[1;37;40mi$[0m$[0;37;40m o$[0m$[0;37;40m", 5},
      // A blinking base blinks again after each pair.
      {"}a} {b{", 2, 0, 1,
       "$[5;32;40m$[0m$[1;37;40ma$[0m$[5;32;40m $[0m$[1;33;40mb$[0m$[5;32;40m", 3},
      {"x", 15, 0, 1, "$[1;37;40m$[5;37;40mx", 1},
      {"x", 20, 9, 0, "$[1;37;40mx", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ForgetSent();
    DisplayText(c.text, {.foreground = c.foreground, .background = c.background, .blink = c.blink,
                         .row = 5, .column = 1, .colourCodes = 1});
    EXPECT_EQ(Sent(), Esc(std::string("$[5;1f") + c.body + "$[0m"));
    EXPECT_EQ(output.cursorColumn, 1 + c.shown);
  }
}

TEST_F(DisplayTextTest, CodesShownAsTypedWithoutInterpretation) {
  DisplayText("}WINNER}", {.foreground = kLightGrey, .row = 5, .column = 1});
  EXPECT_EQ(Sent(), Esc("$[5;1f$[0;37;40m}WINNER}$[0m"));
  EXPECT_EQ(output.cursorColumn, 9);

  // An echo resolves no pairs, once; modifiers still leave the plain copy.
  ForgetSent();
  output.rawEcho = 1;
  DisplayText("%}a}", {.foreground = kLightGrey, .row = 5, .column = 1, .colourCodes = 1});
  EXPECT_EQ(Sent(), Esc("$[5;1f$[0;37;40m%}a}$[0m"));
  EXPECT_EQ(output.cursorColumn, 3);
  EXPECT_EQ(output.rawEcho, 0);

  ForgetSent();
  DisplayText("}a}", {.foreground = kLightGrey, .row = 5, .column = 1, .colourCodes = 1});
  EXPECT_EQ(Sent(), Esc("$[5;1f$[0;37;40m$[0m$[1;37;40ma$[0m$[0;37;40m$[0m"));
}

TEST_F(DisplayTextTest, CentringOnlyShortEnoughTexts) {
  struct Case {
    int length, centre, column;
  } cases[] = {{40, 1, 20}, {78, 1, 1}, {79, 1, 1}, {80, 1, 1}, {81, 1, 7}, {40, 2, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    ForgetSent();
    DisplayText(std::string(c.length, 'x'), {.foreground = kLightGrey, .row = 4, .column = 7,
                                             .centre = c.centre});
    const std::string position = Esc("$[4;" + std::to_string(c.column) + "f");
    EXPECT_EQ(Sent().substr(0, position.size()), position);
    EXPECT_EQ(output.cursorColumn, std::min(80, c.column + c.length));
  }
}

TEST_F(DisplayTextTest, PositionsClampedAndContinued) {
  struct Case {
    int row, column;
    const char* position;
  } cases[] = {{24, 10, "$[23;10f"}, {25, 1, "$[23;1f"}, {-3, 200, "$[1;80f"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    ForgetSent();
    DisplayText("abc", {.foreground = kLightGrey, .row = c.row, .column = c.column});
    EXPECT_EQ(Sent().substr(0, std::string(c.position).size()), Esc(c.position));
  }

  // Column 0 goes on after the last text; a long text is sent whole.
  DisplayText("abc", {.foreground = kLightGrey, .row = 6, .column = 60});
  ForgetSent();
  std::string longText(30, 'y');
  DisplayText(longText, {.foreground = kLightGrey});
  EXPECT_EQ(Sent(), Esc("$[6;63f$[0;37;40m") + longText + Esc("$[0m"));
  EXPECT_EQ(output.cursorRow, 6);
  EXPECT_EQ(output.cursorColumn, 80);
}

TEST_F(DisplayTextTest, CaseModeConvertsLettersAndStoresBack) {
  struct Case {
    int caseMode;
    const char* result;
  } cases[] = {{1, "MIXED \x82 CASE"}, {-1, "mixed \x82 case"}, {0, "Mixed \x82 Case"},
               {2, "Mixed \x82 Case"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caseMode);
    ForgetSent();
    std::string text = "Mixed \x82 Case";
    DisplayText(text, {.foreground = kLightGrey, .row = 2, .column = 1, .caseMode = c.caseMode});
    EXPECT_EQ(text, c.result);
    EXPECT_EQ(Sent(), Esc("$[2;1f$[0;37;40m") + c.result + Esc("$[0m"));
  }
}

TEST_F(DisplayTextTest, LocalRunAndLocalDisplaySwitches) {
  struct Case {
    int localMode, screenDisplay;
    bool sent, shown;
  } cases[] = {{0, -1, true, true}, {1, -1, false, true}, {0, 0, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.localMode * 10 + c.screenDisplay);
    ForgetSent();
    door.localMode = static_cast<int16_t>(c.localMode);
    door.screenDisplay = static_cast<int16_t>(c.screenDisplay);
    const int row = 3 + c.localMode - c.screenDisplay;
    DisplayText("seen", {.foreground = kLightGrey, .beep = 1, .row = row, .column = 1});
    EXPECT_EQ(!Sent().empty(), c.sent);
    EXPECT_EQ(ScreenRow(row).substr(0, 4) == "seen", c.shown);
    EXPECT_EQ(output.cursorColumn, 5);
  }
  EXPECT_EQ(host.screen.BellCount(), 0);
}

TEST_F(DisplayTextTest, NewLineAfterTextEndsTheLine) {
  DisplayText("line", {.foreground = kLightGrey, .row = 4, .column = 10, .newLine = 1});
  EXPECT_EQ(Sent(), Esc("$[4;10f$[0;37;40mline$[0m\r\n"));
  EXPECT_EQ(host.line->writes, 1);
  EXPECT_EQ(output.cursorRow, 5);
  EXPECT_EQ(output.cursorColumn, 1);
}

// What the door sends between two waits is held and leaves in one write
// when it next waits or pauses, whatever texts, line ends and clears it
// was made of; the caller gets the bytes in the order they were sent.
TEST_F(DisplayTextTest, OutputBetweenTwoWaitsIsOneWrite) {
  const std::string text = Esc("$[5;1f$[0;37;40mx$[0m");
  struct Case {
    const char* name;
    std::function<void()> output;
    std::function<void()> wait;
    std::string sent;
  } cases[] = {
      {"text with its line end",
       [] { DisplayText("x", {.foreground = kLightGrey, .row = 5, .column = 1, .newLine = 1}); },
       [] { SerialPort::WaitForInput(10); }, text + "\r\n"},
      {"line ends, a text, a line end",
       [] {
         NewLine(2);
         DisplayText("x", {.foreground = kLightGrey, .row = 5, .column = 1});
         NewLine(1);
       },
       [] { SerialPort::WaitForInput(10); }, "\r\n\r\n" + text + "\r\n"},
      {"line ends past row 23, a clear, a text",
       [] {
         output.cursorRow = 23;
         NewLine(1);
         ClearScreen(kBlack);
         DisplayText("x", {.foreground = kLightGrey, .row = 5, .column = 1});
       },
       [] { Pause(1); }, Esc("\r\n\r\n$[1;37;40m$[2J$[H") + text},
      {"a line end alone",
       [] { NewLine(1); }, [] { Pause(1); }, "\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ForgetSent();
    int writes = host.line->writes;
    c.output();
    EXPECT_EQ(host.line->writes, writes) << "written before the door waited";
    c.wait();
    EXPECT_EQ(host.line->writes - writes, 1);
    EXPECT_EQ(host.line->sent, c.sent);
  }
}

// A long stretch of output without a wait goes out in buffers of a few KB.
TEST_F(DisplayTextTest, LongOutputWithoutAWaitIsWrittenAsItGathers) {
  std::string expected;
  for (int i = 0; i < 1000; ++i) {
    DisplayText("spin", {.foreground = kWhite, .row = 5, .column = 55});
    expected += Esc("$[5;55f$[1;37;40mspin$[0m");
  }
  const int beforeTheWait = host.line->writes;
  EXPECT_GE(beforeTheWait, 2);
  EXPECT_LE(beforeTheWait, 5);
  EXPECT_LT(host.line->sent.size(), expected.size());
  SerialPort::WaitForInput(10);
  EXPECT_EQ(host.line->writes, beforeTheWait + 1);
  EXPECT_EQ(host.line->sent, expected);
}

class NewLineTest : public TermTest {};

// Each line end past row 23 gives the caller one more.
TEST_F(NewLineTest, PastRow23SendsAFurtherLineEnd) {
  output.cursorRow = 22;
  output.cursorColumn = 9;
  NewLine(2);
  SerialPort::SendHeld();
  EXPECT_EQ(Sent(), "\r\n\r\n\r\n");
  EXPECT_EQ(output.cursorRow, 23);
  EXPECT_EQ(output.cursorColumn, 1);
}

TEST_F(NewLineTest, CountBelowOneDoesNothing) {
  output.cursorRow = 5;
  output.cursorColumn = 9;
  NewLine(0);
  NewLine(-1);
  EXPECT_EQ(Sent(), "");
  EXPECT_EQ(output.cursorRow, 5);
  EXPECT_EQ(output.cursorColumn, 9);
}

TEST_F(NewLineTest, LocalScreenScrollsAtTheBottomOfTheTextArea) {
  DisplayText("bottom", {.foreground = kLightGrey, .row = 23, .column = 1});
  NewLine(1);
  EXPECT_EQ(ScreenRow(22).substr(0, 6), "bottom");
  EXPECT_EQ(ScreenRow(23), std::string(80, ' '));
}

class ClearScreenTest : public TermTest {};

TEST_F(ClearScreenTest, BackgroundNormalisedInPlace) {
  door.screenDisplay = 0;
  struct Case {
    int background, normalised;
  } cases[] = {{0, 0},  {7, 7},  {12, 4}, {15, 7}, {16, 0},
               {20, 4}, {31, 7}, {32, 0}, {99, 0}, {-2, -2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.background);
    ForgetSent();
    output.cursorRow = 9;
    output.cursorColumn = 9;
    int background = c.background;
    ClearScreen(background);
    EXPECT_EQ(background, c.normalised);
    const std::vector<std::string> ansiBackground = {"0", "4", "2", "6", "1", "5", "3", "7"};
    const std::string digit = c.normalised >= 0 ? ansiBackground[c.normalised] : "0";
    EXPECT_EQ(Sent(), Esc("$[1;37;4" + digit + "m$[2J$[H"));
    EXPECT_EQ(output.cursorRow, 1);
    EXPECT_EQ(output.cursorColumn, 1);
  }
}

TEST_F(ClearScreenTest, CallerWithoutAnsiGetsFormFeed) {
  door.ansiDetected = 0;
  door.screenDisplay = 0;
  ClearScreen(kRed);
  EXPECT_EQ(Sent(), "\f");
}

TEST_F(ClearScreenTest, LocalTextAreaCleared) {
  for (int ansi : {-1, 0}) {
    SCOPED_TRACE(ansi);
    door.ansiDetected = static_cast<int16_t>(ansi);
    DisplayText("old text", {.foreground = kLightGrey, .row = 5, .column = 1});
    ClearScreen(kLightRed);
    EXPECT_EQ(ScreenRow(5), std::string(80, ' '));
  }
  door.ansiDetected = -1;
  ClearScreen(kLightRed);
  EXPECT_EQ((ScreenAttribute(10, 40) >> 4) & 7, 4);  // red
}

}  // namespace
