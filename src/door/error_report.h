#pragma once

#include <string>

struct DoorError;

// Banner on the local screen with the reason under it, a line in
// WICKET.ERR, the reason on the sysop's log, program ended; no drop-file
// write-back. `reason` names the path or setting and what went wrong.
[[noreturn]] void ReportError(int location, int code, const std::string& reason = "");
// A failed operation, reported at its own location with its reason.
[[noreturn]] void ReportError(const DoorError& error);
std::string ErrorText(int code);
// The big "ERROR!" banner on a cleared local screen, with the bell.
void ShowErrorBanner();
// One line on the sysop's log (standard error), control characters blanked.
void TellSysop(const std::string& text);
// `reason` centred on row 22 of the local screen, light grey; a long one
// runs on to the last text row.
void ShowReason(const std::string& reason);
