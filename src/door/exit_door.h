#pragma once

#include <string>

// Farewell (mode "Y"), drop-file write-back, port closed, program ended.
[[noreturn]] void ExitDoor(const std::string& mode);
