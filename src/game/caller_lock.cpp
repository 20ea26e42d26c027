#include "game/caller_lock.h"

#include <cstdint>
#include <string>

#include "dropfile/door_context.h"
#include "game/game_files.h"

namespace {

// FNV-1a of the name as the play log gives it back, within 30 bits, so
// that the byte stays inside any file system's offsets.
long long callerByte(const std::string& name) {
  uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : ReadBackText(name)) hash = (hash ^ c) * 1099511628211ull;
  return static_cast<long long>(hash & 0x3fffffff);
}

}  // namespace

std::unique_ptr<FileLock> lockCaller() {
  return AtLocation(GameFileLocation(kCallerLockFile), [] {
    auto lock = std::make_unique<FileLock>(kCallerLockFile, callerByte(door.userName),
                                           GameFileLinks(kCallerLockFile));
    return lock->TryLock() ? std::move(lock) : nullptr;
  });
}
