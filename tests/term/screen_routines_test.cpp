#include "term/screen_routines.h"

#include <functional>

#include "screen/font8x8.h"
#include "screen/pc_constants.h"
#include "support/terminal_emulator.h"
#include "term/display.h"
#include "term_fixture.h"

namespace {

std::string Repeat(unsigned char c, int count) { return std::string(count, static_cast<char>(c)); }
std::string Char(unsigned char c) { return std::string(1, static_cast<char>(c)); }

class DrawBoxTest : public TermTest {
 protected:
  void Draw(const std::string& title) {
    DrawBox({.top = 12, .left = 10, .bottom = 18, .right = 70, .style = 1, .frameFg = kLightGreen,
             .frameBg = kBlue, .fillBg = kBlue, .fillChar = 32, .title = title, .titleFg = kWhite,
             .titleBg = kBlue});
  }
};

TEST_F(DrawBoxTest, TitleCentredInTheTopLine) {
  struct Case {
    const char* title;
    int leftRun, rightRun;
  } cases[] = {{"Eleven Char", 22, 22}, {"Twelve Chars", 21, 22}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    const std::string title = c.title;
    Draw(title);
    const std::string top = Char(218) + Repeat(196, c.leftRun) + Char(180) + " " + title + " " +
                            Char(195) + Repeat(196, c.rightRun) + Char(191);
    ASSERT_EQ(top.size(), 61u);
    EXPECT_EQ(ScreenRow(12).substr(9, 61), top);
    EXPECT_EQ(ScreenRow(12)[8], ' ');
    EXPECT_EQ(ScreenRow(12)[70], ' ');
    EXPECT_EQ(ScreenAttribute(12, 10), 0x1A);
    EXPECT_EQ(ScreenAttribute(12, 10 + c.leftRun + 2), 0x1F);  // blank before the title
    EXPECT_EQ(ScreenAttribute(12, 70), 0x1A);
  }
}

TEST_F(DrawBoxTest, PiecesReachTheCallerAtTheirPlaces) {
  Draw("Eleven Char");
  const std::string start = Esc("$[12;10f$[1;32;44m") + Char(218) + Repeat(196, 22) + Char(180) +
                            Esc("$[0m$[12;34f$[1;37;44m Eleven Char $[0m$[12;47f$[1;32;44m") +
                            Char(195);
  EXPECT_EQ(Sent().substr(0, start.size()), start);
  const std::string fillRow = Esc("$[13;11f$[0;30;44m") + std::string(59, ' ') + Esc("$[0m");
  EXPECT_NE(Sent().find(fillRow), std::string::npos);
  ExpectCallerSeesTheSysopsScreen();
}

TEST_F(DrawBoxTest, SidesFillAndBottom) {
  Draw("");
  EXPECT_EQ(ScreenRow(12).substr(9, 61), Char(218) + Repeat(196, 59) + Char(191));
  for (int row = 13; row <= 17; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(ScreenRow(row).substr(9, 61), Char(179) + std::string(59, ' ') + Char(179));
    EXPECT_EQ(ScreenAttribute(row, 40), 0x10);
  }
  EXPECT_EQ(ScreenRow(18).substr(9, 61), Char(192) + Repeat(196, 59) + Char(217));
  EXPECT_EQ(host.screen.Attribute(), 0x10);
  EXPECT_EQ(output.cursorRow, 18);
  EXPECT_EQ(output.cursorColumn, 71);
}

// The win and lose boxes are filled with character 0: it goes out as
// blanks, so that a terminal of either rules paints every row inside.
TEST_F(DrawBoxTest, FillOfCharacterZeroIsBlanksOnBothScreens) {
  DrawBox({.top = 12, .left = 10, .bottom = 18, .right = 70, .style = 1, .frameFg = kLightGreen,
           .frameBg = kBlue, .fillBg = kBlue, .fillChar = 0, .title = "Try Again For:",
           .titleFg = kWhite, .titleBg = kBlue});
  EXPECT_EQ(Sent().find('\0'), std::string::npos);
  for (TerminalRules rules : kBothRules) {
    SCOPED_TRACE(RulesName(rules));
    TerminalEmulator caller = TerminalEmulator::Rendered(rules, Sent());
    for (int row = 13; row <= 17; ++row)
      for (int column = 11; column <= 69; ++column) {
        EXPECT_EQ(caller.At(row, column).character, ' ') << row << "," << column;
        EXPECT_EQ(caller.At(row, column).attribute & 0x70, 0x10) << row << "," << column;
        EXPECT_EQ(host.screen.At(row, column).character, ' ');
        EXPECT_EQ(ScreenAttribute(row, column), 0x10);
      }
  }
  ExpectCallerSeesTheSysopsScreen();
}

TEST_F(DrawBoxTest, TitleOfWidthLessThreeIsDropped) {
  const std::string fits(55, 'T'), tooLong(56, 'T');
  Draw(fits);
  EXPECT_EQ(ScreenRow(12).substr(9, 61),
            Char(218) + Char(180) + " " + fits + " " + Char(195) + Char(191));
  Draw(tooLong);
  EXPECT_EQ(ScreenRow(12).substr(9, 61), Char(218) + Repeat(196, 59) + Char(191));
}

TEST_F(DrawBoxTest, WithoutFillTheInsideIsLeftAlone) {
  for (int column = 1; column <= 80; ++column) host.screen.PutCell(3, column, 'x', 0x07);
  DrawBox({.top = 2, .left = 2, .bottom = 4, .right = 8, .style = 2, .frameFg = kYellow});
  EXPECT_EQ(ScreenRow(2).substr(1, 7), Char(201) + Repeat(205, 5) + Char(187));
  EXPECT_EQ(ScreenRow(3).substr(0, 9), "x" + Char(186) + "xxxxx" + Char(186) + "x");
  EXPECT_EQ(ScreenRow(4).substr(1, 7), Char(200) + Repeat(205, 5) + Char(188));
}

TEST_F(DrawBoxTest, UnknownStyleDrawsBlanksInFrameColours) {
  DrawBox({.top = 2, .left = 2, .bottom = 4, .right = 8, .style = 7, .frameFg = kLightGreen,
           .frameBg = kBlue});
  for (int row = 2; row <= 4; row += 2) {
    EXPECT_EQ(ScreenRow(row).substr(1, 7), std::string(7, ' '));
    EXPECT_EQ(ScreenAttribute(row, 5), 0x1A);
  }
  EXPECT_EQ(ScreenAttribute(3, 2), 0x1A);
  EXPECT_EQ(ScreenAttribute(3, 8), 0x1A);
}

TEST_F(DrawBoxTest, CornersTheWrongWayRoundOrOffTheScreenStillDraw) {
  // Right of left: no inside, the title dropped, the corners side by side.
  DrawBox({.top = 5, .left = 20, .bottom = 7, .right = 10, .style = 1, .frameFg = kLightGreen,
           .fillFg = kLightGreen, .fillChar = 'x', .title = "Title", .titleFg = kWhite});
  EXPECT_EQ(ScreenRow(5).substr(19, 3), Char(218) + Char(191) + " ");
  EXPECT_EQ(ScreenRow(6)[9], static_cast<char>(179));
  EXPECT_EQ(ScreenRow(7).substr(19, 2), Char(192) + Char(217));

  // Past the edges: pieces land on rows 1 to 23, the column stops at 80.
  ForgetSent();
  DrawBox({.top = -2, .left = 75, .bottom = 40, .right = 200, .style = 2, .frameFg = kLightGreen});
  EXPECT_EQ(Sent().substr(0, 18), Esc("$[1;75f$[1;32;40m") + Char(201));
  EXPECT_NE(Sent().find(Esc("$[23;80f$[1;32;40m") + Char(186)), std::string::npos);
  EXPECT_EQ(output.cursorRow, 23);
  EXPECT_EQ(output.cursorColumn, 80);
}

class ClearLineTest : public TermTest {
 protected:
  void SetUp() override {
    TermTest::SetUp();
    DisplayText("keep", {.foreground = kLightGrey, .row = 22, .column = 1});
    DisplayText("0123456789", {.foreground = kLightGrey, .row = 23, .column = 1});
    DisplayText("abcdefghij", {.foreground = kLightGrey, .row = 5, .column = 1});
    DisplayText("here", {.foreground = kLightGrey, .row = 10, .column = 30});
    ForgetSent();
  }

