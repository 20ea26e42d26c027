#include "door/caller_line_choice.h"

#include "door/door_state.h"
#include "dropfile/door_context.h"
#include "dropfile/drop_files.h"
#include "host/errors.h"
#include "machine/host.h"

namespace {

[[noreturn]] void Refuse(const std::string& why) { throw DoorError(kDeviceUnavailable, 0, why); }

void TakeAsLocalCall() {
  door.comPort = 0;
  door.baudRate = door.lockedBaudRate = "LOCAL";
  door.localMode = 1;
}

// The drop file's port; COM1 for none the door can name (0, above 15).
int CallerPort() { return door.comPort >= 1 && door.comPort <= kHighestComPort ? door.comPort : 1; }

}  // namespace

void ReadCallerLine() {
  bool door32Local = Door32SysLocalCall();
  if (door.localMode == 1 && !door32Local) return;
  DroppedLine dropped;
  if (Door32SysNamesSocket(dropped.descriptor)) dropped.file = "DOOR32.SYS";
  std::string why;
  if (!CurrentHost().ReadLineSettings(CallerPort(), dropped, doorCore.line, why)) Refuse(why);
  // A host that writes every call as local hands the door its caller by
  // DOOR_COM1 all the same.
  if (door32Local) {
    if (doorCore.line.source == LineSource::kDoorCom) {
      door.localMode = 0;
      return;
    }
    return TakeAsLocalCall();
  }
  // Never a guessed line: on a host that gives the door the caller's own
  // terminal, that would make it the sysop's, keys and shell and all.
  if (doorCore.line.source == LineSource::kUnstated)
    Refuse(DroppedCallText() + "; " + UnstatedLineReason(doorCore.line));
}

// Nobody but the sysop at the door's own terminal could ever answer a
// local run.
void ChooseCallerLine() {
  ReadCallerLine();
  CurrentHost().ChooseSysopConsole(door.localMode == 1 ? nullptr : &doorCore.line);
  if (door.localMode != 1 || CurrentHost().Console().Present()) return;
  std::string call = Door32SysLocalCall() ? "DOOR32.SYS says a local call and DOOR_COM1 is not set"
                                          : "a local call";
  Refuse(call + ", and the door has no terminal for the sysop: nobody could answer it");
}
