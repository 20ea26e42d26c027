// The steps the PCBOARD.SYS and USERS.SYS readers and writer share: the
// PCBOARD.SYS record, PCBOARD.DAT and the caller's users-file record.
#pragma once

#include <cstddef>
#include <string>

inline constexpr size_t kPcboardSysLength = 128;
inline constexpr size_t kUsersFileRecordLength = 400;
inline constexpr int kPcboardSysLocation = 50;  // location of a missing PCBOARD.SYS

// The directory of door.dropFilePath: the path without its last 9
// characters (the length of "USERS.SYS").
std::string PcboardDirectory();
// PCBOARD.SYS: door.dropFilePath for type 1, beside USERS.SYS for type 2.
std::string PcboardSysPath();

// Takes the fields of a PCBOARD.SYS record (at least 128 bytes) that the
// current type reads; an empty connect rate is a quiet DropFileRefusal.
void TakePcboardSysRecord(const std::string& record);
// The record to write back: pcbSysImage with the door's changes.
std::string PcboardSysToWrite();

// Finds PCBOARD.DAT, keeps its path and the users file's, and applies the
// sysop flag of line 78.
void ReadPcboardDat();

// Reads record userRecord of the users file into pcbUserImage and takes
// its fields: all of them for type 1, the three dates for type 2.
void ReadPcboardUserRecord();
// The users-file record to write back: pcbUserImage with every field stored.
std::string PcboardUserRecordToWrite();
// Writes `record` over record userRecord, in place.
void WritePcboardUserRecord(const std::string& record);

// The USERS.SYS record to write back: usersSysImage with the door's changes.
std::string UsersSysToWrite();
