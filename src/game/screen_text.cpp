#include "game/screen_text.h"

#include "door/input_state.h"
#include "term/display.h"

void showCentred(const std::string& text, int foreground, int background, int row,
                 int colourCodes) {
  DisplayText(std::string(text), {.foreground = foreground, .background = background, .row = row,
                                  .column = 1, .newLine = 1, .centre = 1,
                                  .colourCodes = colourCodes});
}

bool lastInputIs(char upperLetter) {
  const std::string& key = input.lastInput;
  return key.size() == 1 && (key[0] == upperLetter || key[0] == upperLetter - 'A' + 'a');
}
