// The caller on standard input and output, as hosts that run doors on a
// pty of their own hand it over, or as the caller's own socket.
#include <unistd.h>

#include "line/line_kinds.h"
#include "line/telnet_line.h"

std::unique_ptr<CallerLine> OpenStdioLine(const std::string& rest, std::string& why) {
  if (!rest.empty()) {
    why = "nothing may follow stdio";
    return nullptr;
  }
  return WithTelnetAsSet(TakeDescriptors(STDIN_FILENO, STDOUT_FILENO, why),
                         IsTcpSocket(STDIN_FILENO));
}
