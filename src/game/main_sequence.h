#pragma once

// The door's identity, as the status line and the farewell show it.
inline constexpr char kDoorName[] = "Prize Picker";
inline constexpr char kDoorVersion[] = " v3.1";

// One door run of the game, from start-up to the exit; ends the program.
[[noreturn]] void RunPrizePicker();
