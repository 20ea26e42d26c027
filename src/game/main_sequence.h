#pragma once

// One door run of the game, from start-up to the exit; ends the program.
[[noreturn]] void RunPrizePicker();
