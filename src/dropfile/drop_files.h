// The readers and writers of the drop-file formats.
#pragma once

#include <cstdint>
#include <string>

void ReadDoorSys();      // DOOR.SYS, type 3
// The DOOR.SYS beside USERINFO.DAT, read first and never written back.
void ReadDoorSysBesideUserinfo();
void WriteDoorSys();
void ReadPcboardSys();   // PCBOARD.SYS, type 1
void ReadUsersSys();     // USERS.SYS, type 2
void WritePcboardFiles();  // types 1 and 2
void ReadDorinfo();      // DORINFOx.DEF, type 6
void WriteDorinfo();
void ReadCallinfo();     // CALLINFO.BBS, type 4
void WriteCallinfo();
void ReadSfdoors();      // SFDOORS.DAT, type 7
void WriteSfdoors();
void ReadUserinfo();     // USERINFO.DAT after its DOOR.SYS, type 8
void WriteUserinfo();
void ReadGtuser();       // GTUSER.BBS, type 9, no writer
void ReadTribbs();       // TRIBBS.SYS, type 10
void WriteTribbs();
void ReadDoor32Sys();    // DOOR32.SYS, type 11, no writer

// True when DOOR32.SYS hands over the caller's telnet socket itself
// (comm type 2), whose descriptor `descriptor` receives (-1 when line 2 is
// no descriptor number). False for a serial or local call and for other
// formats.
bool Door32SysNamesSocket(int& descriptor);
// True for DOOR32.SYS's local call: comm type 0 with a rate of 0 or none.
// Start-up makes it a local run unless DOOR_COM1 names a line; the reader
// leaves it on COM1.
bool Door32SysLocalCall();
// For the sysop, DOOR32.SYS's word on the port: "comm type 0", "comm type 1
// on COM3"; `noPort` for a local comm type or a port no drop file names.
// False for other formats.
bool Door32SysPortText(std::string& port, bool& noPort);

// A local call, as the drop file says it, for start-up and ppick --check
// alike: only where it says that no caller is connected. Each reader makes
// its format's way of saying so a rate of "LOCAL": DOOR.SYS, DORINFOx.DEF
// and CALLINFO.BBS no port (COM0, LOCAL, one above COM15) with a rate of 0
// or none, CALLINFO.BBS also rate code 5 or line 28 LOCAL, SFDOORS.DAT and
// TRIBBS.SYS a rate of 0, PCBOARD.SYS "Local", GTUSER.BBS "LOCAL"; and
// DOOR32.SYS's local call. No port, or comm type 0, beside a caller's rate
// is a caller's call, on a line start-up must find.
bool DropFileSaysLocalCall();
// For the sysop, what the drop file said of the call's port and rate:
// "node1/DOOR.SYS says COM0: but a caller at 38400, not a local call".
std::string DroppedCallText();

// Chooses the reader by the end of door.dropFilePath; false when the name
// is none of the formats.
bool ReadDropFile();
// Writes back by door.dropFileType; false when no writer serves the type
// (0 and the unknown ones). Types 5, 9 and 11 have no writer and succeed.
bool WriteDropFile();
// The values a field may hold, both ends included.
struct ValueRange {
  int32_t lowest, highest;
};
// The caller's level and the minutes the sysop took (timeAdjust) as far as
// the writer of door.dropFileType can carry them back.
ValueRange SecurityLevelRange();
ValueRange TimeAdjustRange();

// door.dropFilePath ends in `tail` (upper case), in any case.
bool DropFilePathEndsWith(const std::string& tail);
