/*
 * Feeds short byte strings to the emulator and compares the text and cursor they leave. Tables
 * drive the first tests: one gives each rule set its own expected result, the next runs a single
 * expectation under both. The rest look at attributes, UTF-8 and input cut between feeds, on
 * terminals they set up themselves.
 */
#include "support/terminal_emulator.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// What a terminal shows after some bytes: a text from (row, column) and
// where the cursor stands.
struct Shows {
  int row, column;
  std::string text;
  int cursorRow, cursorColumn;
};

// The length of the expected text sets how many cells are read, so blanks at its end are checked
// too.
void ExpectShows(const TerminalEmulator& terminal, const Shows& shows) {
  EXPECT_EQ(terminal.Text(shows.row, shows.column, static_cast<int>(shows.text.size())), shows.text)
      << "at " << shows.row << "," << shows.column;
  EXPECT_EQ(terminal.CursorRow(), shows.cursorRow);
  EXPECT_EQ(terminal.CursorColumn(), shows.cursorColumn);
}

TEST(TerminalEmulator, TheRuleSetsDifferWhereTerminalsDo) {
  const std::string line(80, '-');
  // In the backspace case ANSI.SYS rules have already wrapped to (2, 1), where both backspaces
  // stay; VT100 rules still stand on column 80 and step back to 78. A write to the last cell
  // scrolls under ANSI.SYS rules, so the z is found on row 23.
  struct Case {
    const char* what;
    std::string bytes;
    Shows ansiSys, vt100;
  } cases[] = {
      {"clear screen", "\x1b[10;10Hab\x1b[2Jx", {1, 1, "x", 1, 2}, {10, 10, "  x", 10, 13}},
      {"form feed", "\x1b[5;5Hab\fx", {5, 5, "  ", 1, 2}, {5, 5, "ab", 6, 8}},
      {"full line, then CR LF", line + "\r\nx", {3, 1, "x", 3, 2}, {2, 1, "x", 2, 2}},
      {"full line, then a character", line + "y", {2, 1, "y", 2, 2}, {2, 1, "y", 2, 2}},
      {"backspaces after the last column",
       "\x1b[1;79Hab\b\bc",
       {2, 1, "c", 2, 2},
       {1, 78, "cab", 1, 79}},
      {"last cell of the screen", "\x1b[24;80Hz", {23, 80, "z", 24, 1}, {24, 80, "z", 24, 80}},
      {"DEL", "a\177b", {1, 1, "a\177b", 1, 4}, {1, 1, "ab ", 1, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      SCOPED_TRACE("ANSI.SYS rules");
      ExpectShows(TerminalEmulator::Rendered(TerminalRules::kAnsiSys, c.bytes), c.ansiSys);
    }
    {
      SCOPED_TRACE("VT100 rules");
      ExpectShows(TerminalEmulator::Rendered(TerminalRules::kVt100, c.bytes), c.vt100);
    }
  }
}

TEST(TerminalEmulator, BothRuleSetsShareTheRest) {
  // The moves go from (10, 10) up 2, right 3, left 1 and down 1, to (9, 12). The string with a NUL
  // gives its length, 6, since the NUL would end it.
  struct Case {
    const char* what;
    std::string bytes;
    Shows shows;
  } cases[] = {
      {"position, clamped", "\x1b[99;99H", {1, 1, " ", 24, 80}},
      {"position defaults", "\x1b[5;9H\x1b[;4Hq", {1, 4, "q", 1, 5}},
      {"moves", "\x1b[10;10H\x1b[2A\x1b[3C\x1b[D\x1b[B", {1, 1, " ", 9, 12}},
      {"save and restore", "\x1b[4;20H\x1b[s\x1b[12;1Hxyz\x1b[u!", {4, 20, "!", 4, 21}},
      {"line end", "abc\r\ndef", {2, 1, "def", 2, 4}},
      {"NUL and other controls unseen", std::string("a\0b\1\16c", 6), {1, 1, "abc", 1, 4}},
      {"private sequences unseen", "\x1b[?25l\x1b[?1049hq", {1, 1, "q", 1, 2}},
      {"a sequence broken by a control", "\x1b[12\rz", {1, 1, "z", 1, 2}},
      {"CP437 from 128 up", "\xc9\xcd\x9b", {1, 1, "\xc9\xcd\x9b", 1, 4}},
      {"tab", "a\tb", {1, 9, "b", 1, 10}},
      {"erase to line end", "abcdef\x1b[1;3H\x1b[K", {1, 1, "ab    ", 1, 3}},
      {"erase the line's start", "abcdef\x1b[1;3H\x1b[1K", {1, 1, "   def", 1, 3}},
      {"scrolls at the bottom", "top\x1b[24;1H\nlast", {1, 1, "   ", 24, 5}},
  };
  for (const Case& c : cases)
    for (TerminalRules rules : kBothRules) {
      SCOPED_TRACE(std::string(c.what) + ", " + RulesName(rules));
      ExpectShows(TerminalEmulator::Rendered(rules, c.bytes), c.shows);
    }
}

TEST(TerminalEmulator, ColoursAsPcAttributes) {
  for (TerminalRules rules : kBothRules) {
    SCOPED_TRACE(RulesName(rules));
    TerminalEmulator terminal(rules);
    // C starts from the reset 0x07: blink gives 0x87, red 0x84, and black leaves the background 0.
    terminal.Feed("\x1b[1;33;44mA\x1b[0mB\x1b[5;31;40mC\x1b[0;30;47m\x1b[2;1H\x1b[K");
    EXPECT_EQ(terminal.At(1, 1).attribute, 0x1e);
    EXPECT_EQ(terminal.At(1, 2).attribute, 0x07);
    EXPECT_EQ(terminal.At(1, 3).attribute, 0x84);
    EXPECT_EQ(terminal.At(2, 80).attribute, 0x70);  // erased in the current colours
  }
}

TEST(TerminalEmulator, AUtf8TerminalShowsCharactersAsTheirCp437Codes) {
  TerminalEmulator terminal(TerminalRules::kVt100, 24, 80, TerminalCharset::kUtf8);
  // The é is cut between the feeds. Then e2 95 wants a third byte but meets x, which gives ?x; ff
  // is no lead byte and the euro sign has no CP437 code, so each shows as ?.
  terminal.Feed("╔═╗ ♥►⌂ \xc3");
  terminal.Feed("\xa9 \xe2\x95x \xff€\x1b[2;1H");
  EXPECT_EQ(terminal.Row(1).substr(0, 15), "\xc9\xcd\xbb \x03\x10\x7f \x82 ?x ??");
  EXPECT_EQ(terminal.CursorRow(), 2);
}

TEST(TerminalEmulator, SequencesSplitAcrossFeedsAndBellsCounted) {
  TerminalEmulator terminal(TerminalRules::kVt100, 43, 132);
  // The pieces join to ESC[40;120H; the bell after it is counted and moves nothing, so x lands on
  // column 120.
  terminal.Feed("\x1b");
  terminal.Feed("[4");
  terminal.Feed("0;120H\a");
  terminal.Feed("x\a");
  EXPECT_EQ(terminal.Text(40, 120, 1), "x");
  EXPECT_EQ(terminal.CursorColumn(), 121);
  EXPECT_EQ(terminal.Bells(), 2);
  EXPECT_EQ(terminal.Rows(), 43);
  EXPECT_EQ(terminal.Columns(), 132);
}

}  // namespace
