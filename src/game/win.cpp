#include "dropfile/door_context.h"
#include "game/game_files.h"
#include "game/guessing.h"
#include "game/prize.h"
#include "game/screen_text.h"
#include "game/win.h"
#include "term/display.h"
#include "term/prompts.h"

void processWin() {
  ClearScreen(0);
  showCentred("Reseting Prize Picker.  Please Wait...", 14, 1, 5, 0);
  chooseSecretNumbers();
  showCentred("Writing Bulletins.  Please Wait...", 14, 1, 6, 0);
  readPrizeLines();
  writeBulletin();
  const std::string winnerLine = ItemLine({TextItem(door.userName)});
  AppendGameFile(kWinnerFile, winnerLine);
  ReplaceGameFile(kLastWinnerFile, winnerLine);

  showCentred("Since you are a }WINNER} this time around in", 11, 0, 9, 1);
  showCentred("}Prize Picker}...Your Sysop has already been notified!", 11, 0, 10, 1);
  showCentred("Next time you log onto this BBS, instructions on how", 11, 0, 11, 0);
  showCentred("to obtain your prize should be waiting for you!", 11, 0, 12, 0);
  PressEnter();
}
