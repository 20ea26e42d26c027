#include <vector>

#include "door/prompts.h"
#include "door/remote_caller.h"
#include "door/sysop_chat.h"
#include "screen/pc_constants.h"
#include "term/caller_screen.h"
#include "term/display.h"

namespace {

class SysopChatTest : public RemoteCallerTest {
 protected:
  void SetUp() override {
    RemoteCallerTest::SetUp();
    door.keyboardTimeout = 900;  // the chats below last five minutes
    DisplayText("Your guess:", {.foreground = kYellow, .background = kBlue, .row = 5,
                                .column = 10});
  }

  std::vector<uint16_t> LocalCells() const {
    std::vector<uint16_t> cells(ScreenModel::kCells);
    host.screen.ReadAll(cells.data());
    return cells;
  }

  // The caller has typed "12" of an answer when the sysop opens a chat
  // that the sysop ends `minutes` later.
  std::string ChatDuringAnswer(int minutes) {
    host.CallerTypes("12");
    host.Then([&] { before = LocalCells(); host.console.keys.push_back(ExtendedKey(kF10)); });
    host.After(minutes * 60, [&] {
      host.console.keys.push_back(CharacterKey(kEscape));
      host.CallerTypes("\r");   // the chat's closing prompt
      host.CallerTypes("3\r");  // the interrupted answer goes on
    });
    return ReadLine();
  }

  std::vector<uint16_t> before;
};

TEST_F(SysopChatTest, ChatTimeIsGivenBack) {
  struct Case {
    int hour, minute;
  } cases[] = {{14, 58}, {23, 58}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hour);
    host.clock.Set(2026, 12, 21, c.hour, c.minute, 0);
    door.doorStartMinute = door.logonMinute = static_cast<int16_t>(c.hour * 60 + c.minute);
    door.timeAdjust = 0;
    ShowStatusLine();
    EXPECT_EQ(ChatDuringAnswer(5), "123");
    EXPECT_EQ(door.timeAdjust, -5);
    EXPECT_EQ(door.minutesLeft, 60);  // five minutes passed, five given back
    EXPECT_TRUE(Sent("Sysop CHAT active at " + std::string(c.hour == 14 ? "14:58" : "23:58")));
    EXPECT_TRUE(Sent("Sysop CHAT ended at " + std::string(c.hour == 14 ? "15:03" : "00:03")));
    EXPECT_EQ(input.chatActive, 0);
  }
}

TEST_F(SysopChatTest, BothSidesTypeIntoTheChatInGreen) {
  host.SysopPresses(ExtendedKey(kF10));
  host.Then([&] {
    EXPECT_EQ(input.chatActive, 1);
    EXPECT_EQ(output.cursorRow, 3);
    host.line->incoming += "hi sysop\r";
  });
  host.SysopPresses("Y");
  host.SysopPresses(ExtendedKey(kF10));  // ignored inside the chat
  host.SysopPresses(CharacterKey(kEnter));
  host.Then([&] {
    EXPECT_EQ(ScreenRow(3).substr(0, 8), "hi sysop");
    EXPECT_EQ(ScreenAttribute(3, 1), 0x0A);
    EXPECT_EQ(ScreenRow(4).substr(0, 2), "Y ");
    host.console.keys.push_back(CharacterKey(kEscape));
    host.CallerTypes("\r");
    host.CallerTypes("\r");
  });
  EXPECT_EQ(ReadLine(), "");
  EXPECT_TRUE(Sent("Sysop CHAT ended at 10:00"));
}

TEST_F(SysopChatTest, ScreensAndHalfTypedAnswerComeBack) {
  EXPECT_EQ(ChatDuringAnswer(1), "123");
  std::vector<uint16_t> after = LocalCells();
  // Rows 1 to 23 as they were, the answer now complete after the prompt.
  for (int cell = 0; cell < 23 * ScreenModel::kColumns; ++cell) {
    if (cell / 80 == 4 && cell % 80 == 22) continue;  // the "3" typed afterwards
    ASSERT_EQ(after[cell], before[cell]) << "row " << cell / 80 + 1 << " column " << cell % 80 + 1;
  }
  EXPECT_EQ(ScreenRow(5).substr(9, 14), "Your guess:123");
  // The caller's cursor went back to the interrupted answer before the "3".
  size_t resumed = SentToCaller().rfind("\x1b[5;23f");
  ASSERT_NE(resumed, std::string::npos);
  EXPECT_GT(SentToCaller().find('3', resumed), resumed);
}

