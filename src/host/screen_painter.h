// Draws the screen model on an ANSI terminal by differences: it keeps a
// copy of what the terminal shows and gives the bytes that bring it up to
// date, CP437 as UTF-8, PC attributes as SGR.
#pragma once

#include <cstdint>
#include <string>

#include "host/screen_model.h"

class ScreenPainter {
 public:
  // The bytes to send; empty when the terminal already shows `screen`.
  std::string Update(const ScreenModel& screen);
  // The terminal's contents are unknown: the next update draws everything.
  void Invalidate() { valid_ = false; }

 private:
  bool valid_ = false;
  uint64_t generation_ = 0;
  int bells_ = 0;
  ScreenCell shown_[ScreenModel::kRows][ScreenModel::kColumns];
};
