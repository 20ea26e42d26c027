// How far the sysop's keys may move what the writers carry back: each
// value stops where the narrowest field that holds it ends.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "dropfile/door_context.h"
#include "dropfile/drop_files.h"

namespace {

bool PcboardFormat() { return door.dropFileType == 1 || door.dropFileType == 2; }

}  // namespace

ValueRange SecurityLevelRange() {
  // Both PCBoard formats write the level into the users file's one byte.
  if (PcboardFormat()) return {0, std::numeric_limits<uint8_t>::max()};
  return {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
}

ValueRange TimeAdjustRange() {
  int32_t lowest = std::numeric_limits<int16_t>::min();
  int32_t highest = std::numeric_limits<int16_t>::max();
  ValueRange range{lowest, highest};
  // USERS.SYS carries the minutes taken added to its elapsed time, in the
  // same two bytes.
  if (door.dropFileType == 2) {
    range.lowest = std::max(lowest, lowest - door.pcbElapsedTime);
    range.highest = std::min(highest, highest - door.pcbElapsedTime);
  }
  return range;
}
