#pragma once

#include <string>

struct DoorError;

// The error log in the game folder, appended to and never through a link.
inline const std::string kErrorLogFile = "WICKET.ERR";

// Banner on the local screen with the reason under it, a line in
// WICKET.ERR, the reason on standard error and in the end line of the
// door's log, program ended; no drop-file write-back. `reason` names the
// path or setting and what went wrong.
[[noreturn]] void ReportError(int location, int code, const std::string& reason = "");
// A failed operation, reported at its own location with its reason.
[[noreturn]] void ReportError(const DoorError& error);
std::string ErrorText(int code);
// How the sysop is told of a failure: "File not found (ERROR # 53 in Line
// 30): " and the reason.
std::string ReportedText(int location, int code, const std::string& reason);
std::string ReportedText(const DoorError& error);
// The big "ERROR!" banner on a cleared local screen, with the bell.
void ShowErrorBanner();
// `reason` centred on row 22 of the local screen, light grey; a long one
// runs on to the last text row.
void ShowReason(const std::string& reason);
