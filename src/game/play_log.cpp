#include "game/play_log.h"

#include "dropfile/door_context.h"
#include "game/game_files.h"
#include "host/clock.h"
#include "machine/host.h"

namespace {

std::string today() { return ClockDateText(CurrentHost().Time().Now()); }

}  // namespace

bool playedToday() {
  if (!GameFileExists(kPlayerFile)) return false;
  // Names are compared as a record gives them back.
  const std::string name = ReadBackText(door.userName);
  const std::string date = today();
  ItemReader reader = OpenItems(kPlayerFile);
  while (!EndOfItems(reader)) {
    std::string recordDate = ReadItem(reader);
    // A date without its name: the last record was cut off as it was
    // written. It holds nobody.
    if (EndOfItems(reader)) break;
    std::string recordName = ReadItem(reader);
    if (recordDate == date && recordName == name) return true;
  }
  return false;
}

void recordPlay() {
  AppendGameFile(kPlayerFile, ItemLine({TextItem(today())}) + ItemLine({TextItem(door.userName)}));
}
