// Signals from the BBS and from outside: SIGPIPE never kills the door;
// SIGHUP, SIGTERM, SIGINT and SIGQUIT are taken as the caller's carrier
// going, so that the drop file is still written back; SIGXFSZ never kills
// it either, a file size limit fails the write instead.
#pragma once

#include <string>

void InstallSignalHandlers();
bool HangupSignalled();
// The name of the signal that came ("SIGHUP", "SIGTERM", ...), or "".
std::string HangupSignalName();
void ClearHangupSignal();  // for tests

// A signal that the door acts on ends the input wait even when it comes
// just before the wait begins: its handler calls WakeInputWait, and the
// wait watches InputWakeDescriptor (-1 when it cannot be made).
void WakeInputWait();  // safe in a signal handler
int InputWakeDescriptor();
void DrainInputWake();
