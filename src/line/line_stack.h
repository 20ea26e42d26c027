// The caller's line as the door speaks on it, built from its settings in
// one place: the device of the line's kind at the bottom, telnet where it
// applies, and the caller's character set on top, which is the handle the
// door keeps (terminal detection sets the character set it found there).
#pragma once

#include <memory>
#include <string>

#include "line/caller_line.h"
#include "line/line_charset.h"
#include "line/line_settings.h"

// A line kind's device as it opened, with what decides its telnet.
struct LineDevice {
  std::unique_ptr<CallerLine> line;  // null when it did not open
  bool takesTelnet = false;          // DOOR_TELNET applies (an inherited socket or descriptor)
  bool tcpSocket = false;            // telnet is on by default where it applies
};

// Opens the line `line` names and puts its layers on it. Null, with the
// reason in `why` (naming the setting), when it cannot be opened or
// nothing names it.
std::unique_ptr<CharacterSetLine> OpenLineStack(const LineSettings& line, std::string& why);

// The layers of `line` on a device already open (a host that brings its
// own, as tests do).
std::unique_ptr<CharacterSetLine> StackLayers(LineDevice device, const LineSettings& line);
