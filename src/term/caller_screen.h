// What the caller's terminal shows while the sysop has the local display
// off (the local screen is blank then): taken from the local screen when
// the display goes off, then kept from everything sent to the caller. A
// chat or shell started meanwhile repaints the caller from this copy.
#pragma once

#include <string>

#include "screen/screen_model.h"

const ScreenModel& CallerScreen();
void StartCallerScreenFrom(const ScreenModel& localScreen);
// Follows `text` sent to the caller, while the local display is off.
void MirrorCallerOutput(const std::string& text);
void ResetCallerScreen();
