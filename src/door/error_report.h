#pragma once

#include <string>

// Banner on the local screen, a line in WICKET.ERR, program ended; no
// drop-file write-back.
[[noreturn]] void ReportError(int location, int code);
std::string ErrorText(int code);
// The big "ERROR!" banner on a cleared local screen, with the bell.
void ShowErrorBanner();
