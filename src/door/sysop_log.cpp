#include "door/sysop_log.h"

#include <cstdio>
#include <utility>

#include "door/door_state.h"
#include "door/start_up.h"
#include "dropfile/door_context.h"
#include "host/errors.h"
#include "host/files.h"
#include "host/text.h"
#include "line/line_settings.h"
#include "machine/host.h"

namespace {

// "2026-12-24 15:41:07 node 1: ", the node "-" while the drop file has not
// given it.
std::string LinePrefix() {
  ClockReading now = CurrentHost().Time().Now();
  char stamp[40];
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d", now.year, now.month,
                now.day, now.hour, now.minute, now.second);
  std::string node = door.nodeNumber > 0 ? std::to_string(door.nodeNumber) : "-";
  return std::string(stamp) + " node " + node + ": ";
}

}  // namespace

void StartSysopLog() { doorCore.sysopLogOn = true; }

void LogEvent(const std::string& event) {
  if (!doorCore.sysopLogOn) return;
  try {
    AppendToFile(kSysopLogFile, LinePrefix() + WithoutControlCharacters(event) + "\n", {},
                 Links::refuse);
  } catch (const DoorError& error) {
    if (std::exchange(doorCore.sysopLogFailed, true)) return;
    CurrentHost().Notice(std::string(error.what()) + "; the door's log misses this run");
  }
}

void TellSysop(const std::string& text) {
  LogEvent(text);
  CurrentHost().Notice(WithoutControlCharacters(text));
}

void TellSysopHowItEnds(const std::string& text, const std::string& kind) {
  doorCore.endReason = WithoutControlCharacters(kind + text);
  CurrentHost().Notice(WithoutControlCharacters(text));
}

void LogRunStart() {
  doorCore.runStarted = true;
  std::string event = "start: " + door.userName + " (level " +
                      std::to_string(door.securityLevel) + ", " +
                      std::to_string(door.minutesLeft) + " minutes)";
  if (LocalRunRequested())
    event += ", a local run (LOCAL)";
  else if (door.localMode == 1)
    event += " from " + door.dropFilePath + ", a local call";
  else
    event += " from " + door.dropFilePath + " on COM" + std::to_string(doorCore.line.port) +
             " (" + LineOrigin(doorCore.line) + ")";
  LogEvent(event);
}

void LogRunEnd() {
  std::string how = doorCore.endReason.empty() ? "the game ended" : doorCore.endReason;
  LogEvent("end: " + std::string(doorCore.runStarted ? "" : "refused at start, ") + how);
}
