#pragma once

#include <string>

class SysopConsole;

// Runs the sysop's shell on the sysop's terminal, the console handed over
// and taken back. False, with the reason, when there is no terminal or the
// shell could not be started.
bool RunSysopShell(SysopConsole& console, std::string& why);
