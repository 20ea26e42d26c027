// One door run: start-up, the ANSI test, the opening screens, the
// once-a-day rule or the sysop path, the explanation, the game, and the
// exit, which writes the play record.
#include "game/main_sequence.h"

#include <vector>

#include "door/door_state.h"
#include "door/error_report.h"
#include "door/exit_door.h"
#include "door/input.h"
#include "door/prompts.h"
#include "door/start_up.h"
#include "door/sysop_log.h"
#include "door/terminal_detect.h"
#include "dropfile/door_context.h"
#include "game/caller_lock.h"
#include "game/game_config.h"
#include "game/game_files.h"
#include "game/game_state.h"
#include "game/guessing.h"
#include "game/last_winner.h"
#include "game/play_log.h"
#include "game/prize.h"
#include "game/screen_text.h"
#include "game/sysop_path.h"
#include "game/win.h"
#include "host/errors.h"
#include "screen/pc_constants.h"
#include "term/display.h"
#include "term/screen_routines.h"

namespace {

void showOpeningScreen() {
  ShowFile("open.ans", 0, 1);
  DisplayText("Running on: ", {.foreground = kWhite, .row = 18, .column = 28});
  DisplayText("Your Sysop: ", {.foreground = kWhite, .row = 19, .column = 28});
  std::string bbsName, sysopName;
  OpeningScreenNames(kConfigFile, bbsName, sysopName);
  DisplayText(bbsName, {.foreground = kLightRed, .row = 18, .column = 40});
  DisplayText(sysopName, {.foreground = kLightRed, .row = 19, .column = 40});
  ClearToLineEnd(22, 1, kBlack);
  PressEnter();
}

void refuseSecondPlay() {
  LogEvent("refused: " + door.userName + " has played today already");
  ClearScreen(kBlack);
  showCentred("Sorry....You already tried to play Prize Picker today!", kLightRed, kBlack, 3);
  showCentred("Please try for your shot at the prize again tomorrow.", kLightRed, kBlack, 4);
  PressEnter();
}

void refusePlayingElsewhere() {
  LogEvent("refused: " + door.userName + " plays on another node just now");
  ClearScreen(kBlack);
  showCentred("Sorry....You are playing Prize Picker on another node right now!", kLightRed,
              kBlack, 3);
  showCentred("One game at a time...please finish that one first.", kLightRed, kBlack, 4);
  PressEnter();
}

void showExplanation() {
  ClearScreen(kBlack);
  readPrizeLines();
  showCentred("Prize Picker gives you a chance to WIN prizes", kLightRed, kBlack, 3);
  showCentred("each day you log onto this BBS!", kLightRed, kBlack, 4);
  showCentred("Your goal is to PICK each 3 number combination", kLightCyan, kBlack, 5);
  showCentred("that has been chosen.  There are four 3 number", kLightCyan, kBlack, 6);
  showCentred("combinations.  Each number is between 1-999.  GOOD LUCK!", kLightCyan, kBlack, 7);
  showCentred("By the way...The combination only gets reset if someone has picked it!", kLightRed,
              kBlack, 8);
  showCentred("You get 3 tries each day...so give it your best shot!", kLightRed, kBlack, 9);
  showPrize("Prize you're playing for:", 32);
  showCentred("[%}G}]ive it a try! / [%}Q}]uit.  I'll try another day!", kYellow, kBlack, 20, 1);
}

// 'G' to play, 'Q' to quit; other keys are read again at the same place.
char askGiveItATry() {
  for (;;) {
    GetInput({.maxLength = 1, .echoFg = kWhite, .returnWhenFull = 1, .row = 20, .column = 65,
              .echo = 1});
    if (lastInputIs('G')) return 'G';
    if (lastInputIs('Q')) {
      doorCore.endReason = "the caller quit";
      return 'Q';
    }
  }
}

// From the terminal's answer on, the run counts for the once-a-day rule,
// whichever way it ends, however early: a caller who hangs up gets no
// fresh tries by calling again.
void recordPlayPastTheAnsiTest() {
  if (door.ansiDetected == -1) recordPlay();
}

// How a game ended: a try with all four right is a win once processWin
// has recorded it, too late when another node's winner came first.
const char* playOutcome(GameResult result) {
  if (result == GameResult::quit) return "quit";
  if (game.correctCount != 4) return "lost";
  switch (game.winRecord) {
    case WinRecord::recorded: return "won";
    case WinRecord::tooLate: return "all four right, but too late";
    case WinRecord::pending: break;
  }
  return result == GameResult::won ? "won, but the win was not recorded"
                                   : "all four right, but too late";
}

// The game for the sysop's log, after its win: the tries used and how it
// ended.
void logPlay(GameResult result) {
  bool allRight = game.correctCount == 4;
  int used = 3 - game.triesLeft + (allRight ? 1 : 0);
  const char* how = playOutcome(result);
  if (result == GameResult::quit) doorCore.endReason = "the caller quit";
  LogEvent("play: " + door.userName + ", " + std::to_string(used) +
           (used == 1 ? " try" : " tries") + " used, " + how);
}

// Everything after the start-up; ends with the exit.
[[noreturn]] void runDoor() {
  // A ppick.cfg the game cannot use stops the run before the caller sees it.
  readSysopLevel();
  LogRunStart();
  SetExitStep(recordPlayPastTheAnsiTest);
  ClearScreen(kBlack);
  DetectTerminal();
  if (!door.ansiDetected) {
    LogEvent("refused: the caller's terminal did not answer the ANSI test");
    DisplayText("Sorry....You need ANSI to use this door!",
                {.foreground = kWhite, .row = 5, .column = 5});
    PressEnter();
    ExitDoor("Y");
  }

  showOpeningScreen();
  if (!GameFileExists(kNumbersFile)) chooseSecretNumbers();
  if (GameFileExists(kLastWinnerFile)) showLastWinner();
  game.triesLeft = 3;
  game.correctCount = 0;

  bool refused = false;
  // Held to the end of the run: its play record is written first.
  std::unique_ptr<FileLock> playing;
  if (!game.sysopCaller) {
    playing = lockCaller();
    if (!playing) {
      refused = true;
      refusePlayingElsewhere();
    } else if (playedToday()) {
      refused = true;
      refuseSecondPlay();
    }
  } else {
    reviewWinners();
    setupPrize();
  }

  if (!refused) {
    showExplanation();
    if (askGiveItATry() == 'G') {
      readPrizeLines();
      GameResult result = playGame();
      // The play is logged with its outcome, also when the win's screens
      // end the run.
      try {
        if (result == GameResult::won) processWin();
      } catch (...) {
        logPlay(result);
        throw;
      }
      logPlay(result);
    }
  }

  ClearScreen(kBlack);
  ExitDoor("Y");  // the play record first
}

}  // namespace

void RunPrizePicker() {
  door.doorName = kDoorName;
  door.doorVersion = kDoorVersion;
  door.keyboardTimeout = 240;
  StartDoor();
  try {
    // Before the caller sees the game: what would fail at a win.
    if (std::vector<DoorError> problems = GameFolderProblems(); !problems.empty())
      throw problems.front();
    runDoor();
  } catch (const DoorError& error) {
    ReportError(error);
  }
}
