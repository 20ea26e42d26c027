#include "game/win_lock.h"

#include <algorithm>

#include "door/input.h"
#include "door/supervision.h"
#include "game/game_files.h"
#include "host/errors.h"

namespace {

constexpr int32_t kLongestWaitSeconds = 60;
constexpr int32_t kSecondsPerDay = 24 * 3600;
// A lock held for a moment is taken at once; one held long is tried four
// times a second, not more.
constexpr int kFirstRetryMilliseconds = 10;
constexpr int kLongestRetryMilliseconds = 250;

}  // namespace

WinLock::WinLock()
    : lock_(AtLocation(GameFileLocation(kWinLockFile), [] {
        return FileLock(kWinLockFile, FileLock::kWholeFile, GameFileLinks(kWinLockFile));
      })) {
  const int location = GameFileLocation(kWinLockFile);
  const int32_t start = SecondsOfDay();
  for (int retry = kFirstRetryMilliseconds;
       !AtLocation(location, [this] { return lock_.TryLock(); });
       retry = std::min(2 * retry, kLongestRetryMilliseconds)) {
    int32_t waited = (SecondsOfDay() - start + kSecondsPerDay) % kSecondsPerDay;
    if (waited >= kLongestWaitSeconds)
      throw DoorError(kPermissionDenied, location,
                      kWinLockFile + ": another node has held it for a minute");
    WaitDiscardingInput(retry);
  }
}
