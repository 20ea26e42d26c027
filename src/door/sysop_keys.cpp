// The sysop key table: time and level changes, the key legend and its
// toggles, shell, chat, the quick exit, the local display and the PCBoard
// sysop flags.
#include "door/sysop_keys.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "door/door_state.h"
#include "door/exit_door.h"
#include "door/input_state.h"
#include "door/local_screen.h"
#include "door/status_line.h"
#include "door/sysop_chat.h"
#include "dropfile/door_context.h"
#include "dropfile/drop_files.h"
#include "machine/host.h"
#include "screen/pc_constants.h"
#include "term/caller_screen.h"
#include "term/output_state.h"

namespace {

void GiveTime() { ChangeMinutesLeft(5); }

void TakeTime() { ChangeMinutesLeft(-5); }

// One level up or down, unless that goes past what the drop file holds.
void ChangeLevel(int by) {
  ValueRange range = SecurityLevelRange();
  int64_t level = int64_t{door.securityLevel} + by;
  if (by > 0 ? level <= range.highest : level >= range.lowest)
    door.securityLevel = static_cast<int32_t>(level);
  ShowStatusLine();
}

void RaiseLevel() { ChangeLevel(1); }

void LowerLevel() { ChangeLevel(-1); }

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

// An extended key and what it does.
struct SysopKey {
  uint8_t scanCode;
  void (*act)();
};

const SysopKey kSysopKeys[] = {
    {kUp, GiveTime},
    {kDown, TakeTime},
    {kRight, RaiseLevel},
    {kLeft, LowerLevel},
    {kHome, ToggleHelpLines},
    {kF3, [] { FlipToggle(door.printerOn); }},
    {kF4, [] { FlipToggle(door.pageBell); }},
    {kF5, SysopShell},
    {kF7, [] { FlipToggle(door.callerAlarm); }},
    {kF8, QuickExit},
    {kF9, ToggleLocalDisplay},
    {kF10, OpenChat},
    {kAltX, [] { FlipPcbSysopFlag("X"); }},
    {kAltN, [] { FlipPcbSysopFlag("N"); }},
};

}  // namespace

void ChangeMinutesLeft(int minutes) {
  int left = door.minutesLeft;
  int change = std::clamp(left + minutes, 0, int{std::numeric_limits<int16_t>::max()}) - left;
  ValueRange range = TimeAdjustRange();
  door.timeAdjust = static_cast<int16_t>(std::clamp(door.timeAdjust - change, range.lowest,
                                                    range.highest));
  ShowStatusLine();
}

bool ServeSysopKey(int32_t keyCode) {
  if (keyCode == kEscape) {
    // Only the chat's input ends by Escape.
    if (input.chatActive != 1) return false;
    input.lastInput = ESC;
    return true;
  }
  for (const SysopKey& key : kSysopKeys)
    if (ExtendedKeyCode(key.scanCode) == keyCode) {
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
    for (int row = kUpperStatusRow; row <= kLowerStatusRow; ++row)
      for (int column = 1; column <= ScreenModel::kColumns; ++column)
        screen.PutCell(row, column, ' ', kBlackOnLightGrey);
    screen.SetAttribute(kLightGreyOnBlack);
    screen.SetTextArea(1, kLastTextRow);
    screen.SetCursor(1, 1);
    ShowCallerScreenLocally();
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