  // Both cursors still just after "here".
  void ExpectPositionKept() {
    EXPECT_EQ(output.cursorRow, 10);
    EXPECT_EQ(output.cursorColumn, 34);
    EXPECT_EQ(host.screen.CursorRow(), 10);
    EXPECT_EQ(host.screen.CursorColumn(), 34);
  }
};

TEST_F(ClearLineTest, OutsideTheTextScreenNothingHappens) {
  const std::function<void()> calls[] = {
      [] { ClearToLineEnd(24, 1, kBlack); }, [] { ClearToLineEnd(0, 5, kBlack); },
      [] { ClearToLineEnd(5, 81, kBlack); }, [] { ClearToLineEnd(5, 0, kBlack); },
      [] { ClearSpan(5, 75, 6, kBlack); },   [] { ClearSpan(24, 1, 1, kBlack); },
      [] { ClearSpan(5, 81, 0, kBlack); },   [] { ClearSpan(5, 3, -1, kBlack); },
  };
  for (const auto& call : calls) {
    call();
    EXPECT_EQ(Sent(), "");
    EXPECT_EQ(ScreenRow(5).substr(0, 10), "abcdefghij");
    ExpectPositionKept();
  }
}

TEST_F(ClearLineTest, ClearToLineEndOnRow23KeepsTheScreenAbove) {
  ClearToLineEnd(23, 5, kBlue);
  EXPECT_EQ(Sent(), Esc("$[23;5f$[0;30;40m$[0m$[1;37;44m$[0K$[23;5f$[0;30;40m$[0m"));
  EXPECT_EQ(output.cursorRow, 23);
  EXPECT_EQ(output.cursorColumn, 5);
  EXPECT_EQ(ScreenRow(22).substr(0, 4), "keep");
  EXPECT_EQ(ScreenRow(23), "0123" + std::string(76, ' '));
  EXPECT_EQ((ScreenAttribute(23, 5) >> 4) & 7, 1);
  EXPECT_EQ(host.screen.CursorRow(), 23);
  EXPECT_EQ(host.screen.CursorColumn(), 5);
}

TEST_F(ClearLineTest, ClearToLineEndGoesToAnyCaller) {
  door.ansiDetected = 0;
  ClearToLineEnd(23, 5, kBlack);
  EXPECT_EQ(Sent(), Esc("$[1;37;40m$[0K"));
}

TEST_F(ClearLineTest, LocalRunKeepsTheOutputPosition) {
  door.localMode = 1;
  ClearToLineEnd(5, 4, kBlack);
  EXPECT_EQ(Sent(), "");
  EXPECT_EQ(ScreenRow(5).substr(0, 10), "abc       ");
  ExpectPositionKept();
}

TEST_F(ClearLineTest, ClearSpanBlanksExactlyTheSpan) {
  ClearSpan(5, 3, 4, kBlue);
  EXPECT_EQ(Sent(), Esc("$[5;3f$[0;30;40m$[0m$[1;37;44m    $[5;3f$[0;30;40m$[0m"));
  EXPECT_EQ(ScreenRow(5).substr(0, 10), "ab    ghij");
  EXPECT_EQ((ScreenAttribute(5, 6) >> 4) & 7, 1);
  EXPECT_EQ((ScreenAttribute(5, 7) >> 4) & 7, 0);

  ForgetSent();
  ClearSpan(23, 75, 5, kBlack);  // the last span allowed ends at column 79
  EXPECT_NE(Sent(), "");
  EXPECT_EQ(ScreenRow(22).substr(0, 4), "keep");
}

class LocalVideoTest : public TermTest {};

TEST_F(LocalVideoTest, SaveScreenCopiesCellsRowByRow) {
  host.screen.PutCell(1, 1, 'A', 0x1E);
  host.screen.PutCell(2, 1, 'B', 0x07);
  host.screen.PutCell(25, 80, 'Z', 0x4F);
  uint16_t cells[2000] = {};
  SaveScreen(cells, 0, 1);
  EXPECT_EQ(cells[0], 0x1E41);
  EXPECT_EQ(cells[80], 0x0742);
  EXPECT_EQ(cells[1999], 0x4F5A);
}

TEST_F(LocalVideoTest, BigTextDrawsGlyphsSideBySideOnTheLocalScreenOnly) {
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column) host.screen.PutCell(row, column, '.', 0x07);
  const std::string text = "ERROR!";
  BigText(text, "", 8, 20, 207);

