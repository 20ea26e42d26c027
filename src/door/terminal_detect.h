#pragma once

// Asks the caller's terminal for its cursor position; sets ansiDetected.
// Then, where the line's settings leave the caller's character set to it:
// UTF-8 for an ANSI terminal that shows a two-byte UTF-8 character in one
// column, else CP437.
void DetectTerminal();
