// The sysop's key legend in place of the status line.
#include "door/door_state.h"
#include "door/local_screen.h"
#include "door/status_line.h"
#include "dropfile/door_context.h"
#include "machine/host.h"

namespace {

std::string LegendKeys() {
  if (door.dropFileType == 1 || door.dropFileType == 2)
    return "ALT-N = NEXT   ALT-X = DOS    \x18 = Time+   \x19 = Time-   \x1a = Level+   "
           "\x1b = Level-";
  return " \x18 = Add Time     \x19 = Subtract Time     \x1a = Add Level     "
         "\x1b = Subtract Level ";
}

std::string YesNo(int16_t flag) { return flag == -1 ? "Y" : "N"; }

}  // namespace

void ToggleHelpLines() {
  if (doorCore.helpLinesShown != 0) {
    doorCore.helpLinesShown = 0;
    if (door.screenDisplay == -1) ShowStatusLine();
    return;
  }
  doorCore.helpLinesShown = 1;
  if (door.screenDisplay != -1) return;

  BeginSysopRows();
  CurrentHost().screen.SetCursor(kUpperStatusRow, 1);
  WriteSysopField(kUpperStatusRow, WriteNodeNumber(), LegendKeys());
  WriteSysopField(kLowerStatusRow, 1,
                  "  F3=Print[ ]  F4=Page[ ]  F5=Shell  F7=Alarm[ ]  F8=Dump  F9=Display  "
                  "F10=Chat");
  WriteSysopField(kLowerStatusRow, 12, YesNo(door.printerOn));
  WriteSysopField(kLowerStatusRow, 24, YesNo(door.pageBell));
  WriteSysopField(kLowerStatusRow, 47, YesNo(door.callerAlarm));
  EndSysopRows();
}
