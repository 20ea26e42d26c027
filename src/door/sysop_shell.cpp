// The sysop's shell: the caller is told to wait while the sysop works at
// the command prompt; then the screen is given back.
#include <memory>
#include <string>

#include "door/input_state.h"
#include "door/prompts.h"
#include "door/supervision.h"
#include "door/sysop_chat.h"
#include "dropfile/door_context.h"
#include "machine/host.h"
#include "screen/pc_constants.h"
#include "term/display.h"
#include "term/serial_port.h"

namespace {

void ClearWholeLocalScreen() {
  ScreenModel& screen = CurrentHost().screen;
  screen.SetTextArea(1, ScreenModel::kRows);
  screen.ClearTextArea();
}

// Local screen only, whatever the local display setting: the sysop must
// see why the shell did not run.
void ShowShellFailure(const std::string& why) {
  ScreenModel& screen = CurrentHost().screen;
  screen.SetCursor(5, 1);
  screen.WriteConsole(ColourPrefix(kLightRed, kBlack) + "The shell could not be started: " + why +
                      "\r\n");
}

}  // namespace

void SysopShell() {
  auto saved = std::make_unique<InterruptedScreen>();
  SaveInterruptedScreen(*saved, door.screenDisplay == -1);
  NewLine(1);
  DisplayText("Sysop has exited to DOS ...", {.foreground = kLightRed, .newLine = 1});
  NewLine(1);
  ClearWholeLocalScreen();

  SerialPort::SendHeld();  // the caller reads the message while the shell runs
  std::string why;
  bool started = CurrentHost().RunShell(why);

  ClearWholeLocalScreen();
  input.lastKeySecond = SecondsOfDay();
  ClearScreen(kBlack);
  NewLine(2);
  DisplayText("I'm back. Thanks for waiting!", {.foreground = kLightCyan, .newLine = 1,
                                                .centre = 1});
  if (!started) ShowShellFailure(why);
  PressEnter();
  if (!started && door.screenDisplay != -1) ClearWholeLocalScreen();
  ResumeInterruptedScreen(*saved);
}
