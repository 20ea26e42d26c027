#include "door/caller_line_choice.h"

#include "door/door_state.h"
#include "dropfile/door_context.h"
#include "dropfile/drop_files.h"
#include "host/errors.h"
#include "machine/host.h"

namespace {

[[noreturn]] void Refuse(const std::string& why) { throw DoorError(kDeviceUnavailable, 0, why); }

// Nobody but the sysop at the door's own terminal could ever answer a
// local run; `call` says what made it one.
void RequireSysopsTerminal(const std::string& call = "a local call") {
  if (!CurrentHost().Console().Present())
    Refuse(call + ", and the door has no terminal for the sysop: nobody could answer it");
}

void TakeAsLocalCall() {
  door.comPort = 0;
  door.baudRate = door.lockedBaudRate = "LOCAL";
  door.localMode = 1;
}

}  // namespace

void ChooseCallerLine() {
  bool door32Local = Door32SysLocalCall();
  if (door.localMode == 1 && !door32Local) return RequireSysopsTerminal();
  DroppedLine dropped;
  if (Door32SysNamesSocket(dropped.descriptor)) dropped.file = "DOOR32.SYS";
  std::string why;
  if (!CurrentHost().ReadLineSettings(door.comPort, dropped, doorCore.line, why)) Refuse(why);
  // A host that writes every call as local hands the door its caller by
  // DOOR_COM1 all the same.
  if (door32Local) {
    if (doorCore.line.source == LineSource::kDoorCom) {
      door.localMode = 0;
      return;
    }
    TakeAsLocalCall();
    return RequireSysopsTerminal("DOOR32.SYS says a local call and DOOR_COM1 is not set");
  }
  // Never a guessed line: on a host that gives the door the caller's own
  // terminal, that would make it the sysop's, keys and shell and all.
  if (doorCore.line.source == LineSource::kUnstated) Refuse(UnstatedLineReason(doorCore.line));
}
