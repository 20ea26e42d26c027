// Pauses, file tests and the DOS version.
#include "term/dos_services.h"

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

namespace {

// The name as far as its NUL; paths here are not bound to DOS's 79 characters.
std::string UpToNul(const std::string& name) { return name.substr(0, name.find('\0')); }

}  // namespace

int FileMissing(const std::string& name) {
  const std::string path = UpToNul(name);
  return path.empty() || !PathExists(path) ? -1 : 0;
}

int FileExists(const std::string& name) {
  const std::string path = UpToNul(name);
  return !path.empty() && FileReadable(path) ? -1 : 0;
}

void DosVersion(int& major, int& minor) {
  major = CurrentHost().DosMajorVersion();
  if (major == 0) major = 1;
  minor = CurrentHost().DosMinorVersion();
}
