// Draws the screen model on an ANSI terminal of any size by differences:
// it keeps a copy of what the terminal shows and gives the bytes that
// bring it up to date, CP437 as UTF-8, PC attributes as SGR.
//
// The model's two status rows (24 and 25) are the terminal's last two
// rows; the text area above them starts at the top left and is cut at the
// bottom and the right where the terminal is smaller than 80 x 25.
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
  uint64_t generation_ = 0;
  int bells_ = 0;
  ScreenCell shown_[ScreenModel::kRows][ScreenModel::kColumns];
};
