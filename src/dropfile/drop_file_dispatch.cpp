// The reader chosen by the drop file's name, the writer by the type the
// reader left.
#include "dropfile/door_context.h"
#include "dropfile/drop_files.h"
#include "host/text.h"

// The name test is made in upper case; the path keeps the sysop's case.
bool DropFilePathEndsWith(const std::string& tail) {
  const std::string path = UpperCase(door.dropFilePath);
  return path.size() >= tail.size() &&
         path.compare(path.size() - tail.size(), tail.size(), tail) == 0;
}

namespace {

bool DorinfoName() {
  const std::string path = UpperCase(door.dropFilePath);
  size_t start = path.size() > 12 ? path.size() - 12 : 0;
  return path.find("DORINFO", start) != std::string::npos;
}

}  // namespace

bool ReadDropFile() {
  if (DropFilePathEndsWith("PCBOARD.SYS")) ReadPcboardSys();
  else if (DropFilePathEndsWith("USERS.SYS")) ReadUsersSys();
  else if (DropFilePathEndsWith("DOOR.SYS")) ReadDoorSys();
  else if (DropFilePathEndsWith("CALLINFO.BBS")) ReadCallinfo();
  else if (DorinfoName()) ReadDorinfo();
  else if (DropFilePathEndsWith("SFDOORS.DAT")) ReadSfdoors();
  else if (DropFilePathEndsWith("USERINFO.DAT")) ReadUserinfo();
  else if (DropFilePathEndsWith("GTUSER.BBS")) ReadGtuser();
  else if (DropFilePathEndsWith("TRIBBS.SYS")) ReadTribbs();
  else if (DropFilePathEndsWith("DOOR32.SYS")) ReadDoor32Sys();
  else return false;
  return true;
}

bool DropFileSaysLocalCall() { return door.baudRate == "LOCAL" || Door32SysLocalCall(); }

std::string DroppedCallText() {
  constexpr int16_t kDoor32Type = 11, kDoor32Local = 0, kDoor32Serial = 1;
  const bool door32 = door.dropFileType == kDoor32Type;
  std::string port = "COM" + std::to_string(door.comPort);
  if (door32) {
    std::string type = "comm type " + std::to_string(door.door32CommType);
    port = door.door32CommType == kDoor32Serial ? type + " on " + port : type;
  } else if (!door.comPortText.empty()) {
    port = door.comPortText;
  }
  std::string rate = door.baudRate.empty() ? "no connect rate" : "a caller at " + door.baudRate;
  bool noPort =
      door.comPort < 1 || door.comPort > 15 || (door32 && door.door32CommType == kDoor32Local);
  return door.dropFilePath + " says " + port +
         (noPort ? " but " + rate + ", not a local call" : " and " + rate);
}

bool WriteDropFile() {
  switch (door.dropFileType) {
    case 1:
    case 2: WritePcboardFiles(); break;
    case 3: WriteDoorSys(); break;
    case 4: WriteCallinfo(); break;
    case 5:
    case 9:
    case 11: break;
    case 6: WriteDorinfo(); break;
    case 7: WriteSfdoors(); break;
    case 8: WriteUserinfo(); break;
    case 10: WriteTribbs(); break;
    default: return false;
  }
  return true;
}
