#include "door/input.h"
#include "door/prompts.h"
#include "game/game_files.h"
#include "game/screen_text.h"
#include "game/sysop_path.h"
#include "game/win_lock.h"
#include "screen/pc_constants.h"
#include "term/display.h"

void reviewWinners() {
  if (!GameFileExists(kWinnerFile)) return;
  ClearScreen(kBlack);
  ItemReader reader = OpenItems(kWinnerFile);
  const FileVersion shown = reader.file.Version();
  for (int n = 1; !EndOfItems(reader); ++n) {
    std::string name = ReadItem(reader);
    showCentred("There was a winner today in Prize Picker!", kLightRed, kBlack, 3);
    showCentred("The Winners Name is:", kLightRed, kBlack, 4);
    showCentred(name, kWhite, kBlack, 4 + n);
    PressEnter();
  }
  GetInput({.maxLength = 1, .echoFg = kWhite, .returnWhenFull = 1,
            .prompt = "Would you like to delete the Winner File? [Y/N]", .promptFg = kYellow,
            .row = 17, .column = 15, .echo = 1});
  if (!lastInputIs('Y')) return;
  // Only the names shown go: a winner that another node added meanwhile
  // keeps the file. Not in the middle of another node's win.
  bool unchanged;
  {
    WinLock lock;
    unchanged = VersionOf(kWinnerFile) == shown;
    if (unchanged) DeleteGameFile(kWinnerFile);
  }
  if (unchanged) return;
  showCentred("There is a new winner in Prize Picker since this list!", kLightRed, kBlack, 19);
  showCentred("The Winner File was kept, so that you can see who it is.", kLightRed, kBlack, 20);
  PressEnter();
}
