// Numbers read from text as the drop files, the configuration file and
// the game's files have them: blanks skipped, optional sign, digits and a
// decimal part; stop at the first character that cannot continue; no
// number gives 0. Stored as the nearest integer, halves to the even one.
#pragma once

#include <cstdint>
#include <string_view>

double ReadNumber(std::string_view text);
int16_t ReadInt16(std::string_view text);  // saturates at the int16 range
int32_t ReadInt32(std::string_view text);  // saturates at the int32 range

// The minute of the day of an "HH:MM" text: the number of its first two
// characters times 60 plus the number of its last two.
int16_t LogonMinuteFrom(std::string_view logonTime);
