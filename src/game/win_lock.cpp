#include "game/win_lock.h"

#include <algorithm>
#include <string>

#include "door/input.h"
#include "door/supervision.h"
#include "door/sysop_keys.h"
#include "game/game_files.h"
#include "host/errors.h"
#include "host/signals.h"
#include "machine/host.h"
#include "term/serial_port.h"

namespace {

constexpr int32_t kLongestWaitSeconds = 60;
constexpr int32_t kSecondsPerDay = 24 * 3600;
// A lock held for a moment is taken at once; one held long is tried four
// times a second, not more.
constexpr int kFirstRetryMilliseconds = 10;
constexpr int kLongestRetryMilliseconds = 250;

// One wait of the door for time to pass: what the caller types meanwhile
// is dropped, the sysop's keys are served, and a hang-up or a signal ends
// the call.
void waitAWhile(int milliseconds) {
  if (HangupSignalled() || SerialPort::CarrierMissing()) CarrierLost();
  SerialPort::DispatchCarrierEvent();
  SerialPort::FlushInput();
  for (std::string key; CurrentHost().Console().ReadKey(key);) ServeSysopKey(KeyCode(key));
  SerialPort::WaitForInput(milliseconds);
}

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
    waitAWhile(retry);
  }
}
