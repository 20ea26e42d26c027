#include "game/game_config.h"

#include "dropfile/door_context.h"
#include "dropfile/number_reading.h"
#include "game/game_files.h"
#include "game/game_state.h"

void readSysopLevel() {
  ItemReader reader = OpenItems(kConfigFile);
  for (int skipped = 0; skipped < 4; ++skipped) ReadItem(reader);
  game.sysopLevel = ReadNumber(ReadItem(reader));
  game.sysopCaller = door.securityLevel >= game.sysopLevel;
}
