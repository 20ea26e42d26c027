// Code page 437, the PC's character set, against Unicode: for drawing the
// screen model on a UTF-8 terminal and for reading non-ASCII keys.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The character the PC shows for `code`, symbols for 1-31 and 127 included
// (0 shows as a blank).
char32_t Cp437ToUnicode(uint8_t code);

// Appends the character the PC shows for `code` as UTF-8.
void AppendCp437AsUtf8(std::string& out, uint8_t code);

// The CP437 code of a typed character: ASCII as itself, others by the
// table (128-255). False when code page 437 has no such character.
bool UnicodeToCp437(char32_t character, uint8_t& code);

// The UTF-8 character at the start of `bytes`, whose first byte is 128 or
// above, as CP437: `length` is how many bytes it takes (0 while the bytes
// end before it does), `code` its code from 128 up, or -1 for broken UTF-8
// and for a character the PC lacks.
struct Utf8AsCp437 {
  size_t length;
  int code;
};
Utf8AsCp437 ReadUtf8AsCp437(std::string_view bytes);
