#include "host/screen_painter.h"

#include <gtest/gtest.h>

#include <string>

#include "host/cp437.h"

namespace {

// Plays painter output on a model standing for the sysop's terminal:
// UTF-8 characters go back to their CP437 codes, sequences are interpreted.
void PlayOnTerminal(ScreenModel& terminal, const std::string& bytes) {
  for (size_t i = 0; i < bytes.size();) {
    unsigned char first = bytes[i];
    if (first < 0x80) {
      terminal.WriteConsole(bytes.substr(i++, 1));
      continue;
    }
    size_t length = first >= 0xe0 ? 3 : 2;
    std::string character = bytes.substr(i, length);
    i += length;
    for (int code = 255; code >= 1; --code) {
      std::string utf8;
      AppendCp437AsUtf8(utf8, code);
      if (utf8 == character) {
        terminal.WriteConsole(std::string(1, static_cast<char>(code)));
        break;
      }
    }
  }
}

void ExpectSameScreen(const ScreenModel& terminal, const ScreenModel& model) {
  uint16_t shown[ScreenModel::kCells], wanted[ScreenModel::kCells];
  terminal.ReadAll(shown);
  model.ReadAll(wanted);
  for (int i = 0; i < ScreenModel::kCells; ++i)
    ASSERT_EQ(shown[i], wanted[i]) << "row " << i / 80 + 1 << " column " << i % 80 + 1;
  EXPECT_EQ(terminal.CursorRow(), model.CursorRow());
  EXPECT_EQ(terminal.CursorColumn(), model.CursorColumn());
}

class PainterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    model.SetTextArea(1, 23);
    model.WriteConsole("\x1b[1;44;33m\x1b[2J\xc9\xcd\xcd\xbb \x03\x10\x7f\x1b[5;70H\x1b[0;5;31mblinking red");
    for (int column = 1; column <= 80; ++column) model.PutCell(24, column, 'a' + column % 26, 0x70);
    model.SetCursor(12, 34);
  }
  ScreenModel model;
  ScreenPainter painter;
};

TEST_F(PainterTest, FirstUpdateDrawsTheWholeScreen) {
  std::string out = painter.Update(model);
  EXPECT_NE(out.find("\x1b[2J"), std::string::npos);
  EXPECT_NE(out.find("\x1b[0;1;33;44m╔══╗ ♥►⌂"), std::string::npos);
  EXPECT_NE(out.find("\x1b[0;5;31;40mblinking r"), std::string::npos);
  EXPECT_TRUE(out.ends_with("\x1b[12;34H\x1b[?25h"));
  ScreenModel terminal;
  PlayOnTerminal(terminal, out);
  ExpectSameScreen(terminal, model);
}

TEST_F(PainterTest, LaterUpdatesSendOnlyTheDifferences) {
  ScreenModel terminal;
  PlayOnTerminal(terminal, painter.Update(model));
  EXPECT_EQ(painter.Update(model), "");  // nothing changed

  model.PutCell(20, 40, 0xdb, 0x0c);
  std::string out = painter.Update(model);
  EXPECT_EQ(out, "\x1b[?25l\x1b[20;40H\x1b[0;1;31;40m█\x1b[12;34H\x1b[?25h");
  PlayOnTerminal(terminal, out);

  model.WriteConsole("\x1b[3;1H\x1b[0mnew text\x1b[10;5H\x1b[K");
  model.SetCursorVisible(false);
  out = painter.Update(model);
  EXPECT_LT(out.size(), 300u);  // a whole screen is over 2000
  EXPECT_FALSE(out.ends_with("\x1b[?25h"));
  PlayOnTerminal(terminal, out);
  ExpectSameScreen(terminal, model);
}

TEST_F(PainterTest, InvalidateRepaintsEverything) {
  std::string first = painter.Update(model);
  painter.Invalidate();
  EXPECT_EQ(painter.Update(model), first);
}

TEST_F(PainterTest, BellsRingOnTheTerminal) {
  painter.Update(model);
  model.WriteConsole("\a");
  EXPECT_NE(painter.Update(model).find('\a'), std::string::npos);
  model.SetCursor(1, 1);
  EXPECT_EQ(painter.Update(model).find('\a'), std::string::npos);
}

}  // namespace
