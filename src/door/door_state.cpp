#include "door/door_state.h"

#include "door/input_state.h"
#include "dropfile/door_context.h"
#include "dropfile/text_drop_file.h"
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
  doorCore.commandLine = UpperCase(first == std::string::npos ? "" : tail.substr(first));
}
