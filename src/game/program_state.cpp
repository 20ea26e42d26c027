#include "game/program_state.h"

#include "door/door_state.h"
#include "door/input_state.h"
#include "dropfile/door_context.h"
#include "game/game_state.h"
#include "term/caller_screen.h"
#include "term/output_state.h"
#include "term/serial_port.h"

void ResetProgramState() {
  SerialPort::Close();
  ResetCallerScreen();
  door = DoorContext{};
  output = OutputState{};
  input = InputState{};
  doorCore = DoorCoreState{};
  game = GameState{};
}
