// What the text drop-file formats share: reading their lines, writing them
// back, telling a missing file and taking the port number.
#pragma once

#include <functional>
#include <string>
#include <vector>

// Lines 1..maxLines of the drop file (missing lines are empty), each
// stripped of blanks when `strip`, read through ReadingDropFile.
// `linesInFile`, when given, receives how many of them the file had.
std::vector<std::string> ReadDropFileLines(const std::string& dosPath, size_t maxLines,
                                           int missingLocation, bool strip = true,
                                           size_t* linesInFile = nullptr);

// A drop file the exit writes back must reach line `needed`, the last one
// the write-back takes a value from (the level, the minutes left). One that
// ends before (a host still writing it, a full disk) would give the BBS
// zeros back: it is refused as broken, at `location`. A reader asks last,
// so that a line its format fails on is told as before.
void RequireWrittenBackLines(size_t linesInFile, size_t needed, int location);

// Runs `read`, which reads the drop file `dosPath`, noted as it is first.
// A file that cannot be read as one (missing, not a regular file, too
// large) fails as MissingDropFile at `missingLocation` with the reason;
// other failures pass on.
void ReadingDropFile(const std::string& dosPath, int missingLocation,
                     const std::function<void()>& read);

// Replaces the drop file, under the name it was found by, with the lines,
// each ending in CR LF; unless a drop file changed since it was read
// (DropFileChanged).
void WriteDropFileLines(const std::string& dosPath, const std::vector<std::string>& lines);

// The number after the first three characters ("COM2:" gives 2); a text
// shorter than three characters fails with Illegal Function Call.
int PortNumberFrom(const std::string& comPortText);

// The current time as "HH:MM" and its minute of the day into the record.
void SetLogonTimeToNow();
// `hourMinute` as logonTime, and logonMinute from it.
void SetLogonTime(const std::string& hourMinute);
// What the formats without the caller's history give: the local screen
// on, the logon now, one call, and `lastCallDate` as the previous call.
void SetCallWithoutHistory(const std::string& lastCallDate);
// A connect rate that says no caller is connected, as the formats write a
// local call's: none, 0, or "LOCAL" in any case.
bool RateSaysNoCaller(const std::string& rate);
// True for a port a drop file can name, COM1 to COM15.
bool DropFilePortNamed(int port);
// The port into comPort, 0 for one outside 1 to 15 (no port). No port and
// a rate that says no caller is a local call: baudRate becomes "LOCAL". No
// port beside a caller's rate is a caller's call all the same, whose line
// start-up looks for on COM1.
void SetComPortOrLocal(int port);
