#include "door/call_check.h"

#include <optional>

#include "door/error_report.h"
#include "door/start_up.h"
#include "door/time_accounting.h"
#include "dropfile/door_context.h"
#include "dropfile/drop_file_errors.h"
#include "dropfile/drop_files.h"
#include "host/clock.h"
#include "host/errors.h"
#include "line/caller_line.h"
#include "line/line_charset.h"
#include "line/telnet_line.h"
#include "machine/host.h"

namespace {

// A line the call opens from a path (a device, which opens without
// waiting) or from a setting that names no line is opened here and given
// back at once. What the BBS hands over or waits on at the call (fd:N, a
// TCP port, standard I/O) exists only in the call, and only its other
// settings can be judged here.
// The line's own check of a setting without opening it replaces the
// prefixes below once the line layer reads its settings in one place.
void CheckCallerLine(CallCheck& check) {
  SetCallerLineDefault(door.comPort, Door32SysLine(), "DOOR32.SYS");
  const std::string port = "COM" + std::to_string(door.comPort);
  const std::string setting = CallerLineSetting(door.comPort);
  const std::string origin = CallerLineOrigin(door.comPort);
  std::string why;
  bool atTheCall = setting.starts_with("stdio") || setting.starts_with("fd:") ||
                   setting.starts_with("tcp:");
  if (atTheCall) {
    CallerCharacterSet characterSet;
    std::optional<bool> telnet;
    if (!CallerCharacterSetting(characterSet, why) || !TelnetSetting(telnet, why))
      check.Problem(ReportedText(0, kDeviceUnavailable, why));
    else
      check.Found("line",
                  port + " is " + origin + ", which the call itself brings: not tried here");
  } else if (CurrentHost().OpenLine(door.comPort, why)) {
    check.Found("line", port + " is " + origin + ": opened and given back");
  } else {
    check.Problem(ReportedText(0, kDeviceUnavailable, why));
  }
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
  ClockReading now = CurrentHost().Time().Now();
  AccountTime(now.hour * 60 + now.minute);
  check.Found("caller", CallerText());
  if (door.localMode == 1)
    check.Found("line", "none: a local call");
  else
    CheckCallerLine(check);
  return true;
}
