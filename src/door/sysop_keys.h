// The sysop's keys on the local keyboard, served by the input routine.
#pragma once

#include <cstdint>

// Acts on a local key by its code; true when the key ends the input
// (Escape in a chat).
bool ServeSysopKey(int32_t keyCode);
// F9: the local display off, or back on with the caller's screen and a
// fresh status line.
void ToggleLocalDisplay();
