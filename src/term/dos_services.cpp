// Pauses, file tests and the DOS version.
#include "term/dos_services.h"

#include <algorithm>
#include <cmath>

#include "host/files.h"
#include "host/host.h"

void Pause(int seconds) {
  constexpr double kTicksPerSecond = 18.2065;
  ShowLocalScreen();
  if (seconds <= 0) return;
  const double ticks = 18.0 * seconds;
  CurrentHost().Time().Sleep(static_cast<int>(std::lround(ticks * 1000.0 / kTicksPerSecond)));
}

int FileMissing(const std::string& name) {
  const std::string path = name.substr(0, name.find('\0'));
  return path.empty() || !PathExists(path) ? -1 : 0;
}

int FileExists(const std::string& name) {
  constexpr size_t kLongestName = 79;
  const std::string path = name.substr(0, std::min(name.find('\0'), kLongestName));
  return !path.empty() && FileReadable(path) ? -1 : 0;
}

void DosVersion(int& major, int& minor) {
  major = CurrentHost().DosMajorVersion();
  if (major == 0) major = 1;
  minor = CurrentHost().DosMinorVersion();
}
