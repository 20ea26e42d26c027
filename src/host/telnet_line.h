// Telnet on the caller's line: hosts that hand the door the caller's own
// TCP socket leave telnet live on it.
#pragma once

#include <memory>
#include <string>

#include "host/caller_line.h"

// True when `fd` is a TCP socket: inherited, it carries a telnet session.
bool IsTcpSocket(int fd);

// `line` (null passes through) as the door speaks on it: through telnet
// when DOOR_TELNET is "on", or when it is unset and `telnetByDefault`.
// Null, with the reason in `why`, when DOOR_TELNET is neither on nor off.
std::unique_ptr<CallerLine> WithTelnetAsSet(std::unique_ptr<CallerLine> line,
                                            bool telnetByDefault, std::string& why);
