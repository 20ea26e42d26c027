// Line ends, screen clearing and the local console device.
#include "dropfile/door_context.h"
#include "machine/host.h"
#include "screen/pc_constants.h"
#include "term/display.h"
#include "term/output_state.h"
#include "term/serial_port.h"

void WriteLocalConsole(const std::string& bytes) {
  if (door.screenDisplay == -1) CurrentHost().screen.WriteConsole(bytes);
}

// At the bottom row the caller gets one more line end: the input never
// holds a lone CR, which alone would spare it.
void NewLine(int count) {
  if (count < 1) return;
  for (int i = 0; i < count; ++i) {
    if (door.localMode == 0) SerialPort::SendString(CRLF);
    WriteLocalConsole(CRLF);
    if (++output.cursorRow > kLastTextRow) {
      if (door.localMode == 0) SerialPort::SendString(CRLF);
      output.cursorRow = kLastTextRow;
    }
  }
  output.cursorColumn = 1;
}

void ClearScreen(int& background) {
  output.cursorRow = 1;
  output.cursorColumn = 1;
  if (background >= 32)
    background = 0;
  else if (background >= 8)
    background %= 8;
  // Terminals of VT100 rules leave the cursor where it was on a clear;
  // the home after it puts it where ANSI.SYS would.
  const std::string clear = ColourPrefix(kWhite, background) + ESC + "[2J" + ESC + "[H";

  if (door.localMode == 0) SerialPort::SendString(door.ansiDetected == -1 ? clear : "\f");
  if (door.screenDisplay == -1) {
    ScreenModel& screen = CurrentHost().screen;
    screen.SetCursor(1, 1);
    if (door.ansiDetected == -1)
      WriteLocalConsole(clear + CRLF);
    else
      screen.ClearTextArea();
    if (output.afterLocalClear) output.afterLocalClear();
  }
}
