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

// A DOOR_COM<n> value judged by its line kind's own parsing, as the
// line's opening judges it, with nothing opened: false, with the reason in
// `why`, for one that names no line or does not fit its kind ("stdiox",
// "fd:abc", "tcp:nohost").
bool LineSettingFits(const std::string& setting, std::string& why);
// True for a line the call brings (standard I/O, a descriptor, a TCP port
// to connect to, the drop file's socket); false for a device the door
// opens by its path, and for no line.
bool LineComesWithTheCall(const LineSettings& line);

// The layers of `line` on a device already open (a host that brings its
// own, as tests do).
std::unique_ptr<CharacterSetLine> StackLayers(LineDevice device, const LineSettings& line);
