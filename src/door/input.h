#pragma once

#include <cstdint>
#include <string>

// Waits for a key or a line from either keyboard; the text is left in
// input.lastInput. Serves the sysop keys and the housekeeping meanwhile.
void GetInput(int maxLength, int echoFg, int echoBg, int returnWhenFull,
              const std::string& prompt, int promptFg, int promptBg, int row, int column,
              int echo);
// Code of a one- or two-character key; also sets input.lastKeyCode.
int32_t KeyCode(const std::string& key);
