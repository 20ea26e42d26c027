#pragma once

#include <cstdint>

void SysopChat();
void SysopShell();
// Repaints rows 1 to 23 of a saved screen on both screens.
void RestoreScreen(const uint16_t* savedScreen);
