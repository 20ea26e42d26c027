// The reader chosen by the drop file's name, the writer by the type the
// reader left.
#include "dropfile/door_context.h"
#include "dropfile/drop_files.h"
#include "dropfile/text_drop_file.h"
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
  std::string port;
  bool noPort = false;
  if (!Door32SysPortText(port, noPort)) {
    port = door.comPortText.empty() ? "COM" + std::to_string(door.comPort) : door.comPortText;
    noPort = !DropFilePortNamed(door.comPort);
  }
  std::string rate = door.baudRate.empty() ? "no connect rate" : "a caller at " + door.baudRate;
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
