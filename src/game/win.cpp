#include "door/prompts.h"
#include "door/sysop_log.h"
#include "dropfile/door_context.h"
#include "game/game_files.h"
#include "game/guessing.h"
#include "game/prize.h"
#include "game/screen_text.h"
#include "game/win.h"
#include "screen/pc_constants.h"
#include "term/display.h"

namespace {

// Every file of the win in one step, under the lock, so that two winners
// at once come one after the other. False, with nothing written, when
// another node's winner renewed the numbers first.
bool recordWin(const std::string& bulletin) {
  WinLock lock;
  if (!secretNumbersCurrent()) return false;
  const std::string winnerLine = ItemLine({TextItem(door.userName)});
  const std::string winners = GameFileContent(kWinnerFile) + winnerLine;
  drawSecretNumbers();
  ReplaceGameFiles({{kBulletinFile, bulletin},
                    {kWinnerFile, winners},
                    {kLastWinnerFile, winnerLine},
                    {kNumbersFile, secretNumbersLine()}});
  return true;
}

}  // namespace

// Nothing is shown while the lock is held: a caller's stalled line must
// not keep another node's winner waiting.
void processWin() {
  ClearScreen(kBlack);
  showCentred("Reseting Prize Picker.  Please Wait...", kYellow, kBlue, 5, 0);
  showCentred("Writing Bulletins.  Please Wait...", kYellow, kBlue, 6, 0);
  readPrizeLines();
  if (!recordWin(bulletinText())) {
    LogEvent("win: too late for " + door.userName + ", another node's winner renewed the numbers");
    showCentred("Sorry...another caller won these numbers a moment before you!", kLightRed,
                kBlack, 9, 0);
    showCentred("The combination has been reset for the next game.", kLightRed, kBlack, 10, 0);
    PressEnter();
    return;
  }

  LogEvent("win: " + door.userName + " won the prize; the numbers are renewed");
  showCentred("Since you are a }WINNER} this time around in", kLightCyan, kBlack, 9, 1);
  showCentred("}Prize Picker}...Your Sysop has already been notified!", kLightCyan, kBlack, 10, 1);
  showCentred("Next time you log onto this BBS, instructions on how", kLightCyan, kBlack, 11, 0);
  showCentred("to obtain your prize should be waiting for you!", kLightCyan, kBlack, 12, 0);
  PressEnter();
}
