#include "door/caller_line_choice.h"

#include "door/door_state.h"
#include "dropfile/door_context.h"
#include "dropfile/drop_files.h"
#include "host/errors.h"
#include "machine/host.h"

void ChooseCallerLine() {
  if (door.localMode == 1) return;
  DroppedLine dropped;
  if (Door32SysNamesSocket(dropped.descriptor)) dropped.file = "DOOR32.SYS";
  std::string why;
  if (!CurrentHost().ReadLineSettings(door.comPort, dropped, doorCore.line, why))
    throw DoorError(kDeviceUnavailable, 0, why);
}
