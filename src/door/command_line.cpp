#include <cstdlib>

#include "door/door_state.h"
#include "door/start_up.h"
#include "dropfile/number_reading.h"
#include "host/text.h"

namespace {

bool CommandLineHas(const std::string& element) {
  return doorCore.commandLine.find(element) != std::string::npos;
}

// A switch counts as a word of its own: a Linux path holds "LOCAL" or "/FD"
// often enough (/usr/local/..., /fdoors/...).
bool CommandLineHasWord(const std::string& word) {
  const std::string& line = doorCore.commandLine;
  for (size_t at = line.find(word); at != std::string::npos; at = line.find(word, at + 1)) {
    bool startsWord = at == 0 || line[at - 1] == ' ';
    bool endsWord = at + word.size() == line.size() || line[at + word.size()] == ' ';
    if (startsWord && endsWord) return true;
  }
  return false;
}

}  // namespace

bool LocalRunRequested() { return CommandLineHasWord("LOCAL"); }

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
  if (CommandLineHasWord("/FD")) doorCore.useFossil = 1;
  // The path as the sysop wrote it: upper case is for the elements only.
  return StripBlanks(doorCore.commandTail.substr(0, line.find(' ')));
}
