// Telnet on the caller's line: hosts that hand the door the caller's own
// TCP socket leave telnet live on it.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "line/caller_line.h"

// True when `fd` is a TCP socket: inherited, it carries a telnet session.
bool IsTcpSocket(int fd);

// DOOR_TELNET: "on" or "off" forces telnet, unset leaves it to the line.
// False, with the reason in `why`, for any other value.
bool TelnetSetting(std::optional<bool>& forced, std::string& why);

// `line` (null passes through) as the door speaks on it: through telnet
// when DOOR_TELNET is "on", or when it is not set and `telnetByDefault`.
std::unique_ptr<CallerLine> WithTelnetAsSet(std::unique_ptr<CallerLine> line,
                                            bool telnetByDefault);
