// A door run set up by hand for the input tests: an ANSI caller on an open
// line, the local display on, an hour left, the door started at 10:00.
#pragma once

#include <string>

#include "door/input.h"
#include "door/input_state.h"
#include "door/start_up.h"
#include "door/status_line.h"
#include "door/supervision.h"
#include "dropfile/door_context.h"
#include "screen/pc_constants.h"
#include "support/door_test.h"
#include "term/output_state.h"
#include "term/serial_port.h"

// The call as start-up leaves it, but for the line.
inline void SetUpRemoteCall() {
  door.dropFileType = 5;  // read only: nothing is written back
  door.bbsName = "Test BBS";
  door.doorName = "Prize Picker";
  door.doorVersion = " v3.1";
  door.userName = "JOHN DOE";
  door.baudRate = "38400";
  door.comPort = 1;
  door.nodeNumber = 1;
  door.screenDisplay = -1;
  door.ansiDetected = -1;
  door.ansiEnabled = -1;
  door.keyboardTimeout = 240;
  door.logonTime = "10:00";
  door.logonMinute = 600;
  door.doorStartMinute = 600;
  door.entryMinutesLeft = 60;
  output.afterLocalClear = &ShowStatusLine;
}

class RemoteCallerTest : public DoorTest {
 protected:
  void SetUp() override {
    DoorTest::SetUp();
    SetUpRemoteCall();
    OpenLine();
    ShowStatusLine();
    ForgetSent();
  }

  // As start-up opens it; again after a test's door run has ended.
  void OpenLine() { OpenSerialPort(); }

  // A line of up to `maxLength` characters, echoed in yellow.
  std::string ReadLine(int maxLength = 0, const std::string& prompt = "") {
    GetInput({.maxLength = maxLength, .echoFg = kYellow, .prompt = prompt, .promptFg = kLightCyan,
              .echo = 1});
    return input.lastInput;
  }

  // What the caller got, with what the door still holds written first.
  const std::string& SentToCaller() {
    SerialPort::SendHeld();
    return host.line->sent;
  }
  bool Sent(const std::string& text) { return SentToCaller().find(text) != std::string::npos; }
  void ForgetSent() {
    SerialPort::SendHeld();
    host.line->sent.clear();
  }

  // Seconds the fake clock has moved.
  double SecondsPassed() const { return host.clock.Elapsed() / 1000.0; }
};
