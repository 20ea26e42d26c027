#pragma once

#include <cstdint>
#include <string>

// GetInput's parameters by name; what a call leaves out is 0 or empty:
// GetInput({.maxLength = 3, .echoFg = kWhite, .returnWhenFull = 1, .echo = 1}).
struct InputOptions {
  int maxLength = 0;       // most characters, the wrapped lines counted; 0 no limit
  int echoFg = 0;          // colours of the echo
  int echoBg = 0;
  int returnWhenFull = 0;  // 1: returns once maxLength are in; 0: a bell, and ENTER ends
  std::string prompt{};    // shown with colour codes at row, column first
  int promptFg = 0;
  int promptBg = 0;
  int row = 0;             // 0 keeps the output position
  int column = 0;
  int echo = 0;            // 1: typed characters are shown; 0: collected silently
};

// Waits for a key or a line from either keyboard; the text is left in
// input.lastInput. Serves the sysop keys and the housekeeping meanwhile.
void GetInput(const InputOptions& options);
// Waits as GetInput does, for `milliseconds` at most: every pass runs the
// timed steps (carrier, time limit, keyboard time-out, port resets, status
// line) and serves the sysop's keys. What the caller types is thrown away,
// but counts as a key for the idle time.
void WaitDiscardingInput(int milliseconds);
// Code of a one- or two-character key; also sets input.lastKeyCode.
int32_t KeyCode(const std::string& key);
