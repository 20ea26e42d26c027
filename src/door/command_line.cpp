#include <cstdlib>

#include "door/door_state.h"
#include "door/start_up.h"
#include "dropfile/number_reading.h"
#include "dropfile/text_drop_file.h"

namespace {

bool CommandLineHas(const std::string& element) {
  return doorCore.commandLine.find(element) != std::string::npos;
}

}  // namespace

bool LocalRunRequested() { return CommandLineHas("LOCAL"); }

std::string ReadCommandLine() {
  const std::string& line = doorCore.commandLine;
  if (CommandLineHas("/") || CommandLineHas("*")) {
    if (CommandLineHas("%IRQ%")) {
      const char* irq = std::getenv("IRQ");
      doorCore.uartIrq = ReadInt16(irq == nullptr ? "" : irq);
    } else {
      size_t slash = line.find('/');
      size_t start = slash == std::string::npos ? 0 : slash + 1;
      doorCore.uartIrq = ReadInt16(line.substr(std::min(start, line.size()), 2));
    }
  }
  if (CommandLineHas("/FD")) doorCore.useFossil = 1;
  return StripBlanks(line.substr(0, line.find(' ')));
}