  int filled = 0, filledInLast = 0;
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      bool set = false;
      if (row >= 8 && row < 16 && column >= 20 && column < 68) {
        const int offset = column - 20;
        set = FontGlyph(text[offset / 8])[row - 8] & (0x80 >> (offset % 8));
      }
      const ScreenCell& cell = host.screen.At(row, column);
      ASSERT_EQ(cell.character, set ? 219 : '.') << row << "," << column;
      ASSERT_EQ(cell.attribute, set ? 207 : 0x07) << row << "," << column;
      filled += set;
      filledInLast += set && column >= 60;
    }
  }
  EXPECT_GT(filled, 48);
  EXPECT_GT(filledInLast, 0);
  EXPECT_EQ(Sent(), "");
}

TEST_F(LocalVideoTest, BigTextUsesTheFillCharacterAndStopsAtTheScreenEdge) {
  BigText("MW", "#x", 20, 75, 0x0E);
  int filled = 0;
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column) {
      const ScreenCell& cell = host.screen.At(row, column);
      if (cell.character == '#') {
        ++filled;
        EXPECT_GE(row, 20);
        EXPECT_GE(column, 75);
        EXPECT_EQ(cell.attribute, 0x0E);
      } else {
        EXPECT_EQ(cell.character, ' ');
      }
    }
  EXPECT_GT(filled, 0);
}

