// Services of the local screen only: large letters, the local backspace
// and PC attribute bytes.
#include "machine/host.h"
#include "screen/font8x8.h"
#include "screen/pc_constants.h"
#include "term/screen_routines.h"

void BigText(const std::string& text, const std::string& fill, int row, int column,
             int attribute) {
  constexpr int kGlyphSize = 8;
  const uint8_t cell = fill.empty() ? 219 : static_cast<uint8_t>(fill[0]);
  ScreenModel& screen = CurrentHost().screen;
  for (size_t index = 0; index < text.size(); ++index) {
    const uint8_t* glyph = FontGlyph(static_cast<unsigned char>(text[index]));
    const int left = column + kGlyphSize * static_cast<int>(index);
    for (int line = 0; line < kGlyphSize; ++line) {
      for (int bit = 0; bit < kGlyphSize; ++bit) {
        const int r = row + line, c = left + bit;
        const bool onScreen =
            r >= 1 && r <= ScreenModel::kRows && c >= 1 && c <= ScreenModel::kColumns;
        if (onScreen && (glyph[line] & (0x80 >> bit)))
          screen.PutCell(r, c, cell, static_cast<uint8_t>(attribute));
      }
    }
  }
}

void LocalBackspace(int& row, int& column) {
  ScreenModel& screen = CurrentHost().screen;
  row = screen.CursorRow();
  column = screen.CursorColumn();
  if (column > 1) {
    --column;
  } else if (row > 1) {
    --row;
    column = ScreenModel::kColumns;
  }
  screen.SetCursor(row, column);
  screen.Teletype(' ');
}

void MakeAttribute(int foreground, int background, int& attribute) {
  attribute = PcAttribute(foreground, background);
}

void SplitAttribute(int& foreground, int& background, int attribute) {
  foreground = (attribute & kForegroundBits) + ((attribute & kBlinkBit) ? kBlinking : 0);
  background = (attribute & kBackgroundBits) >> 4;
}
