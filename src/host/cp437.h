// Code page 437, the PC's character set, against Unicode: for drawing the
// screen model on a UTF-8 terminal and for reading non-ASCII keys.
#pragma once

#include <cstdint>
#include <string>

// The character the PC shows for `code`, symbols for 1-31 and 127 included
// (0 shows as a blank).
char32_t Cp437ToUnicode(uint8_t code);

// Appends the character the PC shows for `code` as UTF-8.
void AppendCp437AsUtf8(std::string& out, uint8_t code);

// The CP437 code of a typed character: ASCII as itself, others by the
// table (128-255). False when code page 437 has no such character.
bool UnicodeToCp437(char32_t character, uint8_t& code);
