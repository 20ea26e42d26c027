#pragma once

#include <string>

// Reads the command line, the configuration file and the drop file, draws
// the status line and opens the caller's line. Ends the program on the
// start-up refusals.
void StartDoor();

// Opens the caller's line as start-up does and arms the carrier-lost
// event; a FOSSIL driver that does not answer ends the door.
void OpenSerialPort();

// The steps of StartDoor that ppick --check takes as well.

// The minute the door starts and the second its keyboard time-out counts
// from; no time given or taken yet.
void SetStartTime();
// The record of a LOCAL run: the sysop at the keyboard, 999 minutes.
void FillLocalRunValues();
// After the drop file: the caller's first name from the whole one, and a
// local call when the drop file says one (DropFileSaysLocalCall).
void ApplyPostReaderSteps();
// The sysop's line for a run with no configuration named, and for one
// whose drop file `configurationPath` names is none the door reads.
std::string NoConfigurationText();
std::string UnknownDropFileText(const std::string& configurationPath);

// "LOCAL" anywhere in the command line: a local run with no drop file.
bool LocalRunRequested();
// Sets uartIrq and useFossil from the command line; returns the
// configuration path as given, trimmed (empty when none is named).
std::string ReadCommandLine();
// Lines 1 to 4 of the configuration file into the record (and 5 and 6
// for GTUSER.BBS); fewer than 4 lines fail with Input Past End. The drop
// file's path stays as written, its placeholders replaced; the names of
// lines 2 to 4 come without control characters.
void ReadConfigurationFile(const std::string& path);
// The BBS's and the sysop's names for the opening screen: the record's;
// in a LOCAL run, which keeps "Local" and no sysop in the record, lines 2
// to 4 of the configuration file `configurationPath` when it has them.
void OpeningScreenNames(const std::string& configurationPath, std::string& bbsName,
                        std::string& sysopName);
