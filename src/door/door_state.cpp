#include "door/door_state.h"

#include "host/text.h"

DoorCoreState doorCore;

void SetCommandLine(const std::string& tail) {
  size_t first = tail.find_first_not_of(' ');
  doorCore.commandTail = first == std::string::npos ? "" : tail.substr(first);
  doorCore.commandLine = UpperCase(doorCore.commandTail);
}
