#include "door/exit_door.h"

#include <algorithm>
#include <utility>

#include "door/caller_drop_file.h"
#include "door/door_state.h"
#include "door/error_report.h"
#include "door/local_screen.h"
#include "door/start_up.h"
#include "dropfile/door_context.h"
#include "host/errors.h"
#include "host/text.h"
#include "screen/pc_constants.h"
#include "term/display.h"
#include "term/dos_services.h"
#include "term/output_state.h"
#include "term/serial_port.h"

namespace {

// Centred by DisplayText for an ANSI caller; otherwise preceded by blanks
// counted from `width`, the length of what is visible (at most 78).
void ShowFarewellLine(const std::string& text, size_t width, int foreground, int newLine) {
  bool ansi = door.ansiDetected == -1;
  std::string indent = ansi ? "" : std::string((80 - std::min<size_t>(width, 78)) / 2, ' ');
  DisplayText(indent + text, {.foreground = foreground, .newLine = newLine, .centre = ansi ? 1 : 0,
                              .colourCodes = 1});
}

void SayFarewell() {
  NewLine(1);
  ShowFarewellLine("Thank you for using ^" + door.doorName + "^",
                   std::string("Thank YOU FOR USING ").size() + door.doorName.size(), 14, 1);
  NewLine(1);
  std::string bbsName = StripBlanks(door.bbsName);
  ShowFarewellLine("Please wait while |" + bbsName + "| reloads.",
                   std::string("PLEASE WAIT WHILE ").size() + bbsName.size() +
                       std::string(" RELOADS.").size(),
                   11, 0);
  DisplayText(" ", {.foreground = kWhite, .newLine = 1});
}

void WriteBack() {
  if (WriteCallerDropFile()) return;
  ShowErrorBanner();
  WriteLocalAt(20, 20, "Error writing System File!!", kWhiteOnBlack);
  Pause(4);
}

}  // namespace

void SetExitStep(void (*step)()) { doorCore.exitStep = step; }

void ExitDoor(const std::string& mode) {
  if (void (*step)() = std::exchange(doorCore.exitStep, nullptr)) step();
  if (LocalRunRequested()) {
    PrintLocal(CRLF + "Returning you to DOS" + CRLF);
    throw ProgramEnd{0};
  }
  if (doorCore.endReason.empty()) doorCore.endReason = "the game ended";
  if (UpperCase(mode) == "Y") SayFarewell();
  WriteBack();
  if (door.localMode == 0) SerialPort::Close();
  throw ProgramEnd{0};
}
