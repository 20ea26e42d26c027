// The input routine's state kept across calls.
#pragma once

#include <cstdint>
#include <string>

struct InputState {
  std::string lastInput;        // text of the last GetInput
  int32_t lastKeySecond = 0;    // SecondsOfDay of the last key or of the input's start
  int32_t lastKeyCode = 0;      // first character code + 256 x second character code
  int16_t skipInputNewline = 0; // one-shot: the next return ends no line
  int16_t chatActive = 0;       // 1 while the sysop chat runs
};

extern InputState input;
