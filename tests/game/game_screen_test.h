// A remote ANSI caller with the local display on, for the game's screens.
#pragma once

#include <string>

#include "dropfile/door_context.h"
#include "game/count_of.h"
#include "support/door_test.h"
#include "term/serial_port.h"

class GameScreenTest : public DoorTest {
 protected:
  void SetUp() override {
    DoorTest::SetUp();
    door.screenDisplay = -1;
    door.ansiDetected = -1;
    door.ansiEnabled = -1;
    door.localMode = 0;
    int status = 0;
    SerialPort::Open({.port = 1}, status, 0, 0, 0, 3, 0);
  }

  // Text of `row` from `column` on, `length` characters.
  std::string ScreenText(int row, int column, int length) const {
    return ScreenRow(row).substr(column - 1, length);
  }
};
