#include "game/check_command.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "door/door_state.h"
#include "door/error_report.h"
#include "dropfile/door_context.h"
#include "game/game_config.h"
#include "game/game_files.h"
#include "game/game_state.h"
#include "game/guessing.h"
#include "game/play_log.h"
#include "game/prize.h"
#include "host/errors.h"
#include "host/text.h"

namespace {

std::string LevelText(double level) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", level);
  return text;
}

void checkSysopLevel(CallCheck& check, bool callerKnown) {
  if (!check.Tried(readSysopLevel)) return;
  std::string text = LevelText(game.sysopLevel) + " (item 5 of " + kConfigFile + ")";
  if (callerKnown)
    text += game.sysopCaller ? ": " + door.userName + " takes the sysop path"
                             : ": " + door.userName + " plays as a caller, once a day";
  check.Found("sysop level", text);
}

// A missing screen does not stop a call: the door shows its notice.
void checkScreens(CallCheck& check) {
  std::string found, missing;
  for (const char* screen : {"open.ans", "winner.ans", "main.ans"}) {
    std::string& list = FileReadable(screen) ? found : missing;
    list += (list.empty() ? "" : ", ") + std::string(screen);
  }
  std::string text = found.empty() ? "none found" : found + " found";
  if (!missing.empty()) text += "; missing, shown as \"File not found!\": " + missing;
  check.Found("screens", text);
}

void checkPrize(CallCheck& check) {
  if (game.sysopCaller && !GameFileExists(kPrizeFile)) {
    check.Found("prize", "none set: the sysop is asked for it in this call");
    return;
  }
  if (!check.Tried(readPrizeLines)) return;
  std::string text;
  for (const std::string& line : game.prizeLines)
    text += (text.empty() ? "\"" : " / \"") + line + "\"";
  check.Found("prize", text);
}

// The numbers stay secret: only whether they can be read.
void checkGameFiles(CallCheck& check, bool callerKnown) {
  if (!GameFileExists(kNumbersFile))
    check.Found("numbers", kNumbersFile + " is not there yet: the first game draws them");
  else if (check.Tried([] { storedSecretNumbers(); }))
    check.Found("numbers", kNumbersFile + " holds four numbers");
  if (callerKnown && !game.sysopCaller) {
    bool played = false;
    if (check.Tried([&] { played = playedToday(); }))
      check.Found("today", door.userName + (played ? " has played today: the call is refused"
                                                   : " has not played today"));
  }
  if (GameFileExists(kLastWinnerFile)) {
    std::string winner;
    if (check.Tried([&] {
          ItemReader reader = OpenItems(kLastWinnerFile);
          winner = ReadItem(reader);
        }))
      check.Found("last winner", winner);
  }
}

}  // namespace

void CheckCall(const std::string& commandTail, CallCheck& check) {
  SetCommandLine(commandTail);
  bool callerKnown = CheckCallStart(check);
  checkSysopLevel(check, callerKnown);
  // Start-up's own look at the folder and the files the door writes.
  std::vector<DoorError> folderProblems = GameFolderProblems();
  for (const DoorError& problem : folderProblems) check.Problem(ReportedText(problem));
  if (folderProblems.empty())
    check.Found("game folder", "the door can create and replace its files here");
  checkScreens(check);
  checkPrize(check);
  checkGameFiles(check, callerKnown);
}

std::string CheckReport(const std::string& commandTail, const CallCheck& check) {
  constexpr size_t kLabelWidth = 15;
  std::string report = "A call started with \"ppick " + commandTail + "\":\n";
  for (const CallCheck::Finding& finding : check.findings) {
    std::string label = finding.what;
    label.resize(std::max(label.size(), kLabelWidth), ' ');
    report += "  " + label + WithoutControlCharacters(finding.text) + "\n";
  }
  if (check.problems == 0) return report + "A call would start.\n";
  return report + "A call would not start: " + std::to_string(check.problems) +
         (check.problems == 1 ? " problem.\n" : " problems.\n");
}
