// Scaffolding: routines not built yet. Each is removed as it is built;
// the file goes when it is empty.
#include <stdexcept>
#include "host/screen_model.h"
#include "host/font8x8.h"

#define PENDING throw std::logic_error(std::string("not built yet: ") + __func__)

ScreenModel::ScreenModel() {}
void ScreenModel::WriteConsole(std::string_view) { PENDING; }
void ScreenModel::PutCell(int, int, uint8_t, uint8_t) { PENDING; }
void ScreenModel::Teletype(uint8_t) { PENDING; }
void ScreenModel::SetCursor(int, int) { PENDING; }
void ScreenModel::SetCursorVisible(bool) { PENDING; }
void ScreenModel::SetAttribute(uint8_t) { PENDING; }
void ScreenModel::SetTextArea(int, int) { PENDING; }
void ScreenModel::ClearTextArea() { PENDING; }
const ScreenCell& ScreenModel::At(int, int) const { PENDING; }
void ScreenModel::ReadAll(uint16_t*) const { PENDING; }
const uint8_t* FontGlyph(unsigned char) { PENDING; }
