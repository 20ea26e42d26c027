#include "door/local_screen.h"

#include "machine/host.h"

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
