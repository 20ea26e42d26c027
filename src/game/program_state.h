// Every program-wide record at once: the call's, the output's, the input's,
// the door core's and the game's.
#pragma once

// All of them back to their start values, and the caller's line closed, as
// a program starts; for tests and fuzz runs, which run the door many times
// in one process.
void ResetProgramState();
