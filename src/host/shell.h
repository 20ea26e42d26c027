#pragma once

#include <string>

// Runs COMSPEC, else SHELL, else /bin/sh on the door's terminal and waits
// for it. False, with the reason, when it could not be started.
bool RunShellProgram(std::string& why);
