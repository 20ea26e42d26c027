// The end of a call whose carrier has gone: a note for the sysop, then
// the drop file is handed back without a farewell.
#include <string>

#include "door/door_state.h"
#include "door/error_report.h"
#include "door/exit_door.h"
#include "door/supervision.h"
#include "dropfile/door_context.h"
#include "host/errors.h"
#include "screen/pc_constants.h"
#include "term/display.h"
#include "term/output_state.h"

void CarrierLost() {
  doorCore.endReason = "the caller hung up";
  try {
    if (door.screenDisplay == -1) {
      ClearScreen(kBlack);
      WriteLocalConsole(ESC + "[10;20H" + ColourPrefix(kLightRed, kBlack) + "Carrier lost ..." +
                        ColourPrefix(kLightCyan, kBlack) + " Loading " + door.bbsName + CRLF);
    }
    ExitDoor("N");
  } catch (const DoorError& error) {
    ReportError(error);
  }
}
