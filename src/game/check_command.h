// ppick --check CONFIG: for the sysop, what a call started with this
// command line would get and every problem that would stop it, read as
// the call would read it. Nothing on disk changes and nothing is logged.
#pragma once

#include <string>
#include <vector>

#include "door/call_check.h"

// The door's start and the game's files as a call would find them.
void CheckCall(const std::string& commandTail, CallCheck& check);
// The findings as printed, one a line, and the verdict.
std::string CheckReport(const std::string& commandTail, const CallCheck& check);
// The command: the operands as the command line, the report on standard
// output; exit code 0 when a call would start, 1 when not, 2 without a
// command line.
int RunCheckCommand(const std::vector<std::string>& operands);
