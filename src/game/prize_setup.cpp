#include <array>

#include "door/input.h"
#include "door/input_state.h"
#include "door/prompts.h"
#include "game/game_files.h"
#include "game/screen_text.h"
#include "game/sysop_path.h"
#include "screen/pc_constants.h"
#include "term/display.h"
#include "term/screen_routines.h"

namespace {

// The three lines typed into the box; false when one held a double quote,
// which a text item cannot store.
bool enterPrizeLines(std::array<std::string, 3>& lines) {
  DrawBox({.top = 7, .left = 10, .bottom = 11, .right = 70, .style = 1, .frameFg = kLightGreen,
           .title = "Prize to Award:", .titleFg = kWhite});
  for (int k = 1; k <= 3; ++k) {
    GetInput({.maxLength = 50, .echoFg = kWhite, .row = 7 + k, .column = 15, .echo = 1});
    if (input.lastInput.find('"') != std::string::npos) {
      DisplayText("You cannot use quotations in your information!",
                  {.foreground = kYellow, .row = 12, .column = 15, .newLine = 1});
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
    GetInput({.maxLength = 1, .echoFg = kWhite, .returnWhenFull = 1,
              .prompt = "Save this Prize Information [[Y]es/[R]edo]", .promptFg = kYellow,
              .row = 12, .column = 15});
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
