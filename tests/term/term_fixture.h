// A remote ANSI caller on the fake line, with the local display on.
#pragma once

#include <string>

#include "dropfile/door_context.h"
#include "support/door_test.h"
#include "term/output_state.h"
#include "term/serial_port.h"

class TermTest : public DoorTest {
 protected:
  void SetUp() override {
    DoorTest::SetUp();
    door.localMode = 0;
    door.ansiDetected = -1;
    door.ansiEnabled = -1;
    door.screenDisplay = -1;
    host.screen.SetTextArea(1, 23);
    int status = 0;
    SerialPort::Open({.port = 1}, status, 0, 0, 0, 3, 1);
  }

  // What the caller got, with what is held written first.
  const std::string& Sent() {
    SerialPort::SendHeld();
    return host.line->sent;
  }
  void ForgetSent() {
    SerialPort::SendHeld();
    host.line->sent.clear();
  }
};

// Expected bytes are written with "$" for ESC.
inline std::string Esc(std::string text) {
  for (char& c : text)
    if (c == '$') c = '\x1b';
  return text;
}
