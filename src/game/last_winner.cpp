#include "game/last_winner.h"

#include "door/prompts.h"
#include "game/game_files.h"
#include "game/game_state.h"
#include "game/prize.h"
#include "game/screen_text.h"
#include "screen/pc_constants.h"

void showLastWinner() {
  ItemReader reader = OpenItems(kLastWinnerFile);
  game.lastWinnerName = ReadItem(reader);
  // A sysop who removed prize.dat to set a new prize still gets through to
  // the prize entry; the box then stays empty.
  if (game.sysopCaller && !GameFileExists(kPrizeFile)) game.prizeLines = {};
  else readPrizeLines();

  ShowFile("winner.ans", 0, 1);
  showCentred(game.lastWinnerName, kWhite, kBlue, 7);
  showPrize("Prize Won:", 32);
  PressEnter();
}
