#include "door/terminal_detect.h"

#include "dropfile/door_context.h"
#include "term/dos_services.h"
#include "term/output_state.h"
#include "term/serial_port.h"

namespace {

// Everything that has arrived; true at the first "[", the rest discarded.
bool AnswerArrived() {
  while (SerialPort::CharAvailable()) {
    if (SerialPort::ReadChar() == '[') {
      SerialPort::FlushInput();
      return true;
    }
  }
  return false;
}

}  // namespace

void DetectTerminal() {
  if (door.localMode == 1) {
    door.ansiDetected = -1;
    return;
  }
  for (int attempt = 0; attempt < 2; ++attempt) {
    SerialPort::FlushInput();
    SerialPort::SendString(ESC + "[6n");
    Pause(2);
    bool answered = AnswerArrived();
    SerialPort::DispatchCarrierEvent();
    if (answered) {
      door.ansiDetected = -1;
      return;
    }
  }
}
