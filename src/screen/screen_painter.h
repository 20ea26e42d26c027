// Draws the screen model on an ANSI terminal of any size by differences:
// it keeps a copy of what the terminal shows and gives the bytes that
// bring it up to date, CP437 as UTF-8, PC attributes as SGR.
//
// The model's two status rows (24 and 25) are the terminal's last two
// rows; the text area above them starts at the top left and is cut at the
// right where the terminal is narrower than 80 columns. On a terminal of
// fewer than 25 rows the text area is seen through a view of the rows that
// fit, which follows the cursor: it moves down when the cursor goes below
// it and up when the cursor goes above it, and shows the text area from its
// top after a resize and while the cursor is on a status row.
#pragma once

#include <cstdint>
#include <string>

#include "screen/screen_model.h"

struct TerminalSize {
  int rows = ScreenModel::kRows;
  int columns = ScreenModel::kColumns;
  bool operator==(const TerminalSize&) const = default;
};

class ScreenPainter {
 public:
  // The bytes to send to a terminal of `size`; empty when it already shows
  // `screen`. A size other than the last one repaints everything.
  std::string Update(const ScreenModel& screen, TerminalSize size);
  // The terminal's contents are unknown: the next update draws everything.
  void Invalidate() { valid_ = false; }

 private:
  bool valid_ = false;
  TerminalSize size_;
  int viewTop_ = 1;  // the model row shown on the terminal's first row
  uint64_t generation_ = 0;
  int bells_ = 0;
  ScreenCell shown_[ScreenModel::kRows][ScreenModel::kColumns];
};
