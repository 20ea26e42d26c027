#pragma once

// Asks the caller's terminal for its cursor position; sets ansiDetected.
// Then sets the caller's character set as DOOR_CHARSET says: CP437, UTF-8,
// or (automatic) UTF-8 for an ANSI terminal that shows a two-byte UTF-8
// character in one column.
void DetectTerminal();