TEST_F(LocalVideoTest, LocalBackspaceBlanksTheCellBefore) {
  struct Case {
    int row, column, blankRow, blankColumn;
  } cases[] = {{5, 10, 5, 9}, {5, 1, 4, 80}, {1, 1, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row * 100 + c.column);
    host.screen.PutCell(c.blankRow, c.blankColumn, 'x', 0x07);
    host.screen.SetCursor(c.row, c.column);
    int row = 0, column = 0;
    LocalBackspace(row, column);
    EXPECT_EQ(row, c.blankRow);
    EXPECT_EQ(column, c.blankColumn);
    EXPECT_EQ(host.screen.At(c.blankRow, c.blankColumn).character, ' ');
  }
  EXPECT_EQ(host.screen.CursorRow(), 1);
  EXPECT_EQ(host.screen.CursorColumn(), 2);
  EXPECT_EQ(Sent(), "");
}

TEST(AttributeTest, ColourPairsAndAttributeBytes) {
  struct Case {
    int foreground, background, attribute;
  } cases[] = {{31, 4, 207}, {7, 0, 7}, {14, 1, 30}, {18, 1, 146}, {0, 7, 112}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attribute);
    int attribute = -1;
    MakeAttribute(c.foreground, c.background, attribute);
    EXPECT_EQ(attribute, c.attribute);
    int foreground = -1, background = -1;
    SplitAttribute(foreground, background, c.attribute);
    EXPECT_EQ(foreground, c.foreground);
    EXPECT_EQ(background, c.background);
  }
}

}  // namespace
