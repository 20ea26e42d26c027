// The sysop key table: time and level changes, the key legend and its
// toggles, shell, chat, the quick exit, the local display and the PCBoard
// sysop flags.
#include "door/sysop_keys.h"

#include <string>

#include "door/door_state.h"
#include "door/exit_door.h"
#include "door/input_state.h"
#include "door/status_line.h"
#include "door/sysop_chat.h"
#include "dropfile/door_context.h"
#include "host/host.h"
#include "term/output_state.h"
#include "term/caller_screen.h"

namespace {

constexpr uint8_t kBlackOnLightGrey = 0x70;
constexpr uint8_t kLightGreyOnBlack = 0x07;

void GiveTime() {
  door.timeAdjust -= 5;
  ShowStatusLine();
}

void TakeTime() {
  door.timeAdjust += 5;
  ShowStatusLine();
}

void RaiseLevel() {
  ++door.securityLevel;
  ShowStatusLine();
}

void LowerLevel() {
  --door.securityLevel;
  ShowStatusLine();
}

// A legend toggle changes, and the legend is drawn with its new state.
void FlipToggle(int16_t& toggle) {
  toggle = toggle == -1 ? 0 : -1;
  doorCore.helpLinesShown = 0;
  ToggleHelpLines();
}

void FlipPcbSysopFlag(const std::string& flag) {
  if (door.dropFileType != 1 && door.dropFileType != 2) return;
  door.pcbSysopFlag = door.pcbSysopFlag == flag ? " " : flag;
  if (door.screenDisplay == -1) ShowStatusLine();
}

void OpenChat() {
  if (input.chatActive != 1) SysopChat();
}

void QuickExit() {
  doorCore.endReason = "the sysop sent the caller back";
  ExitDoor("Y");
}

struct SysopKey {
  int32_t code;
  void (*act)();
};

const SysopKey kSysopKeys[] = {
    {0x4800, GiveTime},
    {0x5000, TakeTime},
    {0x4D00, RaiseLevel},
    {0x4B00, LowerLevel},
    {0x4700, ToggleHelpLines},
    {0x3D00, [] { FlipToggle(door.printerOn); }},
    {0x3E00, [] { FlipToggle(door.pageBell); }},
    {0x3F00, SysopShell},
    {0x4100, [] { FlipToggle(door.callerAlarm); }},
    {0x4200, QuickExit},
    {0x4300, ToggleLocalDisplay},
    {0x4400, OpenChat},
    {0x2D00, [] { FlipPcbSysopFlag("X"); }},
    {0x3100, [] { FlipPcbSysopFlag("N"); }},
};

constexpr int32_t kEscape = 27;

}  // namespace

bool ServeSysopKey(int32_t keyCode) {
  if (keyCode == kEscape) {
    // Only the chat's input ends by Escape.
    if (input.chatActive != 1) return false;
    input.lastInput = ESC;
    return true;
  }
  for (const SysopKey& key : kSysopKeys)
    if (key.code == keyCode) {
      key.act();
      break;
    }
  return false;
}

void ToggleLocalDisplay() {
  ScreenModel& screen = CurrentHost().screen;
  screen.SetTextArea(1, ScreenModel::kRows);
  if (door.screenDisplay == 0) {
    door.screenDisplay = -1;
    for (int row = 24; row <= 25; ++row)
      for (int column = 1; column <= ScreenModel::kColumns; ++column)
        screen.PutCell(row, column, ' ', kBlackOnLightGrey);
    screen.SetAttribute(kLightGreyOnBlack);
    screen.SetTextArea(1, 23);
    screen.SetCursor(1, 1);
    ShowStatusLine();
  } else {
    StartCallerScreenFrom(screen);
    door.screenDisplay = 0;
    screen.SetAttribute(kLightGreyOnBlack);
    screen.SetCursorVisible(false);
    screen.SetCursor(1, 1);
    screen.ClearTextArea();
  }
}
