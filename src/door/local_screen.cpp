#include "door/local_screen.h"

#include "dropfile/door_context.h"
#include "machine/host.h"
#include "term/caller_screen.h"

int WriteLocalAt(int row, int column, const std::string& text, uint8_t attribute) {
  ScreenModel& screen = CurrentHost().screen;
  for (char c : text) {
    if (column > ScreenModel::kColumns) break;
    screen.PutCell(row, column++, static_cast<uint8_t>(c), attribute);
  }
  return column;
}

void PrintLocal(const std::string& text) { CurrentHost().screen.WriteConsole(text); }

std::string PrintedNumber(int32_t value) {
  return (value < 0 ? "" : " ") + std::to_string(value) + " ";
}

void ClearLocalScreen() {
  ScreenModel& screen = CurrentHost().screen;
  screen.SetAttribute(kLightGreyOnBlack);
  screen.ClearTextArea();
}

void ShowCallerScreenLocally() {
  if (door.localMode != 0) return;
  ScreenModel& screen = CurrentHost().screen;
  const ScreenModel& caller = CallerScreen();
  for (int row = 1; row <= kLastTextRow; ++row)
    for (int column = 1; column <= ScreenModel::kColumns; ++column) {
      const ScreenCell& cell = caller.At(row, column);
      screen.PutCell(row, column, cell.character, cell.attribute);
    }
}
