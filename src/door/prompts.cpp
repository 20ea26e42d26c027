// The two key prompts: a centred line on the last text row for ANSI
// callers, removed again afterwards, or a plain line for the others.
#include "door/prompts.h"

#include <string>

#include "door/input.h"
#include "door/input_state.h"
#include "dropfile/door_context.h"
#include "screen/pc_constants.h"
#include "term/display.h"
#include "term/output_state.h"
#include "term/screen_routines.h"

namespace {

struct OutputPosition {
  int16_t row = output.cursorRow;
  int16_t column = output.cursorColumn;
};

void RemovePrompt(const OutputPosition& position) {
  ClearToLineEnd(kLastTextRow, 1, kBlack);
  output.cursorRow = position.row;
  output.cursorColumn = position.column;
}

}  // namespace

void PressEnter() {
  if (output.cursorRow == kLastTextRow) NewLine(1);
  bool ansi = door.ansiDetected == -1;
  OutputPosition position;
  if (ansi) {
    ClearToLineEnd(kLastTextRow, 1, kBlack);
    DisplayText(" Press (%}ENTER}) to Continue ", {.foreground = kLightRed, .row = kLastTextRow,
                                                   .column = 1, .centre = 1, .colourCodes = 1});
  } else {
    if (output.cursorRow < kLastTextRow) NewLine(1);
    DisplayText(std::string(27, ' ') + " Press (ENTER) to Continue ", {.foreground = kWhite});
  }
  input.skipInputNewline = 1;
  GetInput({.maxLength = 80, .promptFg = kLightCyan});
  if (ansi) RemovePrompt(position);
}

void PressEnterOrExit() {
  if (output.cursorRow == kLastTextRow) {
    NewLine(1);
  } else {
    ClearToLineEnd(kLastTextRow, 1, kBlack);
  }
  bool ansi = door.ansiDetected == -1;
  OutputPosition position;
  if (ansi) {
    DisplayText(" Press (%}ENTER}) to Continue or (%}E}) to Exit ",
                {.foreground = kLightRed, .row = kLastTextRow, .column = 1, .centre = 1,
                 .colourCodes = 1});
  } else {
    if (output.cursorRow < kLastTextRow) NewLine(1);
    DisplayText(std::string(20, ' ') + "Press (ENTER) to Continue or (E) to Exit",
                {.foreground = kWhite, .newLine = 1});
  }
  input.skipInputNewline = 1;
  GetInput({.maxLength = 1, .echoFg = kLightGreen, .returnWhenFull = 1, .promptFg = kLightCyan});
  if (ansi) RemovePrompt(position);
}
