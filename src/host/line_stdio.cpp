// The caller on standard input and output, as hosts that run doors on a
// pty of their own hand it over.
#include <unistd.h>

#include "host/line_kinds.h"

std::unique_ptr<CallerLine> OpenStdioLine(const std::string& rest, std::string& why) {
  if (!rest.empty()) {
    why = "nothing may follow stdio";
    return nullptr;
  }
  return TakeDescriptors(STDIN_FILENO, STDOUT_FILENO, why);
}
