// The caller on standard input and output, as hosts that run doors on a
// pty of their own hand it over, or as the caller's own socket.
#include <unistd.h>

#include "line/line_kinds.h"

LineDevice OpenStdioLine(const std::string& rest, std::string& why) {
  if (!rest.empty()) {
    why = "nothing may follow stdio";
    return {};
  }
  return {TakeDescriptors(STDIN_FILENO, STDOUT_FILENO, why), true, IsTcpSocket(STDIN_FILENO)};
}
