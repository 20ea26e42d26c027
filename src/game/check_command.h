// What ppick --check CONFIG finds for the sysop: what a call started with
// this command line would get and every problem that would stop it, read
// as the call would read it, on whatever host is installed. Nothing on
// disk changes and nothing is logged.
#pragma once

#include <string>

#include "door/call_check.h"

// The door's start and the game's files as a call would find them.
void CheckCall(const std::string& commandTail, CallCheck& check);
// The findings as printed, one a line, and the verdict.
std::string CheckReport(const std::string& commandTail, const CallCheck& check);
