// Signals from the BBS and from outside: SIGPIPE never kills the door;
// SIGHUP, SIGTERM, SIGINT and SIGQUIT are taken as the caller's carrier
// going, so that the drop file is still written back; SIGXFSZ never kills
// it either, a file size limit fails the write instead.
#pragma once

void InstallSignalHandlers();
bool HangupSignalled();
void ClearHangupSignal();  // for tests
