#include "screen/screen_painter.h"

#include <algorithm>

#include "screen/cp437.h"
#include "screen/pc_constants.h"

namespace {

constexpr int kStatusRows = 2;
constexpr int kTextRows = ScreenModel::kRows - kStatusRows;

// The first model row of the view of a terminal of `size`, kept from
// `top` unless the cursor is on a text row outside it.
int ViewTop(int top, int cursorRow, TerminalSize size) {
  const int shown = size.rows - kStatusRows;
  if (shown >= kTextRows || shown <= 0 || cursorRow > kTextRows) return 1;
  top = std::min(top, kTextRows - shown + 1);  // the terminal may have grown
  if (cursorRow < top) return cursorRow;
  if (cursorRow >= top + shown) return cursorRow - shown + 1;
  return top;
}

// The terminal row that shows model row `row`; 0 when none does.
int TerminalRow(int row, TerminalSize size, int top) {
  const int fromBottom = ScreenModel::kRows - row;
  if (fromBottom < kStatusRows) return std::max(size.rows - fromBottom, 0);
  const int shownRow = row - top + 1;
  return shownRow >= 1 && shownRow <= size.rows - kStatusRows ? shownRow : 0;
}

void AppendCursorPosition(std::string& out, int row, int column) {
  out += "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

void AppendAttribute(std::string& out, uint8_t attribute) {
  out += "\x1b[0;";
  if (attribute & kBrightBit) out += "1;";
  if (attribute & kBlinkBit) out += "5;";
  out += std::to_string(30 + kAnsiColourOrder[attribute & kColourBits]) + ";" +
         std::to_string(40 + kAnsiColourOrder[attribute >> 4 & kColourBits]) + "m";
}
}  // namespace

std::string ScreenPainter::Update(const ScreenModel& screen, TerminalSize size) {
  if (size != size_) {
    size_ = size;
    valid_ = false;
    viewTop_ = 1;
  }
  if (valid_ && screen.Generation() == generation_) return "";
  const int top = ViewTop(viewTop_, screen.CursorRow(), size);
  const bool viewMoved = top != viewTop_;
  viewTop_ = top;
  std::string out = "\x1b[?25l";
  if (!valid_) out += "\x1b[0m\x1b[2J";
  const int columns = std::min(ScreenModel::kColumns, size.columns);
  int attribute = -1;  // what the terminal draws in; unknown at first
  int row = 0, column = 0;  // where it writes next, on the terminal; 0: unknown
  for (int r = 1; r <= ScreenModel::kRows; ++r) {
    const int terminalRow = TerminalRow(r, size, top);
    if (terminalRow == 0) continue;
    // A moved view shows other model rows on every text row.
    const bool redraw = !valid_ || (viewMoved && r <= kTextRows);
    for (int c = 1; c <= columns; ++c) {
      const ScreenCell& cell = screen.At(r, c);
      ScreenCell& shown = shown_[r - 1][c - 1];
      if (!redraw && cell.character == shown.character && cell.attribute == shown.attribute)
        continue;
      if (terminalRow != row || c != column) AppendCursorPosition(out, terminalRow, c);
      if (cell.attribute != attribute) AppendAttribute(out, cell.attribute);
      AppendCp437AsUtf8(out, cell.character);
      shown = cell;
      attribute = cell.attribute;
      row = terminalRow;
      column = c < size.columns ? c + 1 : 0;  // past the last column a wrap is pending
    }
  }
  if (valid_ && screen.BellCount() != bells_) out += "\a";
  // A cursor on a cell the terminal does not show stays hidden.
  const int cursorRow = TerminalRow(screen.CursorRow(), size, top);
  if (cursorRow != 0 && screen.CursorColumn() <= columns) {
    AppendCursorPosition(out, cursorRow, screen.CursorColumn());
    if (screen.CursorVisible()) out += "\x1b[?25h";
  }
  valid_ = true;
  generation_ = screen.Generation();
  bells_ = screen.BellCount();
  return out;
}
