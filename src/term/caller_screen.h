// What the caller's terminal shows, kept from everything sent to it. The
// local screen is blank while the sysop has the local display off, so a
// chat or shell started then repaints the caller from this copy.
#pragma once

#include <string>

#include "host/screen_model.h"

const ScreenModel& CallerScreen();
void MirrorCallerOutput(const std::string& text);
void ResetCallerScreen();
