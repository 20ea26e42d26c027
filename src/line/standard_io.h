// The door's standard descriptors: whether a DOOR_COM<n> setting puts the
// caller there, and standard error as the sysop's log. Hosts often give a
// door the caller's own pty on descriptors 0, 1 and 2 alike.
#pragma once

#include <functional>
#include <string>

#include "line/line_settings.h"

// Puts /dev/null on descriptors 0 to 2 that are closed, so that no file or
// line the door opens later takes one of their numbers.
void KeepStandardDescriptors();

// True when `test` holds for the DOOR_COM<n> of any COM port (1 to
// kHighestComPort) that is set.
bool AnyCallerLineSetting(const std::function<bool(const std::string&)>& test);
// True when the caller is on the door's standard input or output, so that
// the terminal there is the caller's and never the sysop's: `line`, the
// line the call is on (null for a local call), however it was named
// (stdio, a descriptor, the drop file's socket, a path to the terminal), or
// any DOOR_COM<n> that names a line there.
bool CallerOnStandardIo(const LineSettings* line);
// True when `setting` ("fd:N" or a path) names the file open on `fd`.
bool SettingNamesFileOn(const std::string& setting, int fd);
// True when descriptors `a` and `b` are open on the same file.
bool SameFileOn(int a, int b);

// True when a setting puts the caller on standard error's file: "stdio"
// with standard error a copy of standard input or output, or "fd:N" or a
// path naming that file.
bool StandardErrorReachesCaller();
// Writes all of `text` to standard error (nothing when that fails).
void WriteStandardError(const std::string& text);
