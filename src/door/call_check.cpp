#include "door/call_check.h"

#include "door/caller_line_choice.h"
#include "door/door_state.h"
#include "door/error_report.h"
#include "door/start_up.h"
#include "door/supervision.h"
#include "door/time_accounting.h"
#include "dropfile/door_context.h"
#include "dropfile/drop_file_errors.h"
#include "dropfile/drop_files.h"
#include "host/errors.h"
#include "line/line_settings.h"
#include "line/line_stack.h"
#include "machine/host.h"

namespace {

// The line as start-up reads it (ReadCallerLine), which refuses a setting
// of no line's shape. A line the call opens from a path (a device, which
// opens without waiting) is opened here and given back at once. What the
// BBS hands over or waits on at the call (fd:N, a TCP port, standard I/O,
// the socket of DOOR32.SYS) exists only in the call: its settings are
// judged, the line is not tried.
void CheckCallerLine(CallCheck& check) {
  if (!check.Tried(ReadCallerLine)) return;
  if (door.localMode == 1) return check.Found("line", "none: a local call");
  const LineSettings& line = doorCore.line;
  std::string why;
  if (LineComesWithTheCall(line))
    check.Found("line",
                DescribeLineSettings(line, ", which the call itself brings: not tried here"));
  else if (CurrentHost().OpenLine(line, why))
    check.Found("line", DescribeLineSettings(line, ": opened and given back"));
  else
    check.Problem(ReportedText(0, kDeviceUnavailable, why));
}

std::string CallerText() {
  return door.userName + ", security level " + std::to_string(door.securityLevel) + ", " +
         std::to_string(door.minutesLeft) + " minutes left, node " +
         std::to_string(door.nodeNumber);
}

}  // namespace

bool CallCheck::Tried(const std::function<void()>& step) {
  try {
    step();
    return true;
  } catch (const DropFileRefusal& refusal) {
    Problem(refusal.what());
  } catch (const DoorError& error) {
    Problem(ReportedText(error));
  }
  return false;
}

bool CheckCallStart(CallCheck& check) {
  SetStartTime();
  std::string configurationPath = ReadCommandLine();
  if (LocalRunRequested()) {
    FillLocalRunValues();
    check.Found("call", "a local run (LOCAL): no configuration, no drop file, no line");
  } else {
    if (configurationPath.empty()) {
      check.Problem(NoConfigurationText());
      return false;
    }
    if (!check.Tried([&] { ReadConfigurationFile(configurationPath); })) return false;
    check.Found("configuration", configurationPath + ": the drop file " + door.dropFilePath +
                                     ", the BBS " + door.bbsName + ", the sysop " +
                                     door.sysopName);
    bool known = false;
    if (!check.Tried([&] { known = ReadDropFile(); })) return false;
    if (!known) {
      check.Problem(UnknownDropFileText(configurationPath));
      return false;
    }
  }
  ApplyPostReaderSteps();
  AccountTime(SecondsOfDay() / 60);
  check.Found("caller", CallerText());
  CheckCallerLine(check);
  return true;
}
