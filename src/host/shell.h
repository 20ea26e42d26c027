#pragma once

#include <string>

class SysopConsole;

// Runs COMSPEC, else SHELL, else /bin/sh on the sysop's terminal, the
// console handed over and taken back. False, with the reason, when it
// could not be started.
bool RunSysopShell(SysopConsole& console, std::string& why);
