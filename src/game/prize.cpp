#include "game/prize.h"

#include "game/game_files.h"
#include "game/game_state.h"
#include "game/screen_text.h"
#include "host/pc_constants.h"
#include "term/screen_routines.h"

void readPrizeLines() {
  ItemReader reader = OpenItems(kPrizeFile);
  for (std::string& line : game.prizeLines) line = ReadItem(reader);
}

void showPrize(const std::string& title, int fillChar) {
  DrawBox(12, 10, 18, 70, 1, 10, 1, 0, 1, fillChar, -1, title, 15, 1);
  int row = 14;
  for (const std::string& line : game.prizeLines) showCentred(line, kLightRed, kBlue, row++);
}
