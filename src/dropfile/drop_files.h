// The readers and writers of the drop-file formats.
#pragma once

#include <string>

void ReadDoorSys();      // DOOR.SYS, type 3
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

// The line DOOR32.SYS names itself: its telnet socket as the DOOR_COM
// setting "fd:N". Empty for a serial or local call and for other formats.
std::string Door32SysLine();

// Chooses the reader by the end of door.dropFilePath; false when the name
// is none of the formats.
bool ReadDropFile();
// Writes back by door.dropFileType; false when no writer serves the type
// (0 and the unknown ones). Types 5, 9 and 11 have no writer and succeed.
bool WriteDropFile();
// door.dropFilePath ends in `tail` (upper case), in any case.
bool DropFilePathEndsWith(const std::string& tail);
