// The end of a call whose carrier has gone: a note for the sysop, then
// the drop file is handed back without a farewell.
#include <string>

#include "door/door_state.h"
#include "door/error_report.h"
#include "door/exit_door.h"
#include "door/supervision.h"
#include "dropfile/door_context.h"
#include "host/errors.h"
#include "host/signals.h"
#include "screen/pc_constants.h"
#include "term/display.h"
#include "term/output_state.h"

namespace {

// A hang-up signal is how most hosts say that the caller went.
std::string HowTheCarrierWent() {
  std::string signal = HangupSignalName();
  if (signal.empty()) return "the caller hung up";
  if (signal == "SIGHUP") return "the caller hung up (SIGHUP)";
  return "stopped by " + signal;
}

}  // namespace

void CarrierLost() {
  doorCore.endReason = HowTheCarrierWent();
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
