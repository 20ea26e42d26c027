#include "door/time_accounting.h"

#include <algorithm>
#include <cstdint>

#include "dropfile/door_context.h"

void AccountTime(int nowMinute) {
  if (nowMinute < door.doorStartMinute) nowMinute += 1440;
  door.doorMinutes = static_cast<int16_t>(nowMinute - door.doorStartMinute);
  int used = nowMinute - door.logonMinute;
  if (used < 0) used += 1440;
  door.minutesUsed = static_cast<int16_t>(used);
  int left = door.entryMinutesLeft - door.timeAdjust - door.doorMinutes;
  door.minutesLeft = static_cast<int16_t>(std::clamp(left, 0, INT16_MAX));
}
