// The door's own 8 x 8 character patterns for codes 0 to 127: 8 bytes a
// character, top row first, most significant bit leftmost.
#pragma once

#include <cstdint>

// The eight rows of `code`; codes above 127 have no pattern (all clear).
const uint8_t* FontGlyph(unsigned char code);
