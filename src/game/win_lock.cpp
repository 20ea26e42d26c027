#include "game/win_lock.h"

#include <algorithm>

#include "door/input.h"
#include "game/game_files.h"
#include "host/errors.h"
#include "machine/host.h"

namespace {

constexpr long long kLongestWaitMilliseconds = 60 * 1000;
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
  const long long start = CurrentHost().Time().SteadyNow();
  for (int retry = kFirstRetryMilliseconds;
       !AtLocation(location, [this] { return lock_.TryLock(); });
       retry = std::min(2 * retry, kLongestRetryMilliseconds)) {
    if (CurrentHost().Time().SteadyNow() - start >= kLongestWaitMilliseconds)
      throw DoorError(kPermissionDenied, location,
                      kWinLockFile + ": another node has held it for a minute");
    WaitDiscardingInput(retry);
  }
}
