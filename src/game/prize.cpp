#include "game/prize.h"

#include "game/game_files.h"
#include "game/game_state.h"
#include "game/screen_text.h"
#include "screen/pc_constants.h"
#include "term/screen_routines.h"

void readPrizeLines() {
  ItemReader reader = OpenItems(kPrizeFile);
  for (std::string& line : game.prizeLines) line = ReadItem(reader);
}

void showPrize(const std::string& title, int fillChar) {
  DrawBox({.top = 12, .left = 10, .bottom = 18, .right = 70, .style = 1, .frameFg = kLightGreen,
           .frameBg = kBlue, .fillBg = kBlue, .fillChar = fillChar, .title = title,
           .titleFg = kWhite, .titleBg = kBlue});
  int row = 14;
  for (const std::string& line : game.prizeLines) showCentred(line, kLightRed, kBlue, row++);
}
