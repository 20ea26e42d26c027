// GTUSER.BBS: one line of blank-separated fields, the security level coded
// as its first character, the logon time as its last five. Read only.
#include <algorithm>
#include <array>

#include "dropfile/drop_files.h"
#include "dropfile/line_table.h"
#include "dropfile/number_reading.h"
#include "dropfile/text_drop_file.h"
#include "host/errors.h"
#include "host/text.h"
#include "machine/host.h"

namespace {

constexpr int kLocation = 45;
constexpr int kFields = 8;

int32_t SecurityLevelOfCode(char code) {
  if (code >= 'a' && code <= 'z') return 26 - (code - 'a');
  if (code >= 'A' && code <= 'Z') return 52 - (code - 'A');
  if (code >= '0' && code <= '9') return 62 - (code - '0');
  return 63;
}

// Fields 1 to 8, each between two blanks; the character right after the
// sixth blank is never a boundary. A field whose blanks are not there is
// empty.
std::array<std::string, kFields + 1> FieldsOf(const std::string& line) {
  std::array<size_t, kFields + 2> blank{};
  blank[1] = line.find(' ');
  for (int k = 2; k <= kFields + 1; ++k) {
    size_t from = blank[k - 1] == std::string::npos ? line.size() : blank[k - 1] + (k == 7 ? 2 : 1);
    blank[k] = line.find(' ', from);
  }
  std::array<std::string, kFields + 1> fields;
  for (int k = 1; k <= kFields; ++k)
    if (blank[k] != std::string::npos && blank[k + 1] != std::string::npos)
      fields[k] = StripBlanks(line.substr(blank[k], blank[k + 1] - blank[k]));
  return fields;
}

void TakeRates(const std::string& rates) {
  size_t comma = rates.find(',');
  if (comma == std::string::npos) {
    door.baudRate = rates;
  } else {
    door.lockedBaudRate = rates.substr(0, comma);
    door.baudRate = rates.substr(comma + 1);
  }
  if (rates.find("LOCAL") != std::string::npos) door.baudRate = "LOCAL";
}

// The minutes allowed, less those gone since the logon (across midnight).
int16_t MinutesLeftAtStart(const std::string& allowed, const std::string& allowedToday) {
  ClockReading now = CurrentHost().Time().Now();
  int sinceLogon = now.hour * 60 + now.minute - door.logonMinute;
  if (sinceLogon < 0) sinceLogon += 1440;
  int left = std::min(ReadInt16(allowed), ReadInt16(allowedToday)) - sinceLogon;
  return static_cast<int16_t>(std::clamp<int>(left, INT16_MIN, INT16_MAX));
}

}  // namespace

void ReadGtuser() {
  door.dropFileType = 9;
  WithDropFileErrors(kLocation, [] {
    std::string line = ReadDropFileLines(door.dropFilePath, 1, kLocation)[0];
    if (line.empty()) throw DoorError(kIllegalFunctionCall);
    door.securityLevel = SecurityLevelOfCode(line[0]);
    std::array<std::string, kFields + 1> field = FieldsOf(line);
    door.userFirstName = field[1];
    door.userLastName = field[2] == ";" ? " " : field[2];
    door.userName = door.userFirstName + " " + door.userLastName;
    TakeRates(field[4]);
    if (field[5] == "ANSI") door.ansiEnabled = -1;
    door.lastCallDate = field[6];
    SetLogonTime(line.substr(line.size() - std::min<size_t>(line.size(), 5)));
    door.entryMinutesLeft = MinutesLeftAtStart(field[7], field[8]);
    door.screenDisplay = -1;
  });
}
