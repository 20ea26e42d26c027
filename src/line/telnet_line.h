// Telnet on the caller's line: hosts that hand the door the caller's own
// TCP socket leave telnet live on it.
#pragma once

#include <memory>

#include "line/caller_line.h"

// `line` as the door speaks telnet on it: the door's offers go out at once.
std::unique_ptr<CallerLine> WithTelnet(std::unique_ptr<CallerLine> line);
