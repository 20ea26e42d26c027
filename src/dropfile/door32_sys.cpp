// DOOR32.SYS: 11 lines, stripped, that say how the caller is connected
// (local, a serial port, a telnet socket) and by which handle. Hosts do
// not read it back, so it has no writer.
#include "dropfile/drop_files.h"
#include "dropfile/line_table.h"
#include "dropfile/number_reading.h"
#include "dropfile/text_drop_file.h"
#include "host/errors.h"

namespace {

constexpr int kLocation = 32;
constexpr int kType = 11;
constexpr size_t kLines = 11;

constexpr int16_t kLocal = 0, kSerial = 1, kTelnet = 2;

const LineTable kDoor32SysLines = {
    {&DoorContext::door32CommType},
    {&DoorContext::door32Handle},
    {&DoorContext::baudRate},
    {},  // the BBS software and its version
    {&DoorContext::userRecord},
    {&DoorContext::userName},  // the real name
    {&DoorContext::userAlias},
    {&DoorContext::securityLevel},
    {&DoorContext::entryMinutesLeft},
    {&DoorContext::door32Emulation},
    {&DoorContext::nodeNumber},
};

bool AllDigits(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// The comm type must be one of the three. The handle is needed only where
// no DOOR_COM<n> names the line, which start-up decides: one that is not a
// plain number is none (a garbled line must not name the door's own
// standard input).
void RequireCommType(std::vector<std::string>& lines) {
  const std::string& type = LineAt(lines, 1);
  if (type != "0" && type != "1" && type != "2")
    throw DoorError(kIllegalFunctionCall, kLocation,
                    "DOOR32.SYS line 1 is not 0 (local), 1 (serial) or 2 (telnet)");
}

}  // namespace

void ReadDoor32Sys() {
  door.dropFileType = kType;
  WithDropFileErrors(kLocation, [] {
    std::vector<std::string> lines = ReadDropFileLines(door.dropFilePath, kLines, kLocation);
    RequireCommType(lines);
    ReadLineTable(kDoor32SysLines, lines);
    if (door.userName.empty()) door.userName = door.userAlias;
    bool handle = AllDigits(LineAt(lines, 2));
    if (!handle) door.door32Handle = -1;
    // A serial call is on the port of line 2; a telnet or local call on
    // COM1, whose DOOR_COM1 may still name the line (start-up decides).
    door.comPort = door.door32CommType == kSerial && handle ? ReadInt16(LineAt(lines, 2)) : 1;
    door.lockedBaudRate = door.baudRate;
    door.ansiEnabled = door.door32Emulation >= 1 && door.door32Emulation <= 4 ? -1 : 0;
    if (door.nodeNumber < 1) door.nodeNumber = 1;
    SetCallWithoutHistory("01-01-80");
  });
}

bool Door32SysLocalCall() {
  return door.dropFileType == kType && door.door32CommType == kLocal &&
         RateSaysNoCaller(door.baudRate);
}

bool Door32SysPortText(std::string& port, bool& noPort) {
  if (door.dropFileType != kType) return false;
  port = "comm type " + std::to_string(door.door32CommType);
  if (door.door32CommType == kSerial) port += " on COM" + std::to_string(door.comPort);
  noPort = door.door32CommType == kLocal || !DropFilePortNamed(door.comPort);
  return true;
}

bool Door32SysNamesSocket(int& descriptor) {
  if (door.dropFileType != kType || door.door32CommType != kTelnet) return false;
  descriptor = door.door32Handle;
  return true;
}
