#include "game/game_config.h"

#include <cctype>

#include "dropfile/door_context.h"
#include "dropfile/number_reading.h"
#include "game/game_files.h"
#include "game/game_state.h"
#include "host/errors.h"

namespace {

constexpr int kLevelItem = 5;
constexpr size_t kLongestShown = 40;

// Blanks, an optional sign, digits with an optional decimal part, blanks.
bool IsNumber(const std::string& item) {
  size_t at = item.find_first_not_of(' ');
  if (at == std::string::npos) return false;
  if (item[at] == '+' || item[at] == '-') ++at;
  size_t digits = 0;
  bool point = false;
  for (; at < item.size() && item[at] != ' '; ++at) {
    if (std::isdigit(static_cast<unsigned char>(item[at]))) ++digits;
    else if (item[at] == '.' && !point) point = true;
    else return false;
  }
  return digits > 0 && item.find_first_not_of(' ', at) == std::string::npos;
}

// A level that is no number would read as 0 and make every caller a sysop;
// most often a comma in one of the first lines has moved it.
[[noreturn]] void RefuseLevel(const std::string& item) {
  std::string shown = item.size() > kLongestShown ? item.substr(0, kLongestShown) + "..." : item;
  throw DoorError(kTypeMismatch, GameFileLocation(kConfigFile),
                  kConfigFile + ": the sysop level (item " + std::to_string(kLevelItem) +
                      ") is \"" + shown +
                      "\", not a number; a line with a comma goes in double quotes");
}

}  // namespace

void readSysopLevel() {
  ItemReader reader = OpenItems(kConfigFile);
  for (int skipped = 1; skipped < kLevelItem; ++skipped) ReadItem(reader);
  std::string level = ReadItem(reader);
  if (!IsNumber(level)) RefuseLevel(level);
  game.sysopLevel = ReadNumber(level);
  game.sysopCaller = door.securityLevel >= game.sysopLevel;
}
