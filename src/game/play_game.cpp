// The play screen: waiting for T or Q, three tries, the history of the
// failed ones and the tries left.
#include "door/door_state.h"
#include "door/input.h"
#include "door/prompts.h"
#include "game/guessing.h"
#include "game/screen_text.h"
#include "screen/pc_constants.h"
#include "term/display.h"
#include "term/screen_routines.h"

namespace {

// 'T' for a try, 'Q' to quit; other keys are ignored.
char waitForTryOrQuit() {
  for (;;) {
    GetInput({.maxLength = 1, .returnWhenFull = 1, .row = 22, .column = 1});
    if (lastInputIs('T')) return 'T';
    if (lastInputIs('Q')) return 'Q';
  }
}

// The typed numbers, then their answers ("YOU GOT IT!!!" is the longest).
void clearTry() {
  for (int row = 5; row <= 8; ++row) ClearSpan(row, kGuessColumn, 3, kBlack);
  for (int row = 5; row <= 8; ++row) ClearSpan(row, kAnswerColumn, 13, kBlack);
}

}  // namespace

GameResult playGame() {
  doorCore.playing = 1;
  readSecretNumbers();
  ShowFile("main.ans", 0, 1);
  for (;;) {
    if (waitForTryOrQuit() == 'Q') return GameResult::quit;
    if (playTry()) {
      // Another node's winner may have taken these numbers meanwhile.
      bool current = secretNumbersCurrent();
      showEnding(current ? Ending::won : Ending::tooLate);
      return current ? GameResult::won : GameResult::lost;
    }
    --game.triesLeft;
    PressEnter();
    clearTry();
    if (game.triesLeft == 2) showTryHistory(12);
    else if (game.triesLeft == 1) showTryHistory(14);
    DisplayText(" " + std::to_string(game.triesLeft), {.foreground = kWhite, .row = 16,
                                                       .column = kAnswerColumn, .newLine = 1});
    if (game.triesLeft <= 0) {
      showEnding(Ending::lost);
      return GameResult::lost;
    }
  }
}
