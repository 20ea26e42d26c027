// The caller on standard input and output, as hosts that run doors on a
// pty of their own hand it over, or as the caller's own socket.
#include <unistd.h>

#include "line/line_kinds.h"

bool StdioSettingFits(const std::string& rest, std::string& why) {
  if (rest.empty()) return true;
  why = "nothing may follow stdio";
  return false;
}

LineDevice OpenStdioLine(const std::string&, std::string& why) {
  return {TakeDescriptors(STDIN_FILENO, STDOUT_FILENO, why), true, IsTcpSocket(STDIN_FILENO)};
}
