#include <string>

#include "door/prompts.h"
#include "door/remote_caller.h"
#include "screen/pc_constants.h"
#include "term/display.h"

namespace {

class ShowFileTest : public RemoteCallerTest {
 protected:
  // Lines "Line 01" to "Line nn", CR LF after each.
  static std::string NumberedLines(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) text += LineText(i) + "\r\n";
    return text;
  }
  static std::string LineText(int i) { return (i < 10 ? "Line 0" : "Line ") + std::to_string(i); }
  // What the caller gets for one line in line mode.
  static std::string SentLine(int i) { return LineText(i) + std::string("\0\r\n", 3); }

  size_t Count(const std::string& text) {
    size_t count = 0;
    for (size_t at = SentToCaller().find(text); at != std::string::npos;
         at = SentToCaller().find(text, at + 1))
      ++count;
    return count;
  }
  size_t At(const std::string& text) { return SentToCaller().find(text); }
};

TEST_F(ShowFileTest, LongFileIsShownTwentyOneLinesAPage) {
  WriteFile("news.txt", NumberedLines(45));
  host.CallerTypes("\r");
  host.CallerTypes("\r");
  ShowFile("news.txt", 0, 1);
  EXPECT_EQ(Count(" to Continue or ("), 2u);
  const size_t firstPrompt = At(" to Continue or (");
  const size_t secondPrompt = SentToCaller().rfind(" to Continue or (");
  EXPECT_LT(At(SentLine(21)), firstPrompt);
  EXPECT_GT(At(SentLine(22)), firstPrompt);
  EXPECT_LT(At(SentLine(42)), secondPrompt);
  EXPECT_GT(At(SentLine(43)), secondPrompt);
  EXPECT_NE(At(SentLine(45)), std::string::npos);
  EXPECT_EQ(ScreenRow(1).substr(0, 8), "Line 43 ");
  EXPECT_EQ(ScreenRow(3).substr(0, 8), "Line 45 ");
  EXPECT_EQ(ScreenRow(4), std::string(80, ' '));
  EXPECT_EQ(output.cursorRow, 4);
}

// Wherever the last text left the caller's cursor, the file starts at the
// top left of the caller's screen, and a terminal of VT100 rules is no
// exception.
TEST_F(ShowFileTest, FileStartsAtTheTopLeftOfTheCallersScreen) {
  DisplayText("old text", {.foreground = kWhite, .row = 20, .column = 40});
  WriteFile("news.txt", NumberedLines(3));
  ShowFile("news.txt", 0, 1);
  EXPECT_EQ(ScreenRow(1).substr(0, 7), "Line 01");
  EXPECT_EQ(ScreenRow(20), std::string(80, ' '));
  ExpectCallerSeesTheSysopsScreen();
}

TEST_F(ShowFileTest, ExitKeyEndsTheDisplay) {
  for (const char* key : {"e", "E"}) {
    SCOPED_TRACE(key);
    ForgetSent();
    WriteFile("news.txt", NumberedLines(45));
    host.CallerTypes(key);
    ShowFile("news.txt", 0, 1);
    EXPECT_NE(At(SentLine(21)), std::string::npos);
    EXPECT_EQ(At(SentLine(22)), std::string::npos);
    EXPECT_EQ(ScreenRow(21).substr(0, 7), "Line 21");
  }
}

TEST_F(ShowFileTest, FileOfOnePageEndsOnAClearedScreen) {
  WriteFile("page.txt", NumberedLines(21));
  host.CallerTypes("\r");
  ShowFile("page.txt", 0, 1);
  EXPECT_EQ(Count(" to Continue or ("), 1u);
  for (int row = 1; row <= 23; ++row) EXPECT_EQ(ScreenRow(row), std::string(80, ' ')) << row;
  EXPECT_EQ(output.cursorRow, 1);
}

