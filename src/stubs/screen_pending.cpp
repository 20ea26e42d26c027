// Scaffolding: routines not built yet. Each is removed as it is built;
// the file goes when it is empty.
#include <stdexcept>
#include "host/font8x8.h"

#define PENDING throw std::logic_error(std::string("not built yet: ") + __func__)

const uint8_t* FontGlyph(unsigned char) { PENDING; }
