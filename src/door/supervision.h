#pragma once

#include <cstdint>

// Keyboard time-out, time limit and the port resets of long silences.
void CheckTime(int32_t& lastKeySecond);
[[noreturn]] void CarrierLost();
int32_t SecondsOfDay();
