#include <array>

#include "door/input.h"
#include "door/input_state.h"
#include "game/game_files.h"
#include "game/screen_text.h"
#include "game/sysop_path.h"
#include "host/pc_constants.h"
#include "term/display.h"
#include "term/prompts.h"
#include "term/screen_routines.h"

namespace {

// The three lines typed into the box; false when one held a double quote,
// which a text item cannot store.
bool enterPrizeLines(std::array<std::string, 3>& lines) {
  DrawBox(7, 10, 11, 70, 1, 10, 0, 0, 0, 0, -1, "Prize to Award:", 15, 0);
  for (int k = 1; k <= 3; ++k) {
    GetInput(50, 15, 0, 0, "", 0, 0, 7 + k, 15, 1);
    if (input.lastInput.find('"') != std::string::npos) {
      DisplayText("You cannot use quotations in your information!", 14, 0, 0, 0, 12, 15, 1,
                  0, 0, 0);
      PressEnter();
      ClearToLineEnd(12, 1, kBlack);
      for (int row = 8; row <= 10; ++row) ClearSpan(row, 15, 50, kBlack);
      return false;
    }
    lines[k - 1] = input.lastInput;
  }
  return true;
}

// 'Y' to save, 'R' to enter the lines again; other keys ask again.
char askSaveOrRedo() {
  for (;;) {
    GetInput(1, 15, 0, 1, "Save this Prize Information [[Y]es/[R]edo]", 14, 0, 12, 15, 0);
    if (lastInputIs('Y')) return 'Y';
    if (lastInputIs('R')) return 'R';
  }
}

}  // namespace

void setupPrize() {
  if (GameFileExists(kPrizeFile)) return;
  ClearScreen(kBlack);
  showCentred("There is currently NO PRIZE set for users to win.", kLightRed, kBlack, 2);
  showCentred("Please take a moment to enter the PRIZE you would like to award.", kLightRed,
              kBlack, 3);
  showCentred("Enter up to 3 lines of information:", kLightCyan, kBlack, 4);
  showCentred("(Words DO NOT WRAP...Press [ENTER] after each line)", kLightRed, kBlack, 5);

  std::array<std::string, 3> lines;
  for (;;) {
    if (!enterPrizeLines(lines)) continue;
    if (askSaveOrRedo() == 'Y') break;
    for (int row : {8, 9, 10, 12}) ClearToLineEnd(row, 1, kBlack);
  }
  // Written only now, whole: a door run cut off during the entry leaves no
  // empty prize.dat behind.
  ReplaceGameFile(kPrizeFile, ItemLine({TextItem(lines[0]), TextItem(lines[1]),
                                        TextItem(lines[2])}));
}
