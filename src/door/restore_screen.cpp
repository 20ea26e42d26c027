// Gives the screen back after a chat or a shell: the text rows of the saved
// local screen repainted on both screens in runs of equal colours.
#include <string>

#include "door/input_state.h"
#include "door/sysop_chat.h"
#include "screen/pc_constants.h"
#include "term/caller_screen.h"
#include "term/display.h"
#include "term/output_state.h"
#include "term/screen_routines.h"

namespace {

struct CellColours {
  int foreground = 0;
  int background = 0;
  int blink = 0;
  bool operator==(const CellColours&) const = default;
};

CellColours ColoursOf(uint16_t cell) {
  CellColours colours;
  SplitAttribute(colours.foreground, colours.background, cell >> 8);
  colours.blink = colours.foreground >= 16 ? 1 : 0;
  colours.foreground &= 15;
  return colours;
}

void Write(std::string& text, const CellColours& colours, int newLine) {
  DisplayText(text, {.foreground = colours.foreground, .background = colours.background,
                     .blink = colours.blink, .newLine = newLine});
}

}  // namespace

void RestoreScreen(const uint16_t* savedScreen) {
  ClearScreen(kBlack);
  CellColours previous = ColoursOf(savedScreen[0]);
  for (int row = 0; row < kLastTextRow; ++row) {
    std::string run;
    for (int column = 0; column < ScreenModel::kColumns; ++column) {
      uint16_t cell = savedScreen[row * ScreenModel::kColumns + column];
      std::string character(1, static_cast<char>(cell & 0xFF));
      CellColours colours = ColoursOf(cell);
      if (colours == previous) {
        run += character;
        continue;
      }
      if (!run.empty()) Write(run, previous, 0);
      Write(character, colours, 0);
      run.clear();
      previous = colours;
    }
    int lineEnd = row < kLastTextRow - 1 ? 1 : 0;
    if (!run.empty()) {
      Write(run, previous, lineEnd);
    } else if (lineEnd) {
      NewLine(1);
    }
  }
}

void SaveInterruptedScreen(InterruptedScreen& saved, bool localDisplayOn) {
  if (localDisplayOn)
    SaveScreen(saved.cells, 0, 1);
  else
    CallerScreen().ReadAll(saved.cells);
  saved.cursorRow = output.cursorRow;
  saved.cursorColumn = output.cursorColumn;
  saved.lastInput = input.lastInput;
  saved.skipInputNewline = input.skipInputNewline;
  input.skipInputNewline = 0;
}

void ResumeInterruptedScreen(const InterruptedScreen& saved) {
  RestoreScreen(saved.cells);
  output.cursorRow = saved.cursorRow;
  output.cursorColumn = saved.cursorColumn;
  DisplayText("", {.foreground = kWhite, .row = saved.cursorRow, .column = saved.cursorColumn});
  input.lastInput = saved.lastInput;
  input.skipInputNewline = saved.skipInputNewline;
}
