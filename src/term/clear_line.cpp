// Clearing part of a line on both screens, the output position kept.
#include <string>

#include "dropfile/door_context.h"
#include "machine/host.h"
#include "screen/pc_constants.h"
#include "term/display.h"
#include "term/output_state.h"
#include "term/screen_routines.h"
#include "term/serial_port.h"

namespace {

// The local copy goes without a line end: one on the last text row would
// scroll the text area under a prompt that expects the screen to stay as
// it was.
void WriteClear(int row, int column, const std::string& clear) {
  if (door.screenDisplay == -1) {
    CurrentHost().screen.SetCursor(row, column);
    WriteLocalConsole(clear);
  }
  if (door.localMode == 0) {
    DisplayText("", {.row = row, .column = column});
    SerialPort::SendString(clear);
  }
  DisplayText("", {.row = output.cursorRow, .column = output.cursorColumn});
  CurrentHost().screen.SetCursor(output.cursorRow, output.cursorColumn);
}

bool OnTextScreen(int row, int column) {
  return row >= 1 && row <= kLastTextRow && column >= 1 && column <= kScreenColumns;
}

}  // namespace

void ClearToLineEnd(int row, int column, int background) {
  if (!OnTextScreen(row, column)) return;
  WriteClear(row, column, ColourPrefix(kWhite, background) + ESC + "[0K");
}

void ClearSpan(int row, int column, int length, int background) {
  if (!OnTextScreen(row, column) || length < 0 || column + length > kScreenColumns) return;
  WriteClear(row, column, ColourPrefix(kWhite, background) + std::string(length, ' '));
}
