// The caller's terminal, fed what the door sent, against the sysop's
// screen: rows 1 to 23 and the cursor are meant to look the same on both,
// whichever rules the caller's terminal follows.
#pragma once

#include <string>

#include "screen/screen_model.h"
#include "support/terminal_emulator.h"

// Empty when the caller's terminal of `rules` shows what `local` shows;
// else where they first differ. A NUL on the local screen is not compared
// (terminals do not print it), nor the foreground of a blank.
std::string CallerScreenDifference(const ScreenModel& local, const std::string& sent,
                                   TerminalRules rules);
