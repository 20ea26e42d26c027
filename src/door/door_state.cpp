#include "door/door_state.h"

#include "door/input_state.h"
#include "dropfile/door_context.h"
#include "term/caller_screen.h"
#include "term/output_state.h"
#include "term/serial_port.h"

DoorCoreState doorCore;

void ResetProgramState() {
  SerialPort::Close();
  ResetCallerScreen();
  door = DoorContext{};
  output = OutputState{};
  input = InputState{};
  doorCore = DoorCoreState{};
}

void SetCommandLine(const std::string& tail) {
  size_t first = tail.find_first_not_of(' ');
  std::string line = first == std::string::npos ? "" : tail.substr(first);
  for (char& c : line)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  doorCore.commandLine = line;
}
