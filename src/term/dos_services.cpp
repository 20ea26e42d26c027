// Pauses, file tests and the DOS version.
#include "term/dos_services.h"

#include <cmath>

#include "host/files.h"
#include "machine/host.h"
#include "term/serial_port.h"

int PauseMilliseconds(int seconds) {
  constexpr double kTicksPerSecond = 18.2065;
  if (seconds <= 0) return 0;
  const double ticks = 18.0 * seconds;
  return static_cast<int>(std::lround(ticks * 1000.0 / kTicksPerSecond));
}

void Pause(int seconds) {
  SerialPort::BeforeWaiting();
  ShowLocalScreen();
  if (seconds > 0) CurrentHost().Time().Sleep(PauseMilliseconds(seconds));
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
