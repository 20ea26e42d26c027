#pragma once

#include <string>

// Farewell (mode "Y"), drop-file write-back, port closed, program ended.
[[noreturn]] void ExitDoor(const std::string& mode);
// A step ExitDoor takes first, once, however the run comes to it: a record
// the caller's program must leave whichever way the door ends. A failure
// in it goes to the error report like any other.
void SetExitStep(void (*step)());
