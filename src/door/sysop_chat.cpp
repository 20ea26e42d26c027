// The sysop's chat: both sides type into one shared input, shown on both
// screens, until the sysop presses Escape. The chat's time is given back.
#include <memory>
#include <string>

#include "door/input.h"
#include "door/input_state.h"
#include "door/prompts.h"
#include "door/status_line.h"
#include "door/supervision.h"
#include "door/sysop_chat.h"
#include "door/sysop_keys.h"
#include "dropfile/door_context.h"
#include "host/clock.h"
#include "machine/host.h"
#include "screen/pc_constants.h"
#include "term/display.h"
#include "term/output_state.h"

namespace {

constexpr int kMinutesPerDay = 1440;

// Shows the chat's opening or closing line with the clock's time; returns
// the minute of the day as the steady clock counts it, for the time given
// back.
int ShowChatTime(const std::string& words) {
  DisplayText(words + ClockHourMinuteText(CurrentHost().Time().Now()),
              {.foreground = kWhite, .newLine = 1});
  return SecondsOfDay() / 60;
}

void PutLocalCursor() { CurrentHost().screen.SetCursor(output.cursorRow, output.cursorColumn); }

}  // namespace

void SysopChat() {
  int16_t screenDisplay = door.screenDisplay;
  door.screenDisplay = -1;
  auto saved = std::make_unique<InterruptedScreen>();
  SaveInterruptedScreen(*saved, screenDisplay == -1);
  ClearScreen(kBlack);
  int startMinute = ShowChatTime("Sysop CHAT active at ");
  input.chatActive = 1;
  output.cursorRow = 3;
  output.cursorColumn = 1;

  for (;;) {
    PutLocalCursor();
    if (input.lastInput == ESC) break;
    GetInput({.echoFg = kLightGreen, .returnWhenFull = 1, .promptFg = kLightCyan, .echo = 1});
    PutLocalCursor();
  }

  input.lastInput = "";
  NewLine(2);
  int chatMinutes = ShowChatTime("Sysop CHAT ended at ") - startMinute;
  if (chatMinutes < 0) chatMinutes += kMinutesPerDay;
  ChangeMinutesLeft(chatMinutes);

  input.chatActive = 0;
  door.screenDisplay = screenDisplay;
  if (screenDisplay == 0) {
    ScreenModel& screen = CurrentHost().screen;
    screen.SetAttribute(kLightGreyOnBlack);
    screen.SetTextArea(1, ScreenModel::kRows);
    screen.ClearTextArea();
  }
  PressEnter();
  ResumeInterruptedScreen(*saved);
}