TEST_F(SysopChatTest, ChatWithTheLocalDisplayOffIsShownAndBlankedAgain) {
  host.SysopPresses(ExtendedKey(kF9));
  host.SysopPresses(ExtendedKey(kF10));
  host.Then([&] {
    EXPECT_EQ(door.screenDisplay, -1);
    EXPECT_TRUE(OnScreen("Sysop CHAT active at 10:00"));
    host.console.keys.push_back(CharacterKey(kEscape));
    host.CallerTypes("\r");
    host.CallerTypes("\r");
  });
  ReadLine();
  EXPECT_EQ(door.screenDisplay, 0);
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(ScreenRow(row), std::string(80, ' ')) << row;
}

// The local screen is blank while the display is off, yet the caller must
// get the game screen back after the chat, not a blank one.
TEST_F(SysopChatTest, ChatWithTheLocalDisplayOffGivesTheCallerTheirScreenBack) {
  auto callerView = [](const std::string& bytes) {
    ScreenModel terminal;
    terminal.SetTextArea(1, 24);
    terminal.WriteConsole(bytes);
    std::vector<uint16_t> cells(ScreenModel::kCells);
    terminal.ReadAll(cells.data());
    return cells;
  };
  host.SysopPresses(ExtendedKey(kF9));
  host.Then([&] {
    DisplayText("Row seven", {.foreground = kLightRed, .row = 7, .column = 1});
    before = callerView(SentToCaller());
    host.console.keys.push_back(ExtendedKey(kF10));
  });
  host.Then([&] {
    host.console.keys.push_back(CharacterKey(kEscape));
    host.CallerTypes("\r");
    host.CallerTypes("ok\r");
  });
  EXPECT_EQ(ReadLine(), "ok");
  std::vector<uint16_t> after = callerView(SentToCaller());
  for (int cell = 0; cell < 23 * ScreenModel::kColumns; ++cell) {
    if (cell / 80 == 6 && (cell % 80 == 9 || cell % 80 == 10)) continue;  // "ok" typed after
    ASSERT_EQ(after[cell], before[cell]) << "row " << cell / 80 + 1 << " column " << cell % 80 + 1;
  }
  EXPECT_EQ(static_cast<char>(after[6 * 80] & 0xff), 'R');
  EXPECT_EQ(door.screenDisplay, 0);
}

// The copy of the caller's screen starts from the local one without the
// status line, which would otherwise scroll up into row 23 with the text.
TEST_F(SysopChatTest, TheCallersCopyLeavesTheStatusLineOut) {
  host.SysopPresses(ExtendedKey(kF9));
  host.Then([&] {
    output.cursorRow = 23;
    NewLine(1);
    uint16_t cells[ScreenModel::kCells];
    CallerScreen().ReadAll(cells);
    for (int cell = 22 * 80; cell < ScreenModel::kCells; ++cell)
      ASSERT_EQ(cells[cell] & 0xff, ' ') << "row " << cell / 80 + 1;
    host.CallerTypes("\r");
  });
  ReadLine();
}

TEST_F(SysopChatTest, ChatDuringAPromptKeepsItsOneShotLineEnd) {
  door.ansiDetected = 0;
  output.cursorRow = 5;
  host.SysopPresses(ExtendedKey(kF10));
  host.Then([&] {
    host.console.keys.push_back(CharacterKey(kEscape));
    host.CallerTypes("\r");
    host.CallerTypes("\r");
  });
  PressEnter();
  // The interrupted prompt still returns without a line end.
  EXPECT_EQ(output.cursorRow, 6);
  EXPECT_EQ(output.cursorColumn, 55);
  EXPECT_EQ(input.skipInputNewline, 0);
}

