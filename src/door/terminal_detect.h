#pragma once

// Asks the caller's terminal for its cursor position; sets ansiDetected.
void DetectTerminal();
