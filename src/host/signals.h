// Signals from the BBS: SIGPIPE never kills the door; SIGHUP and SIGTERM
// are taken as the caller's carrier going.
#pragma once

void InstallSignalHandlers();
bool HangupSignalled();
void ClearHangupSignal();  // for tests
