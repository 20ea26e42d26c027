#include "term/caller_screen.h"

#include "dropfile/door_context.h"
#include "screen/pc_constants.h"

namespace {

// A caller's terminal has 24 lines at least; the door uses the text rows.
constexpr int kCallerRows = kLastTextRow + 1;

ScreenModel CallerTerminal() {
  ScreenModel terminal;
  terminal.SetTextArea(1, kCallerRows);
  return terminal;
}

ScreenModel& Mirror() {
  static ScreenModel mirror = CallerTerminal();
  return mirror;
}

}  // namespace

const ScreenModel& CallerScreen() { return Mirror(); }

// Rows 24 and 25 of the local screen are the sysop's status line, which
// the caller never sees.
void StartCallerScreenFrom(const ScreenModel& localScreen) {
  ScreenModel& mirror = Mirror();
  mirror = localScreen;
  for (int row = kCallerRows; row <= ScreenModel::kRows; ++row)
    for (int column = 1; column <= ScreenModel::kColumns; ++column)
      mirror.PutCell(row, column, ' ', kLightGreyOnBlack);
  mirror.SetTextArea(1, kCallerRows);
}

void MirrorCallerOutput(const std::string& text) {
  if (door.screenDisplay == 0) Mirror().WriteConsole(text);
}

void ResetCallerScreen() { Mirror() = CallerTerminal(); }