TEST_F(ShowFileTest, ScreenDrawnWithCursorMovesGoesOutWhole) {
  struct Case {
    const char* name;
    std::string move;
  } cases[] = {{"right", "\x1b[C"}, {"save, lower case", "\x1b[s"}, {"up", "\x1b[A"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ForgetSent();
    std::string content = NumberedLines(39) + "Last" + c.move + "line\r\n";
    WriteFile("main.ans", content);
    ShowFile("main.ans", 0, 1);
    std::string joined;
    for (int i = 1; i <= 39; ++i) joined += LineText(i);
    joined += "Last" + c.move + "line";
    EXPECT_NE(At(joined + std::string(1, '\0')), std::string::npos);
    EXPECT_EQ(At(LineText(1) + "\r\n"), std::string::npos);
    EXPECT_EQ(At(" to Continue"), std::string::npos);
    EXPECT_EQ(output.cursorRow, 40);
  }
}

TEST_F(ShowFileTest, CountedCursorMovesDoNotMakeADrawnScreen) {
  WriteFile("art.ans", "one\x1b[5Cright\r\ntwo\r\n");
  ShowFile("art.ans", 0, 1);
  EXPECT_NE(At(std::string("one\x1b[5Cright\0\r\ntwo\0\r\n", 21)), std::string::npos);
  EXPECT_EQ(ScreenRow(1).substr(0, 13), "one     right");
  EXPECT_EQ(output.cursorRow, 3);
}

TEST_F(ShowFileTest, FileEndsAtItsFirstCtrlZ) {
  struct Case {
    const char* name;
    std::string content, sent;
    int row;  // after the two lines before the Ctrl-Z
  } cases[] = {
      {"lines", "one\r\ntwo\x1aTRAILER\r\nmore\r\n", std::string("one\0\r\ntwo\0\r\n", 12), 3},
      {"drawn", "one\x1b[A\r\ntwo\x1a\x1b[CTRAILER", std::string("one\x1b[Atwo\0", 10), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile("screen.ans", c.content);
    ForgetSent();
    ShowFile("screen.ans", 0, 1);
    EXPECT_EQ(SentToCaller(), "\x1b[1;37;40m\x1b[2J\x1b[H" + c.sent);
    EXPECT_FALSE(OnScreen("TRAILER"));
    EXPECT_EQ(output.cursorRow, c.row);
  }
}

TEST_F(ShowFileTest, EmptyFileLeavesTheScreenCleared) {
  DisplayText("old text", {.foreground = kWhite, .row = 5, .column = 1});
  WriteFile("empty.txt", "");
  ForgetSent();
  ShowFile("empty.txt", 0, 1);
  EXPECT_EQ(SentToCaller(), "\x1b[1;37;40m\x1b[2J\x1b[H");
  EXPECT_EQ(ScreenRow(5), std::string(80, ' '));
}

TEST_F(ShowFileTest, ModeZeroKeepsTheScreenAndPauseAtEndWaitsForEnter) {
  DisplayText("game text", {.foreground = kWhite, .row = 2, .column = 1});
  output.cursorRow = 5;
  WriteFile("news.txt", NumberedLines(2));
  ForgetSent();
  host.CallerTypes("\r");
  ShowFile("news.txt", 1, 0);
  EXPECT_EQ(At("\x1b[2J"), std::string::npos);
  EXPECT_EQ(ScreenRow(2).substr(0, 9), "game text");
  EXPECT_LT(At(SentLine(2)), At(" Press ("));
  EXPECT_TRUE(host.ScriptDone());
  EXPECT_EQ(host.line->incoming, "");
  EXPECT_EQ(output.cursorRow, 7);
}

TEST_F(ShowFileTest, LocalRunShowsTheFileOnlyOnTheLocalScreen) {
  SerialPort::Close();
  door.localMode = 1;
  WriteFile("news.txt", NumberedLines(3));
  int writes = host.line->writes;
  ShowFile("news.txt", 0, 1);
  EXPECT_EQ(host.line->writes, writes);
  EXPECT_EQ(ScreenRow(2).substr(0, 7), "Line 02");
  EXPECT_EQ(ScreenAttribute(2, 1), 0x0F);
}

TEST_F(ShowFileTest, MissingFileGivesANoticeAndKeepsTheScreen) {
  DisplayText("game text", {.foreground = kWhite, .row = 5, .column = 1});
  std::string name = "  nothere.ans  ";
  ShowFile(name, 0, 1);
  EXPECT_EQ(name, "nothere.ans");
  EXPECT_TRUE(Sent("File not found!\x1b[0m\a"));
  EXPECT_EQ(ScreenRow(5).substr(0, 9), "game text");
  EXPECT_TRUE(OnScreen("File not found!"));
  EXPECT_NEAR(SecondsPassed(), 2, 0.1);
}

TEST_F(ShowFileTest, FileNameIsTrimmedAndFoundWithoutRegardToCase) {
  WriteFile("OPEN.ANS", "Welcome\r\n");
  std::string name = " open.ans ";
  ShowFile(name, 0, 1);
  EXPECT_EQ(name, "open.ans");
  EXPECT_NE(At(std::string("Welcome\0\r\n", 10)), std::string::npos);
}

}  // namespace
