// PCBoard drop files built byte by byte: a PCBOARD.SYS record, a users
// file of three records, PCBOARD.DAT and USERS.SYS in either layout. The
// bytes no field covers hold a pattern, so that a writer that touches
// them shows.
#pragma once

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "game/program_state.h"
#include "dropfile/door_context.h"
#include "host/errors.h"
#include "support/door_test.h"

namespace pcboard_fixture {

// `length` bytes of a pattern that differs with `seed`; no byte is a blank.
inline std::string Pattern(size_t length, int seed) {
  std::string bytes(length, '\0');
  for (size_t at = 0; at < length; ++at) bytes[at] = static_cast<char>(0x80 + (at * 7 + seed) % 97);
  return bytes;
}

inline void Put(std::string& record, size_t offset, const std::string& bytes) {
  std::memcpy(record.data() + offset, bytes.data(), bytes.size());
}

// `text` padded with blanks to `width`.
inline void PutPadded(std::string& record, size_t offset, size_t width, const std::string& text) {
  Put(record, offset, text + std::string(width - text.size(), ' '));
}

inline void PutWord(std::string& record, size_t offset, int value) {
  record[offset] = static_cast<char>(value & 0xff);
  record[offset + 1] = static_cast<char>((value >> 8) & 0xff);
}

inline int WordAt(const std::string& record, size_t offset) {
  return static_cast<unsigned char>(record[offset]) |
         static_cast<unsigned char>(record[offset + 1]) << 8;
}

// The caller is record 2: John Doe, 9600 bps, 45 minutes left.
inline std::string PcboardSys() {
  std::string record = Pattern(128, 1);
  Put(record, 0, "-1 0-1 0");  // screen on, printer off, page bell on, alarm off
  Put(record, 8, " ");         // sysop flag blank
  Put(record, 9, "-1");        // error correcting
  Put(record, 11, "Y");
  PutPadded(record, 13, 5, "38400");
  PutPadded(record, 18, 5, "9600");
  PutWord(record, 23, 2);
  PutPadded(record, 25, 15, "JOHN");
  PutPadded(record, 40, 12, "SECRET");
  PutWord(record, 52, 545);
  PutWord(record, 54, 12);
  Put(record, 56, "09:05");
  Put(record, 65, "3");
  Put(record, 80, " AB ");
  PutPadded(record, 84, 25, "JOHN DOE");
  PutWord(record, 109, 45);
  record[111] = 2;
  Put(record, 125, "1");
  return record;
}

// Record 2 of the users file, the caller's.
inline std::string CallerRecord() {
  std::string record = Pattern(400, 2);
  PutPadded(record, 25, 24, "TUCSON, AZ");
  PutPadded(record, 61, 13, "520-555-0100");
  PutPadded(record, 74, 13, "520-555-0199");
  Put(record, 87, "261221");
  Put(record, 98, "N");
  Put(record, 99, "Z");
  Put(record, 101, "261220");
  record[107] = 20;
  PutWord(record, 108, 42);
  record[110] = 24;
  PutWord(record, 111, 7);
  PutWord(record, 113, 300);
  PutPadded(record, 123, 30, "likes games");
  Put(record, 185, "961231");
  return record;
}

inline std::string UsersFile() { return Pattern(400, 3) + CallerRecord() + Pattern(400, 4); }

// 119 lines; line 29 names the users file, line 78 the sysop setting.
inline std::string PcboardDat(const std::string& usersPath = "users",
                              const std::string& sysopLine = "0", size_t lines = 119) {
  std::string text;
  for (size_t line = 1; line <= lines; ++line) {
    std::string value = "value " + std::to_string(line) + "  ";
    if (line == 29) value = usersPath;
    if (line == 78) value = sysopLine;
    text += value + "\r\n";
  }
  return text;
}

// USERS.SYS of the given version; 285 bytes from 1500 on unless `length`
// says otherwise. The values match the users-file record, except the level.
inline std::string UsersSys(int version, size_t length = 0) {
  if (length == 0) length = version >= 1500 ? 285 : 258;
  std::string record = Pattern(length, 5);
  PutWord(record, 0, version);
  record[39] = 0;
  Put(record, 40, std::string("JOHN DOE") + std::string(18, '\0'));
  PutPadded(record, 66, 25, "TUCSON, AZ");
  Put(record, 91, std::string("SECRET") + std::string(7, '\0'));
  PutPadded(record, 104, 14, "520-555-0100");
  PutPadded(record, 118, 14, "520-555-0199");
  Put(record, 134, "08:00 ");
  record[140] = 1;
  Put(record, 141, "Z");
  PutWord(record, 145, 30);
  PutWord(record, 147, 42);
  record[149] = 24;
  PutWord(record, 150, 7);
  PutWord(record, 152, 300);
  Put(record, 158, std::string("likes games") + std::string(20, '\0'));
  PutWord(record, 220, 100);
  PutWord(record, 222, 0);
  Put(record, 254, std::string("\x05\x00\x00\x00", 4));
  if (length >= 285) {
    Put(record, 258, "1");
    Put(record, 259, std::string("ZED") + std::string(23, '\0'));
  }
  return record;
}

// The error code of a read or write that must fail; -1 when it did not.
inline int ErrorCodeOf(void (*operation)()) {
  try {
    operation();
  } catch (const DoorError& error) {
    return error.code;
  }
  return -1;
}

// A temp directory with node1/ holding the drop files and the users file
// beside it; PCBDAT unset.
class PcboardTest : public DoorTest {
 protected:
  void SetUp() override {
    DoorTest::SetUp();
    unsetenv("PCBDAT");
    std::filesystem::create_directory("node1");
    host.clock.Set(2026, 12, 21, 14, 7, 30);
  }
  void TearDown() override {
    unsetenv("PCBDAT");
    DoorTest::TearDown();
  }

  // Type 1: PCBOARD.SYS, PCBOARD.DAT beside it, the users file; the
  // program state fresh, as at the start of a door run.
  void WriteType1(const std::string& pcbSys = PcboardSys()) {
    ResetProgramState();
    WriteFile("node1/pcboard.sys", pcbSys);
    WriteFile("node1/pcboard.dat", PcboardDat());
    WriteFile("users", UsersFile());
    door.dropFilePath = "NODE1/PCBOARD.SYS";
  }

  void WriteType2(const std::string& usersSys, const std::string& pcbSys = PcboardSys()) {
    WriteType1(pcbSys);
    WriteFile("node1/users.sys", usersSys);
    door.dropFilePath = "NODE1/USERS.SYS";
  }
};

}  // namespace pcboard_fixture
