// The checks of every input pass: keyboard time-out, the caller's time
// limit, and the port resets during a long silence.
#include <string>

#include "door/door_state.h"
#include "door/exit_door.h"
#include "door/start_up.h"
#include "door/supervision.h"
#include "dropfile/door_context.h"
#include "machine/host.h"
#include "screen/pc_constants.h"
#include "term/display.h"
#include "term/dos_services.h"
#include "term/output_state.h"
#include "term/serial_port.h"

namespace {

constexpr int32_t kSecondsPerDay = 24 * 3600;

[[noreturn]] void KeyboardTimeout() {
  int timeout = door.keyboardTimeout;
  doorCore.endReason = "keyboard time-out";
  std::string text = "Keyboard timeout after " + std::to_string(timeout / 60) + "." +
                     std::to_string(timeout % 60 * 100 / 60) + " minutes . . .";
  NewLine(2);
  DisplayText(text, {.foreground = kLightRed, .beep = 1, .newLine = 1, .centre = 1});
  Pause(3);
  ExitDoor("Y");
}

[[noreturn]] void TimeExpired() {
  doorCore.endReason = "the caller's time ran out";
  NewLine(1);
  DisplayText("Sorry, but your time has expired!", {.foreground = kLightRed, .beep = 1,
                                                    .newLine = 1, .centre = 1});
  ExitDoor("Y");
}

// The line is only suspended, never given back (a host's pty would be
// cooked again, and a caller's Ctrl-C would kill the door), so the reset
// changes nothing on it; its pause is a wait on the line like the input's,
// which a key ends at once. The key is then the input's.
void ResetSerialPort() {
  SerialPort::EnableCarrierEvent(false);
  SerialPort::WaitForInput(PauseMilliseconds(2));
  SerialPort::Suspend();
  OpenSerialPort();
  if (SerialPort::CarrierMissing()) CarrierLost();
  door.localMode = 0;
}

bool InResetWindow(int32_t idleSeconds) {
  return (idleSeconds >= 50 && idleSeconds <= 55) || (idleSeconds >= 110 && idleSeconds <= 115);
}

int32_t IdleSeconds(int32_t second, int32_t lastKeySecond) {
  int32_t idleSeconds = second - lastKeySecond;
  return idleSeconds < 0 ? idleSeconds + kSecondsPerDay : idleSeconds;
}

bool KeyboardTimedOut(int32_t idleSeconds) { return idleSeconds > door.keyboardTimeout; }
bool CallersTimeUp(int32_t) { return door.minutesLeft < 2; }
bool PortResetDue(int32_t idleSeconds) {
  return door.localMode == 0 && InResetWindow(idleSeconds);
}

// The checks of CheckTime, in their order, each with what it does when due.
// The first two end the door.
struct IdleCheck {
  bool (*due)(int32_t idleSeconds);
  void (*act)();
};
const IdleCheck kIdleChecks[] = {
    {KeyboardTimedOut, KeyboardTimeout},
    {CallersTimeUp, TimeExpired},
    {PortResetDue, ResetSerialPort},
};

}  // namespace

// On the clock's steady face: a calendar set back or on while the door
// runs changes no idle or elapsed time.
int32_t SecondsOfDay() {
  return static_cast<int32_t>(CurrentHost().Time().SteadyNow() / 1000 % kSecondsPerDay);
}

void CheckTime(int32_t& lastKeySecond) {
  if (lastKeySecond < 1) lastKeySecond = SecondsOfDay();
  if (door.keyboardTimeout < 60) door.keyboardTimeout = 300;
  int32_t idleSeconds = IdleSeconds(SecondsOfDay(), lastKeySecond);
  for (const IdleCheck& check : kIdleChecks)
    if (check.due(idleSeconds)) check.act();
  CurrentHost().screen.SetCursor(output.cursorRow, output.cursorColumn);
}

bool CheckTimeActsAt(int32_t second, int32_t lastKeySecond) {
  if (lastKeySecond < 1 && second != lastKeySecond) return true;  // sets the mark
  int32_t idleSeconds = IdleSeconds(second, lastKeySecond);
  for (const IdleCheck& check : kIdleChecks)
    if (check.due(idleSeconds)) return true;
  return false;
}
