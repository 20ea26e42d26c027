// The sysop's keys on the local keyboard, served by the input routine.
#pragma once

#include <cstdint>

// Acts on a local key by its code; true when the key ends the input
// (Escape in a chat).
bool ServeSysopKey(int32_t keyCode);
// The caller's minutes left move by `minutes` (given when positive, taken
// when negative), never below none nor past the most their field holds,
// and the status line shows them.
void ChangeMinutesLeft(int minutes);
// F9: the local display off, or back on with the caller's screen and a
// fresh status line.
void ToggleLocalDisplay();
