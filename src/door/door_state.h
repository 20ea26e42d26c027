// The door core's own program-wide state.
#pragma once

#include <cstdint>
#include <string>

#include "line/line_settings.h"

struct DoorCoreState {
  std::string commandLine;   // the command tail: leading blanks removed, upper case
  std::string commandTail;   // the same as given, for the paths it names
  int16_t useFossil = 0;     // 1: "/FD" on the command line
  int16_t uartIrq = 0;       // IRQ for direct access
  int16_t fossilStatus = 0;  // answer of the FOSSIL initialise; kFossilAnswer when it answered
  LineSettings line;         // what the caller's line is, read once at start (ChooseCallerLine)
  int16_t helpLinesShown = 0;  // 1 while the key legend is on rows 24 and 25
  void (*exitStep)() = nullptr;  // run by ExitDoor first, once (SetExitStep)
  // For the list of running nodes and their watchers
  int16_t playing = 0;    // 1 once the caller plays the game
  std::string endReason;  // why the run ended; empty while it runs
  // The sysop's log, ppick.log
  bool sysopLogOn = false;      // a door run keeps it; ppick --check and the tests do not
  bool sysopLogFailed = false;  // told once that it could not be written
  bool runStarted = false;      // its start line is written: the caller is in
};

extern DoorCoreState doorCore;

// The command tail as DOS gives it: leading blanks removed, a to z upper case.
void SetCommandLine(const std::string& tail);
