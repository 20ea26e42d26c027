#pragma once

#include <cstdint>
#include <string>

#include "screen/screen_model.h"

void SysopChat();
void SysopShell();
// Repaints the text rows of a saved screen on both screens.
void RestoreScreen(const uint16_t* savedScreen);

// What a chat or a shell takes away and gives back: the local screen, the
// output position and the interrupted input's text.
struct InterruptedScreen {
  uint16_t cells[ScreenModel::kCells];
  int16_t cursorRow = 1;
  int16_t cursorColumn = 1;
  std::string lastInput;
  int16_t skipInputNewline = 0;
};
// With the local display off the local screen is blank: the caller's
// screen is saved from what was sent to it instead.
void SaveInterruptedScreen(InterruptedScreen& saved, bool localDisplayOn);
// Repaints the saved screen and puts the caller's cursor and the input back.
void ResumeInterruptedScreen(const InterruptedScreen& saved);
