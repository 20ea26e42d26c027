// The winner's and the loser's ending, drawn over the play screen.
#include "door/prompts.h"
#include "game/guessing.h"
#include "game/prize.h"
#include "screen/pc_constants.h"
#include "term/display.h"
#include "term/screen_routines.h"

namespace {

struct EndingText {
  const char* heading;
  const char* boxTitle;
};

EndingText textOf(Ending ending) {
  switch (ending) {
    case Ending::won: return {"}Congratulations}...You're a WINNER...", "You've Won:"};
    case Ending::lost: return {"}Sorry}...You're not a WINNER this time", "Try Again For:"};
    case Ending::tooLate:
      return {"}Too late}...another caller has just won these numbers!", "Try Again For:"};
  }
  return {"", ""};
}

}  // namespace

void showEnding(Ending ending) {
  EndingText text = textOf(ending);
  for (int row = 12; row <= 16; ++row) ClearSpan(row, 3, 68, kBlue);
  DisplayText(text.heading, {.foreground = kLightCyan, .background = kBlue, .row = 11, .column = 5,
                             .newLine = 1, .colourCodes = 1});
  showPrize(text.boxTitle, 0);
  PressEnter();
}
