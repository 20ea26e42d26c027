#include "game/play_log.h"

#include "dropfile/door_context.h"
#include "game/game_files.h"
#include "host/clock.h"
#include "host/host.h"

namespace {

std::string today() { return ClockDateText(CurrentHost().Time().Now()); }

}  // namespace

bool playedToday() {
  if (!GameFileExists(kPlayerFile)) return false;
  // Names are stored as a text item can hold them; compare them so.
  const std::string name = StorableText(door.userName);
  const std::string date = today();
  bool found = false;
  ItemReader reader = OpenItems(kPlayerFile);
  while (!EndOfItems(reader)) {
    std::string recordDate = ReadItem(reader);
    std::string recordName = ReadItem(reader);
    if (recordDate == date && recordName == name) found = true;
  }
  return found;
}

void recordPlay() {
  AppendGameFile(kPlayerFile, ItemLine({TextItem(today())}) + ItemLine({TextItem(door.userName)}));
}
