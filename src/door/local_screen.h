// Writes of the door core to the sysop's screen only, never to the caller,
// whatever the local display toggle says.
#pragma once

#include <cstdint>
#include <string>

#include "screen/pc_constants.h"

// `text` in `attribute` from (row, column), cut at column 80; returns the
// column after the text.
int WriteLocalAt(int row, int column, const std::string& text, uint8_t attribute);
// Text through the console device at the local cursor, as the door prints
// its messages: line ends scroll the text area.
void PrintLocal(const std::string& text);

// A number as the door prints it: a sign position (blank when not
// negative), the digits and one blank behind.
std::string PrintedNumber(int32_t value);

// The local text area cleared in light grey on black.
void ClearLocalScreen();
// The text rows of the local screen made what the caller's terminal shows
// (the local display coming back on); in a local run, with no caller,
// they are left as they are.
void ShowCallerScreenLocally();
