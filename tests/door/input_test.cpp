#include <csignal>

#include <vector>

#include "door/door_state.h"
#include "door/remote_caller.h"
#include "game/count_of.h"
#include "host/signals.h"
#include "screen/pc_constants.h"
#include "support/door_signals.h"
#include "term/display.h"

namespace {

using InputTest = RemoteCallerTest;

TEST_F(InputTest, OneKeyAnswerFromEitherSideReturnsAtOnceWithoutEcho) {
  for (bool fromSysop : {false, true}) {
    SCOPED_TRACE(fromSysop ? "sysop" : "caller");
    ForgetSent();
    if (fromSysop) {
      host.SysopPresses("g");
    } else {
      host.CallerTypes("gq");
    }
    GetInput({.maxLength = 1, .echoFg = kWhite, .returnWhenFull = 1, .row = 22, .column = 1});
    EXPECT_EQ(input.lastInput, "g");
    EXPECT_EQ(SentToCaller().find('g'), std::string::npos);
    EXPECT_EQ(output.cursorRow, 23);  // the line end after the answer
    EXPECT_EQ(SerialPort::ReadChar(), fromSysop ? 0 : 'q');
  }
}

TEST_F(InputTest, SkipInputNewlineSuppressesOneLineEnd) {
  input.skipInputNewline = 1;
  host.CallerTypes("y");
  GetInput({.maxLength = 1, .echoFg = kWhite, .returnWhenFull = 1, .row = 22, .column = 1});
  EXPECT_EQ(output.cursorRow, 22);
  EXPECT_EQ(input.skipInputNewline, 0);
  EXPECT_EQ(SentToCaller().find("\r\n"), std::string::npos);
}

TEST_F(InputTest, FullFieldRingsTheBellOrReturns) {
  host.CallerTypes("abcd\r");
  EXPECT_EQ(ReadLine(3), "abc");
  EXPECT_NE(SentToCaller().find('\a'), std::string::npos);
  EXPECT_EQ(SentToCaller().find('d'), std::string::npos);

  ForgetSent();
  host.CallerTypes("xyz9");
  GetInput({.maxLength = 3, .echoFg = kYellow, .returnWhenFull = 1, .promptFg = kLightCyan,
            .echo = 1});
  EXPECT_EQ(input.lastInput, "xyz");
  EXPECT_EQ(SentToCaller().find('\a'), std::string::npos);
  EXPECT_EQ(SerialPort::ReadChar(), '9');
}

TEST_F(InputTest, OnlyPrintableCharactersAreCollected) {
  // Control characters and bytes such as 0xE9 are dropped, and with useFossil 1 the asterisk too.
  // The literals are split in front of b and d because a hex escape would take those letters as
  // further digits.
  struct Case {
    int16_t useFossil;
    std::string typed;
    std::string expected;
  } cases[] = {
      {0, "a\x01\x1b\x1f" "b\r", "ab"},
      {0, "c\xe9\xff" "d\r", "cd"},
      {0, "2*3\r", "2*3"},
      {1, "2*3\r", "23"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    doorCore.useFossil = c.useFossil;
    host.CallerTypes(c.typed);
    EXPECT_EQ(ReadLine(), c.expected);
  }
}

// What terminals send for Backspace, the cursor and function keys, and a
// cursor report that comes late; each step arrives in one piece.
TEST_F(InputTest, CallerKeysAreTakenWhole) {
  struct Case {
    const char* what;
    std::vector<std::string> steps;
    std::string expected;
  } cases[] = {
      {"DEL", {"12\x7f", "3\x7f\x7f\x7f" "45\r"}, "45"},
      {"arrows", {"1\x1b[A", "\x1b[D2\x1bOB\r"}, "12"},
      {"modified and function keys", {"\x1b[1;5C3\x1b[15~4\x1b[[A\x1bOP\r"}, "34"},
      {"cursor report", {"5\x1b[24;80R6\r"}, "56"},
      {"lone ESC, then a bracket typed", {"\x1b", "[x\r"}, "[x"},
      {"ESC and a letter", {"\x1bx\r"}, "x"},
  };
  int16_t row = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    output.cursorRow = ++row;
    output.cursorColumn = 1;
    for (const std::string& step : c.steps) host.CallerTypes(step);
    EXPECT_EQ(ReadLine(), c.expected);
    // Nothing but the text was echoed.
    EXPECT_EQ(ScreenRow(row).substr(0, 8), (c.expected + "        ").substr(0, 8));
  }
  // Each DEL that had something to erase erased it on the caller's screen too.
  ForgetSent();
  host.CallerTypes("ab\x7f\x7f\x7f\r");
  EXPECT_EQ(ReadLine(), "");
  EXPECT_EQ(CountOf(SentToCaller(), "\b \b"), 2u);
}

TEST_F(InputTest, PrintableLocalKeyWinsOverAReceivedCharacter) {
  host.Then([&] {
    host.line->incoming += "x";
    host.console.keys.push_back("L");
  });
  host.CallerTypes("\r");
  EXPECT_EQ(ReadLine(), "L");
}

TEST_F(InputTest, BackspaceErasesOnBothScreens) {
  host.CallerTypes("\babc\b");
  host.SysopPresses("\b");
  host.CallerTypes("d\r");
  output.cursorRow = 5;
  EXPECT_EQ(ReadLine(), "ad");
  EXPECT_EQ(ScreenRow(5).substr(0, 4), "ad  ");
  // The leading backspace found nothing to erase.
  size_t first = SentToCaller().find("\b \b");
  ASSERT_NE(first, std::string::npos);
  EXPECT_GT(first, SentToCaller().find('c'));
}

TEST_F(InputTest, LastWordMovesToTheNextLineWhenColumn79IsFilled) {
  // The i fills column 79, so the whole word moves down: row 5 is blank from column 71 on and the
  // cursor stands behind the eight letters, in column 9. The answer holds no line break.
  const std::string start = std::string(70, 'a') + " bcdefgh";  // columns 1 to 78
  output.cursorRow = 5;
  output.cursorColumn = 1;
  host.CallerTypes(start + "i");
  host.Then([&] {
    EXPECT_EQ(ScreenRow(5), std::string(70, 'a') + std::string(10, ' '));
    EXPECT_EQ(ScreenRow(6).substr(0, 9), "bcdefghi ");
    EXPECT_EQ(output.cursorRow, 6);
    EXPECT_EQ(output.cursorColumn, 9);
    EXPECT_EQ(ScreenAttribute(6, 1), 0x0E);
    host.line->incoming += "\r";
  });
  EXPECT_EQ(ReadLine(), start + "i");
}

TEST_F(InputTest, BackspaceOverAWrappedLineReturnsToThePreviousLine) {
  struct Case {
    std::string prompt;
    int lineStart;  // column where the first line's echo begins
  } cases[] = {{"", 1}, {"Say: ", 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prompt);
    const int room = 79 - c.lineStart;  // characters before column 79
    const std::string words = std::string(room - 8, 'a') + " bcdefgh";
    output.cursorRow = 5;
    output.cursorColumn = 1;
    host.CallerTypes(words + "i");
    host.CallerTypes(std::string(8, '\b'));
    host.Then([&] {
      EXPECT_EQ(output.cursorRow, 5);
      // Eight backspaces have emptied row 6. In both cases the blank is in column 71, so the
      // cursor comes back to column 72 (1 + 78 - 7 or 6 + 73 - 7), and the next backspace makes
      // room for Z in column 71.
      EXPECT_EQ(output.cursorColumn, c.lineStart + room - 7);  // after the blank
      host.line->incoming += "\bZ\r";
    });
    EXPECT_EQ(ReadLine(0, c.prompt), std::string(room - 8, 'a') + "Z");
    EXPECT_EQ(ScreenRow(5).substr(c.lineStart - 1, room - 7), std::string(room - 8, 'a') + "Z");
    EXPECT_EQ(ScreenRow(6).substr(0, 8), std::string(8, ' '));
  }
}

TEST_F(InputTest, BackspaceIntoALaterWrappedLineLandsAfterItsTextFromColumn1) {
  std::string text;
  for (int i = 0; i < 20; ++i) text += "abcdefghi ";
  // After "Say: " the first line holds 70 characters, the second the next
  // 70 from column 1, the third the last 59.
  output.cursorRow = 5;
  output.cursorColumn = 1;
  host.CallerTypes(text.substr(0, 199));
  host.CallerTypes(std::string(59, '\b'));
  host.Then([&] {
    EXPECT_EQ(output.cursorRow, 6);
    // The prompt shifts the first line alone: here the cursor follows 70 characters counted from
    // column 1, and the next backspace takes the blank in column 70.
    EXPECT_EQ(output.cursorColumn, 1 + 70);
    host.line->incoming += "\bZ\r";
  });
  EXPECT_EQ(ReadLine(0, "Say: "), text.substr(0, 139) + "Z");
  EXPECT_EQ(ScreenRow(6).substr(0, 71), text.substr(70, 69) + "Z ");
  EXPECT_EQ(ScreenRow(7).substr(0, 10), std::string(10, ' '));
}

// With a length limit the text is kept whole; without one (the chat) only
// what the screen still shows: a word longer than its line puts its further
// characters into column 80, each over the one before, and the lines that
// scrolled away are gone.
TEST_F(InputTest, WordLongerThanTheLineStaysInColumn80) {
  const std::string word(85, 'w');
  for (int limit : {100, 0}) {
    SCOPED_TRACE(limit);
    output.cursorRow = 5;
    output.cursorColumn = 1;
    host.CallerTypes(word + "x");
    host.Then([&] {
      EXPECT_EQ(output.cursorRow, 5);
      EXPECT_EQ(output.cursorColumn, 80);
      EXPECT_EQ(ScreenRow(5), std::string(79, 'w') + "x");
      EXPECT_EQ(ScreenRow(6), std::string(80, ' '));
      host.line->incoming += "\b\bz\r";
    });
    EXPECT_EQ(ReadLine(limit), limit > 0 ? word.substr(0, 84) + "z" : std::string(78, 'w') + "z");
  }
}

TEST_F(InputTest, InputOfMoreThanTwentyScreenLinesKeepsWhatTheScreenShows) {
  std::string text;
  for (int word = 0; text.size() < 30 * 80; ++word) text += "word" + std::to_string(word) + " ";
  for (int limit : {static_cast<int>(text.size()) + 1, 0}) {
    SCOPED_TRACE(limit);
    output.cursorRow = 1;
    std::string topRow;
    host.CallerTypes(text);
    host.Then([&] {
      topRow = ScreenRow(1);
      host.line->incoming += "\r";
    });
    const std::string kept = ReadLine(limit);
    if (limit > 0) {
      EXPECT_EQ(kept, text);
    } else {
      // The last 23 lines: the top row showed where they begin.
      EXPECT_TRUE(text.ends_with(kept));
      EXPECT_GT(kept.size(), 22u * 70);
      EXPECT_LE(kept.size(), 23u * 80);
      EXPECT_EQ(topRow.substr(0, 30), kept.substr(0, 30));
    }
  }
}

TEST_F(InputTest, SilentInputShowsNothingEvenAtTheLineEnd) {
  output.cursorRow = 5;
  host.CallerTypes("a b c\r");
  GetInput({.maxLength = 80, .echoFg = kYellow, .prompt = "12345", .promptFg = kLightCyan, .row = 5,
            .column = 76});
  EXPECT_EQ(input.lastInput, "a b c");
  EXPECT_EQ(ScreenRow(6), std::string(80, ' '));
  EXPECT_EQ(SentToCaller().find("a b"), std::string::npos);
}

TEST_F(InputTest, SilentBackspaceLeavesBothScreensAlone) {
  output.cursorRow = 5;
  host.CallerTypes("ab\b\b\bc\r");
  GetInput({.maxLength = 80, .echoFg = kYellow, .prompt = "Press ENTER", .promptFg = kLightCyan,
            .row = 5, .column = 1});
  EXPECT_EQ(input.lastInput, "c");
  EXPECT_EQ(ScreenRow(5).substr(0, 12), "Press ENTER ");
  EXPECT_FALSE(Sent("\b"));
}

// Nothing can change before the refresh at 10:00:30: one wait, and none
// while the bytes that came are still unread.
TEST_F(InputTest, WaitsUntilInputComesAndNotWhileItIsUnread) {
  host.After(10, [&] { host.line->incoming += "abc\r"; });
  EXPECT_EQ(ReadLine(), "abc");
  EXPECT_DOUBLE_EQ(SecondsPassed(), 10);
  // One wait of 30 seconds, cut short at 10; a second entry would be a wait with b, c or Enter
  // unread.
  EXPECT_EQ(host.waitedFor, std::vector<int>{30000});
}

// A dropped byte must not pass for an empty line: a NUL reads as 0, the same as nothing received.
// The count 4 keeps the NUL in the string.
TEST_F(InputTest, BytesThrownAwayDoNotMakeThePassWait) {
  struct Case {
    int16_t useFossil;
    std::string typed;
    std::string expected;
  } cases[] = {
      {1, "*7*8\r", "78"},
      {0, std::string("7\0" "8\r", 4), "78"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.useFossil);
    doorCore.useFossil = c.useFossil;
    long long before = host.clock.Elapsed();
    host.CallerTypes(c.typed);
    EXPECT_EQ(ReadLine(), c.expected);
    // The rest was already received: no wait for the next second.
    EXPECT_EQ(host.clock.Elapsed(), before);
  }
}

TEST_F(InputTest, StatusLineIsRecomputedEveryThirtySeconds) {
  host.clock.Set(2026, 12, 21, 10, 0, 5);
  // Minus ten adds ten minutes, from 60 to 70. The refresh falls on 10:00:30, 25 seconds in, so
  // the checks at 24 and 26 seconds lie on either side of it.
  door.timeAdjust = -10;  // changed behind the status line's back
  host.After(24, [&] { EXPECT_EQ(door.minutesLeft, 60); });
  host.After(26, [&] {
    EXPECT_EQ(door.minutesLeft, 70);
    host.line->incoming += "\r";
  });
  ReadLine();
  EXPECT_EQ(door.minutesLeft, 70);
}

// A wait for time to pass is a wait at a prompt: what the caller types is
// thrown away (but counts for the idle time), the sysop's keys are served,
// and the status line is refreshed at 10:00:30 as at any prompt.
TEST_F(InputTest, WaitDiscardingInputServesEveryPassForItsTime) {
  host.clock.Set(2026, 12, 21, 10, 0, 5);
  host.After(3, [&] { host.line->incoming += "ab\r"; });
  host.After(4, [&] { host.console.keys.push_back(ExtendedKey(kUp)); });
  host.After(10, [&] {
    EXPECT_EQ(door.minutesLeft, 65);  // the sysop's five minutes
    door.timeAdjust -= 10;            // changed behind the status line's back
  });
  host.After(24, [&] { EXPECT_EQ(door.minutesLeft, 65); });
  WaitDiscardingInput(40000);
  EXPECT_DOUBLE_EQ(SecondsPassed(), 40);
  EXPECT_EQ(door.minutesLeft, 75);
  EXPECT_EQ(input.lastKeySecond, 10 * 3600 + 9);
  EXPECT_EQ(SerialPort::CharAvailable(), 0);
  EXPECT_FALSE(Sent("ab"));
}

TEST_F(InputTest, CarrierLossDuringInputEndsWithoutFarewell) {
  host.CallerTypes("ab");
  host.CallerHangsUp();
  EXPECT_EQ(RunUntilEnd([&] { ReadLine(); }), 0);
  EXPECT_NE(ScreenRow(10).find("Carrier lost ... Loading Test BBS"), std::string::npos);
  EXPECT_EQ(ScreenRow(10).find("Carrier lost"), 19u);
  // The line is dead, so a farewell would show on the sysop's screen only.
  EXPECT_FALSE(OnScreen("Thank you")) << ScreenRow(2);
  EXPECT_FALSE(SerialPort::IsOpen());
}

TEST_F(InputTest, CarrierEventRaisedDuringOutputIsTakenAtTheNextPass) {
  host.line->carrier = false;
  DisplayText("Hello", {.foreground = kWhite, .row = 1, .column = 1});
  host.line->carrier = true;  // the modem reports it again, the event stays
  host.CallerTypes("x\r");
  EXPECT_EQ(RunUntilEnd([&] { ReadLine(); }), 0);
  EXPECT_NE(ScreenRow(10).find("Carrier lost"), std::string::npos);
  EXPECT_FALSE(Sent("x"));
}

TEST_F(InputTest, HangupSignalEndsALocalRunAsCarrierLoss) {
  // A closed port reports no carrier loss, so the end has to come from the signal.
  SerialPort::Close();
  door.localMode = 1;
  DoorSignals signals;
  host.Then([] { std::raise(SIGHUP); });
  EXPECT_EQ(RunUntilEnd([&] { ReadLine(); }), 0);
  EXPECT_NE(ScreenRow(10).find("Carrier lost"), std::string::npos);
  ClearHangupSignal();
}

TEST_F(InputTest, KeyCodeCombinesBothCharacters) {
  EXPECT_EQ(KeyCode("A"), 65);
  EXPECT_EQ(KeyCode(ExtendedKey(kF10)), 0x4400);
  EXPECT_EQ(input.lastKeyCode, 0x4400);
  EXPECT_EQ(KeyCode(std::string("\xe0\x48", 2)), 0xE0 + 256 * 0x48);
  EXPECT_EQ(KeyCode(""), 0);
}

}  // namespace
