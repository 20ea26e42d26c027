#include <array>
#include <cstdint>
#include <string>

#include "door/door_state.h"
#include "door/error_report.h"
#include "door/prompts.h"
#include "door/sysop_log.h"
#include "dropfile/door_context.h"
#include "game/game_files.h"
#include "game/game_state.h"
#include "game/guessing.h"
#include "game/prize.h"
#include "game/screen_text.h"
#include "game/win.h"
#include "game/win_lock.h"
#include "host/errors.h"
#include "screen/pc_constants.h"
#include "term/display.h"

namespace {

// Every file of the win in one step, under the lock, so that two winners
// at once come one after the other. False, with nothing written, when
// another node's winner renewed the numbers first.
bool recordWin() {
  readPrizeLines();
  const std::string bulletin = bulletinText();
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

// What the sysop needs to honour a win by hand.
std::string unrecordedWin(const std::array<int16_t, 4>& numbers, const std::string& why) {
  return "The win of " + door.userName + " with " + std::to_string(numbers[0]) + ", " +
         std::to_string(numbers[1]) + ", " + std::to_string(numbers[2]) + ", " +
         std::to_string(numbers[3]) + " was not recorded: " + why;
}

void showWinNotRecorded() {
  showCentred("Sorry...your win could not be recorded!", kLightRed, kBlack, 9, 0);
  showCentred("Your Sysop has been told that you won, and with which numbers.", kLightRed,
              kBlack, 10, 0);
}

}  // namespace

// Nothing is shown while the lock is held: a caller's stalled line must
// not keep another node's winner waiting. A win that cannot be recorded
// is told to the winner and to the sysop before the door ends.
void processWin() {
  ClearScreen(kBlack);
  showCentred("Reseting Prize Picker.  Please Wait...", kYellow, kBlue, 5, 0);
  showCentred("Writing Bulletins.  Please Wait...", kYellow, kBlue, 6, 0);
  const std::array<int16_t, 4> won = game.secretNumbers;
  bool recorded = false;
  try {
    recorded = recordWin();
  } catch (const DoorError& error) {
    showWinNotRecorded();
    std::string why = *error.what() ? error.what() : ErrorText(error.code);
    TellSysop(unrecordedWin(won, why) + "; no play is recorded, so " + door.userName +
              " may call again today");
    throw;
  } catch (const ProgramEnd&) {
    TellSysop(unrecordedWin(won, "the call ended (" + doorCore.endReason +
                                     ") while another node's win held " + kWinLockFile));
    throw;
  }
  if (!recorded) {
    game.winRecord = WinRecord::tooLate;
    LogEvent("win: too late for " + door.userName + ", another node's winner renewed the numbers");
    showCentred("Sorry...another caller won these numbers a moment before you!", kLightRed,
                kBlack, 9, 0);
    showCentred("The combination has been reset for the next game.", kLightRed, kBlack, 10, 0);
    PressEnter();
    return;
  }

  game.winRecord = WinRecord::recorded;
  LogEvent("win: " + door.userName + " won the prize; the numbers are renewed");
  showCentred("Since you are a }WINNER} this time around in", kLightCyan, kBlack, 9, 1);
  showCentred("}Prize Picker}...Your Sysop has already been notified!", kLightCyan, kBlack, 10, 1);
  showCentred("Next time you log onto this BBS, instructions on how", kLightCyan, kBlack, 11, 0);
  showCentred("to obtain your prize should be waiting for you!", kLightCyan, kBlack, 12, 0);
  PressEnter();
}
