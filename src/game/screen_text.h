// Texts of the game's screens and the keys typed on them.
#pragma once

#include <string>

// A text centred on its row, followed by a line end.
void showCentred(const std::string& text, int foreground, int background, int row,
                 int colourCodes = 0);
// Whether input.lastInput, in upper case, is that one letter.
bool lastInputIs(char upperLetter);
