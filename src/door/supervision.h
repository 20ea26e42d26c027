#pragma once

#include <cstdint>

// Keyboard time-out, time limit and the port resets of long silences.
void CheckTime(int32_t& lastKeySecond);
// Whether CheckTime would do anything at second `second` of the day (set
// the time mark, end the door, reset the port), for the input wait.
bool CheckTimeActsAt(int32_t second, int32_t lastKeySecond);
[[noreturn]] void CarrierLost();
// The time of day in seconds after midnight as the clock's steady face
// counts it: the calendar's when the door started, and on from there.
int32_t SecondsOfDay();