TEST_F(SysopChatTest, RepaintSendsRunsOfEqualColours) {
  std::vector<uint16_t> saved(ScreenModel::kCells, 0x0720);
  auto put = [&](int row, int column, char c, uint16_t attribute) {
    saved[(row - 1) * 80 + column - 1] = static_cast<uint16_t>(attribute << 8 | static_cast<uint8_t>(c));
  };
  put(1, 1, 'A', 0x07);
  put(1, 2, 'B', 0x07);
  put(1, 3, 'C', 0x1E);  // yellow on blue
  put(1, 4, 'D', 0x1E);
  put(2, 1, 'X', 0x8C);  // blinking light red
  ForgetSent();
  RestoreScreen(saved.data());
  const std::string& sent = SentToCaller();
  const std::string grey = "\x1b[0;37;40m", yellowOnBlue = "\x1b[1;33;44m";
  // A cell that changes the colours is sent alone, then a new run starts.
  EXPECT_NE(sent.find("\x1b[1;1f" + grey + "AB\x1b[0m\x1b[1;3f" + yellowOnBlue + "C\x1b[0m" +
                      "\x1b[1;4f" + yellowOnBlue + "D\x1b[0m\x1b[1;5f" + grey + " \x1b[0m" +
                      "\x1b[1;6f" + grey + std::string(75, ' ') + "\x1b[0m\r\n"),
            std::string::npos);
  EXPECT_NE(sent.find("\x1b[1;31;40m\x1b[5;31;40mX\x1b[0m"), std::string::npos);
  EXPECT_EQ(sent.find("\x1b[24;"), std::string::npos);
  // Row 23 ends without a line end, so nothing scrolls.
  EXPECT_EQ(sent.substr(sent.size() - 4), "\x1b[0m");
  EXPECT_EQ(ScreenAttribute(1, 3), 0x1E);
  EXPECT_EQ(ScreenAttribute(2, 1), 0x8C);
  EXPECT_EQ(ScreenRow(1).substr(0, 5), "ABCD ");
  EXPECT_EQ(ScreenAttribute(1, 5), 0x07);
  EXPECT_EQ(ScreenAttribute(2, 2), 0x07);
  EXPECT_NE(ScreenRow(24).find("JOHN DOE"), std::string::npos);
}

TEST_F(SysopChatTest, FullRowsRepaintWithoutScrolling) {
  std::vector<uint16_t> saved(ScreenModel::kCells);
  for (int cell = 0; cell < ScreenModel::kCells; ++cell)
    saved[cell] = static_cast<uint16_t>(0x0700 | ('a' + cell / 80 % 26));
  RestoreScreen(saved.data());
  for (int row = 1; row <= 23; ++row)
    EXPECT_EQ(ScreenRow(row), std::string(80, static_cast<char>('a' + (row - 1) % 26))) << row;
}

}  // namespace

// A UTF-8 caller's letters reach the chat as the PC's own, on the sysop's
// screen and in the caller's echo; a character the PC lacks is dropped.
// Outside a chat they are ignored as ever.
TEST_F(SysopChatTest, LettersFromBothSidesReachTheChatInTheCallersCharacterSet) {
  SerialPort::UseUtf8(true);
  host.SysopPresses(ExtendedKey(kF10));
  host.CallerTypes("caf\xc3\xa9 \xe2\x82\xac!\r");
  host.SysopPresses("\x9a");  // U umlaut, as the sysop console gives it
  host.SysopPresses(CharacterKey(kEnter));
  host.Then([&] {
    EXPECT_EQ(ScreenRow(3).substr(0, 7), "caf\x82 ! ");
    EXPECT_EQ(ScreenRow(4).substr(0, 2), "\x9a ");
    EXPECT_TRUE(Sent("\xc3\xa9"));
    EXPECT_TRUE(Sent("\xc3\x9c"));
    EXPECT_FALSE(Sent("\x82"));
    host.console.keys.push_back(CharacterKey(kEscape));
    host.CallerTypes("\r");
    host.CallerTypes("\xc3\xa9x\r");
  });
  EXPECT_EQ(ReadLine(), "x");
}
