#include "door/start_up.h"

#include <algorithm>

#include "door/caller_drop_file.h"
#include "door/caller_line_choice.h"
#include "door/door_state.h"
#include "door/error_report.h"
#include "door/exit_door.h"
#include "door/input_state.h"
#include "door/local_screen.h"
#include "door/published_node.h"
#include "door/status_line.h"
#include "door/supervision.h"
#include "door/sysop_log.h"
#include "dropfile/door_context.h"
#include "dropfile/drop_files.h"
#include "dropfile/text_drop_file.h"
#include "host/clock.h"
#include "host/errors.h"
#include "host/text.h"
#include "line/line_settings.h"
#include "machine/host.h"
#include "screen/pc_constants.h"
#include "term/display.h"
#include "term/dos_services.h"
#include "term/output_state.h"
#include "term/serial_port.h"

namespace {

void RequireDos3() {
  int major = 0, minor = 0;
  DosVersion(major, minor);
  if (major >= 3) return;
  const std::string message = "This program requires the use of DOS 3.x and above!!";
  TellSysopHowItEnds(message);
  PrintLocal("\a");
  ClearLocalScreen();
  PrintLocal(CRLF + message + CRLF + "\a");
  Pause(3);
  ExitDoor("N");
}

const std::string kNoConfiguration = "No Configuration file has been specified!";
const std::string kNoConfigurationReason = "the command line names none (ppick --help shows how)";

std::string UnknownDropFileReason(const std::string& configurationPath) {
  return "line 1 of " + configurationPath + " names " + door.dropFilePath;
}

[[noreturn]] void RefuseWithoutConfiguration() {
  ShowErrorBanner();
  WriteLocalAt(20, 20, kNoConfiguration, kWhiteOnBlack);
  ShowReason(kNoConfigurationReason);
  TellSysopHowItEnds(NoConfigurationText());
  Pause(3);
  throw ProgramEnd{1};
}

[[noreturn]] void RefuseUnknownDropFile(const std::string& configurationPath) {
  PrintLocal("\a" + CRLF +
             "Configuration error!  You must specify the path to one of the following:" + CRLF +
             "USERS.SYS, PCBOARD.SYS, DOOR.SYS, CALLINFO.BBS, USERINFO.DAT," + CRLF +
             "DORINFOx.DEF, SFDOORS.DAT, GTUSER.BBS, TRIBBS.SYS or DOOR32.SYS" + CRLF +
             WithoutControlCharacters(UnknownDropFileReason(configurationPath)) + CRLF);
  TellSysopHowItEnds(UnknownDropFileText(configurationPath));
  Pause(3);
  throw ProgramEnd{1};
}

}  // namespace

std::string NoConfigurationText() { return kNoConfiguration + " " + kNoConfigurationReason; }

std::string UnknownDropFileText(const std::string& configurationPath) {
  return "Configuration error! " + UnknownDropFileReason(configurationPath) +
         ", not a drop file the door reads";
}

void SetStartTime() {
  door.timeAdjust = 0;
  int32_t second = SecondsOfDay();
  door.doorStartMinute = static_cast<int16_t>(second / 60);
  input.lastKeySecond = second;
}

void FillLocalRunValues() {
  door.userName = door.userFirstName = "SysOp";
  door.entryMinutesLeft = 999;
  door.timesOn = 1;
  door.bbsName = "Local";
  door.comPort = 1;
  door.localMode = 1;
  door.nodeNumber = 1;
  door.screenDisplay = -1;
  SetLogonTimeToNow();
  door.lastCallDate = ClockCompactDateText(CurrentHost().Time().Now());
  door.baudRate = door.lockedBaudRate = "LOCAL";
  door.ansiDetected = door.ansiEnabled = -1;
}

void ApplyPostReaderSteps() {
  if (door.userFirstName.empty()) {
    size_t blank = door.userName.find(' ');
    if (blank != std::string::npos) door.userFirstName = door.userName.substr(0, blank);
  }
  door.localMode = DropFileSaysLocalCall() ? 1 : 0;
}

namespace {

void StartDoorSteps() {
  output.afterLocalClear = &ShowStatusLine;
  RequireDos3();
  SetStartTime();
  output.cursorRow = output.cursorColumn = 1;

  std::string configurationPath = ReadCommandLine();
  if (LocalRunRequested()) {
    FillLocalRunValues();
  } else {
    if (configurationPath.empty()) RefuseWithoutConfiguration();
    ReadConfigurationFile(configurationPath);
    if (!ReadCallerDropFile()) RefuseUnknownDropFile(configurationPath);
  }
  ApplyPostReaderSteps();
  ChooseCallerLine();
  ShowStatusLine();
  ScreenModel& screen = CurrentHost().screen;
  output.cursorRow = static_cast<int16_t>(std::min(screen.CursorRow(), kLastTextRow));
  output.cursorColumn = static_cast<int16_t>(screen.CursorColumn());
  if (door.localMode != 1) {
    OpenSerialPort();
    TellSysop("COM" + std::to_string(doorCore.line.port) + " opened: " + LineOrigin(doorCore.line));
    PublishNode();
  }
}

}  // namespace

void OpenSerialPort() {
  if (doorCore.useFossil == 1) {
    int status = doorCore.fossilStatus;
    SerialPort::Open(doorCore.line, status, 0, 0, 0, 3, 1);
    doorCore.fossilStatus = static_cast<int16_t>(status);
    if (doorCore.fossilStatus != kFossilAnswer) {
      ClearScreen(kBlack);
      DisplayText("Fossil driver not initialized!", {.foreground = kLightRed, .blink = 1, .row = 10,
                                                     .column = 1, .newLine = 1, .centre = 1});
      TellSysopHowItEnds("Fossil driver not initialized! The caller's line COM" +
                         std::to_string(door.comPort) +
                         " did not open; without /FD the door says why");
      Pause(5);
      ExitDoor("Y");
    }
  } else {
    int irq = doorCore.uartIrq;
    SerialPort::Open(doorCore.line, irq, 0, 0, 0, 3, 0);
  }
  SerialPort::SetCarrierLostHandler(&CarrierLost);
  SerialPort::EnableCarrierEvent(true);
}

void StartDoor() {
  try {
    StartDoorSteps();
  } catch (const DoorError& error) {
    ReportError(error);
  }
}
