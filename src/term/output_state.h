// The output state: where the next text goes on both screens.
#pragma once

#include <cstdint>
#include <string>

struct OutputState {
  int16_t cursorRow = 1;     // 1..kLastTextRow, row of the next text
  int16_t cursorColumn = 1;  // 1..80, column of the next text
  int16_t rawEcho = 0;       // one-shot: the next DisplayText resolves no highlight pairs
  void (*afterLocalClear)() = nullptr;  // set by the door: redraws its status rows after a clear
};

extern OutputState output;

inline const std::string ESC = "\x1b";
inline const std::string CRLF = "\r\n";
