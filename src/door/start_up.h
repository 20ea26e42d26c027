#pragma once

// Reads the command line, the configuration file and the drop file, draws
// the status line and opens the caller's line. Ends the program on the
// start-up refusals.
void StartDoor();
