// The winner's and the loser's ending, drawn over the play screen.
#include "game/guessing.h"
#include "game/prize.h"
#include "term/display.h"
#include "term/prompts.h"
#include "term/screen_routines.h"

void showEnding(bool won) {
  for (int row = 12; row <= 16; ++row) ClearSpan(row, 3, 68, 1);
  DisplayText(won ? "}Congratulations}...You're a WINNER..."
                  : "}Sorry}...You're not a WINNER this time",
              11, 1, 0, 0, 11, 5, 1, 0, 0, 1);
  showPrize(won ? "You've Won:" : "Try Again For:", 0);
  PressEnter();
}
