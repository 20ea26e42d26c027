// ppick.log in the game folder: what happened in each door run, for the
// sysop. One line per event, each starting with the date, the time and the
// node: "2026-12-24 15:41:07 node 1: end: the caller hung up". Lines end in
// LF and go out as one append each, so that the lines of several nodes
// never mix. Only a door run writes it (StartSysopLog), never through a
// link; a log that cannot be written is told once on standard error and
// never stops the call.
#pragma once

#include <string>

inline const std::string kSysopLogFile = "ppick.log";

// From now on this run keeps the log: main turns it on for a door run.
void StartSysopLog();
// One line in the log for `event`, control characters blanked.
void LogEvent(const std::string& event);

// Tells the sysop: on standard error, where it never reaches the caller,
// and in the log. The door's one way to tell the sysop anything.
void TellSysop(const std::string& text);
// Tells the sysop why the run ends, on standard error now; the log's end
// line gives it (after `kind`, such as "an error: "), and so do the
// watchers.
void TellSysopHowItEnds(const std::string& text, const std::string& kind = "");

// The start, once the run's checks have let the caller in: the caller,
// the drop file and the line.
void LogRunStart();
// The last line of a run: how it ended. A run that ended before its start
// line was refused at start, before the caller saw anything.
void LogRunEnd();
